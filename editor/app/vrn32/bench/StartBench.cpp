// Start-up time of the editor against our minimal windowed program under
// the same Wine: from process start until the program's window answers a
// sent message, which happens once its message loop runs. Run by hand:
//   vrn32_startbench <vrn32.exe> <vrn32_minimal.exe> [runs]
// The editor finds its stand-in engine through the install folder the
// caller seeded (scripts/wine/seed-registry).
#include "editor/testsupport/wine/DrivenProcess.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

double now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Milliseconds to a running loop; negative when the window never answered.
double timeToLoop(const std::wstring& program, const wchar_t* className) {
    DrivenProcess process;
    double start = now();
    if (!process.start(L"\"" + program + L"\""))
        return -1;
    HWND window = nullptr;
    while (!window && now() - start < 30000) {
        window = FindWindowW(className, nullptr);
        if (!window)
            Sleep(1);
    }
    if (!window || !WindowDriver::sendMessageTimeout(window, WM_NULL, 0, 0, 30000))
        return -1;
    double elapsed = now() - start;
    process.terminate(0);
    process.wait(10000);
    return elapsed;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vrn32_startbench VRN32.EXE MINIMAL.EXE [runs]\n");
        return 2;
    }
    int runs = argc > 3 ? _wtoi(argv[3]) : 9;
    std::vector<double> editor, minimal;
    for (int i = 0; i < runs; ++i) {
        double m = timeToLoop(argv[2], L"VorelMinimal");
        double e = timeToLoop(argv[1], L"WndV20");
        if (m < 0 || e < 0) {
            std::fprintf(stderr, "run %d: a program did not reach its loop (minimal %.0f, editor %.0f)\n", i, m, e);
            return 1;
        }
        minimal.push_back(m);
        editor.push_back(e);
    }
    double e = median(editor), m = median(minimal);
    std::printf("start-up to the message loop, median of %d: vrn32 %.1f ms, minimal %.1f ms, ratio %.2f\n", runs,
                e, m, e / m);
    return 0;
}
