// The smallest windowed program of ours: registers a class, makes a
// hidden window and runs a message loop. The editor's start-up time is
// measured beside it.
#include <windows.h>

namespace {

LRESULT CALLBACK minimalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &minimalProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"VorelMinimal";
    RegisterClassW(&wc);
    CreateWindowExW(0, L"VorelMinimal", L"VorelMinimal", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
