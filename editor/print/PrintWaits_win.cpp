/*
 * Waits on Windows, either by plain sleeping or by serving the thread's message queue until a
 * deadline; one static object serves every caller.
 */
#include "editor/print/PrintWaits.h"

#include <windows.h>

namespace {

class MessageLoopWaits : public PrintWaits {
public:
    bool pumpMessages(unsigned ms) override {
        const ULONGLONG end = GetTickCount64() + ms;
        for (;;) {
            MSG msg;
            // The queue is emptied before the clock is read, so a wait of 0 ms still dispatches
            // what is pending.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    // The program's own loop must still see it.
                    PostQuitMessage(static_cast<int>(msg.wParam));
                    return false;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            const ULONGLONG now = GetTickCount64();
            if (now >= end)
                return true;
            // Sleeps until new input or the deadline. The check above keeps end - now above zero,
            // so the unsigned difference cannot wrap.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        }
    }

    void pause(unsigned ms) override { Sleep(ms); }
};

} // namespace

PrintWaits& platformPrintWaits() {
    static MessageLoopWaits waits;
    return waits;
}
