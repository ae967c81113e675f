// A stand-in for the USB printer library of the BT-201 family, for tests:
// it answers from a script, journals every call and keeps what it accepted.
// See README.md.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One line of the script: the status to answer, to `calls` calls or, with
// a time, to every call until that many milliseconds have passed since the
// line's first answer.
struct Answer {
    int status;
    unsigned calls;
    unsigned ms;
};

struct State {
    std::string folder; // the script's folder this state was read from
    std::vector<Answer> script;
    std::size_t line = 0;
    unsigned callsOnLine = 0;
    ULONGLONG lineStart = 0;
};

State state;
CRITICAL_SECTION lock;

std::string controlFolder() {
    char buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("FUPDRV_DIR", buffer, sizeof buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

void readScript(const std::string& folder) {
    state = State();
    state.folder = folder;
    std::FILE* f = std::fopen((folder + "\\script.txt").c_str(), "r");
    if (f == nullptr)
        return;
    char text[256];
    while (std::fgets(text, sizeof text, f) != nullptr) {
        if (text[0] == '#')
            continue;
        Answer a = {0, 1, 0};
        unsigned n = 0;
        char unit[8] = {};
        const int fields = std::sscanf(text, "%d %7s %u", &a.status, unit, &n);
        if (fields < 1)
            continue;
        if (fields == 3 && std::strcmp(unit, "for") == 0)
            a.ms = n; // "4 for 2000" (milliseconds)
        else if (fields >= 2 && unit[0] == 'x')
            a.calls = static_cast<unsigned>(std::atoi(unit + 1)); // "4 x3"
        state.script.push_back(a);
    }
    std::fclose(f);
}

void append(const std::string& file, const char* bytes, std::size_t count) {
    if (state.folder.empty())
        return;
    if (std::FILE* f = std::fopen((state.folder + "\\" + file).c_str(), "ab")) {
        std::fwrite(bytes, 1, count, f);
        std::fclose(f);
    }
}

// The next scripted status; 0 once the script is done.
int answer() {
    while (state.line < state.script.size()) {
        const Answer& a = state.script[state.line];
        const ULONGLONG now = GetTickCount64();
        if (state.callsOnLine == 0)
            state.lineStart = now;
        const bool done = a.ms > 0 ? now - state.lineStart >= a.ms : state.callsOnLine >= a.calls;
        if (!done) {
            ++state.callsOnLine;
            return a.status;
        }
        ++state.line;
        state.callsOnLine = 0;
    }
    return 0;
}

// Every call: the script of the folder named now, the answer, the journal.
int call(const char* what, const char* bytes, std::size_t count) {
    EnterCriticalSection(&lock);
    const std::string folder = controlFolder();
    if (folder != state.folder)
        readScript(folder);
    const int status = answer();
    char line[128];
    if (bytes != nullptr)
        std::snprintf(line, sizeof line, "%s %lu -> %d\n", what, static_cast<unsigned long>(count), status);
    else
        std::snprintf(line, sizeof line, "%s -> %d\n", what, status);
    append("journal.txt", line, std::strlen(line));
    if (bytes != nullptr && status == 0)
        append("capture.bin", bytes, count);
    LeaveCriticalSection(&lock);
    return status;
}

} // namespace

extern "C" {

__declspec(dllexport) int FUP_Open(void* window, unsigned message) {
    char what[64];
    std::snprintf(what, sizeof what, "FUP_Open %d %u", window != nullptr ? 1 : 0, message);
    return call(what, nullptr, 0);
}

__declspec(dllexport) int FUP_Close() { return call("FUP_Close", nullptr, 0); }

__declspec(dllexport) int FUP_IsBusy() { return call("FUP_IsBusy", nullptr, 0); }

__declspec(dllexport) int FUP_Write(const void* bytes, unsigned long count) {
    return call("FUP_Write", static_cast<const char*>(bytes), count);
}
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        InitializeCriticalSection(&lock);
    else if (reason == DLL_PROCESS_DETACH)
        DeleteCriticalSection(&lock);
    return TRUE;
}
