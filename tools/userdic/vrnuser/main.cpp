// vrnuser: the user dictionary manager without the editor. Its only window
// is the manager's dialog; vrnudic.exe is expected beside it.
#include "editor/app/userdic/UserDicFolders.h"
#include "editor/app/userdicdialogs/UserDicDlg.h"
#include "kbl/base/Modules.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    KBL::initializeModules();
    // Without a dictionary folder the dialog still opens, and tells the
    // user that it has nowhere to keep the dictionary.
    userdic::initUserDicProgram();
    runUserDicManager(nullptr);
    KBL::terminateModules();
    return 0;
}
