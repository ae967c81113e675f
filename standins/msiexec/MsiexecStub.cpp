// A recording stand-in for the Windows Installer program (and for any
// other program the update's steps start): it appends its own name and
// command line to "calls.log" in its folder and ends with the exit code
// that the script "<its name>.exitcodes" in its folder gives for this call.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string utf8(const std::wstring& s) {
    int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t module[MAX_PATH + 1] = {0};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring path(module);
    size_t slash = path.rfind(L'\\');
    std::wstring folder = path.substr(0, slash);
    std::string name = utf8(path.substr(slash + 1));

    // This program's earlier calls, counted from the log.
    std::wstring logPath = folder + L"\\calls.log";
    int calls = 0;
    {
        std::ifstream log(logPath.c_str());
        std::string line;
        while (std::getline(log, line))
            if (line.compare(0, name.size() + 1, name + "\t") == 0)
                ++calls;
    }
    {
        std::ofstream log(logPath.c_str(), std::ios::app | std::ios::binary);
        log << name << '\t' << utf8(GetCommandLineW()) << '\n';
    }
    std::wstring scriptPath = folder + L"\\" + path.substr(slash + 1) + L".exitcodes";
    std::ifstream script(scriptPath.c_str());
    int code = 0;
    for (int i = 0; i <= calls; ++i) {
        if (!(script >> code)) {
            code = 0;
            break;
        }
    }
    return code;
}
