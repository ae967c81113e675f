// The installation step of an online update (see SetupStep.h).
#include "tools/update/steps/SetupStep.h"

#include <windows.h>

namespace {

// The editor is still ending when the step starts.
const unsigned kWaitForEditor = 2000;

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::u16string line(reinterpret_cast<const char16_t*>(GetCommandLineW()));
    return runSetupStep(commandLineArguments(line), line, systemInstallerPath(), systemSetupStepPlatform(),
                        kWaitForEditor);
}
