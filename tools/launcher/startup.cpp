// The launcher's Windows entry (see LauncherMain.h).
#include "tools/launcher/core/LauncherMain.h"

#include "kbl/base/Modules.h"

#include <windows.h>

namespace {

class MessageBoxErrorBox : public LauncherErrorBox {
public:
    void show(const std::u16string& text, const std::u16string& caption) override {
        // The box has no owner window, so MB_TOPMOST keeps it from opening behind other windows.
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()),
                    reinterpret_cast<const wchar_t*>(caption.c_str()), MB_TOPMOST | MB_ICONERROR);
    }
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    KBL::initializeModules();
    // The raw line keeps its quoting and the program's own name; the cast holds because wchar_t is
    // 16 bits wide on Windows.
    std::u16string line(reinterpret_cast<const char16_t*>(GetCommandLineW()));
    MessageBoxErrorBox box;
    std::unique_ptr<LaunchSystem> system = newSystemLaunch();
    int result = launcherMain(line, *system, box);
    KBL::terminateModules();
    return result;
}
