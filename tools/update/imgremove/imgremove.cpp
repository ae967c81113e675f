// The image remover of an online update (see ImageRemover.h).
#include "tools/update/steps/ImageRemover.h"

#include "kbl/base/Modules.h"

#include <windows.h>

namespace {

// The installation step, which lies in the folder to delete, is still
// ending when the remover starts.
const unsigned kWaitForSetupStep = 2000;

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    KBL::initializeModules();
    return runImageRemover(argumentTextOf(GetCommandLineA()), systemImageFolderFs(), kWaitForSetupStep);
}
