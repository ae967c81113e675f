/*
 * Turns messages sent to an invisible window into work. WM_COPYDATA is decoded into a command line
 * and opened in the bound application, while timer ticks and the job-queued message each start a
 * pass of the bound runner. Either pointer may be null, and the request is then refused or
 * skipped.
 */
#include "MessageReaderWin.h"

#include "RemoteJobSlot.h"
#include "editor/app/core/Application.h"
#include "editor/app/core/InstanceHandover.h"
#include "editor/app/core/ProgramStart.h"
#include "editor/ui/Program.h"

MessageReaderWin::MessageReaderWin() {
    // A mutex, owned per thread: a job that pumps messages may run a nested
    // pass on the same thread, but never one on another.
    lock = CreateMutexW(nullptr, FALSE, nullptr);
}

MessageReaderWin::~MessageReaderWin() {
    if (hwnd) {
        if (timerId)
            KillTimer(hwnd, timerId);
        DestroyWindow(hwnd);
    }
    if (lock)
        CloseHandle(lock);
}

void MessageReaderWin::create() {
    registerClass();
    const wchar_t* name = reinterpret_cast<const wchar_t*>(kMessageWindowClass);
    hwnd = CreateWindowExW(0, name, name, 0, 0, 0, 0, 0, nullptr, nullptr, programInstance(), this);
    // Never shown.
}

void MessageReaderWin::runRemoteJobs() {
    if (!runner)
        return;
    // The zero time-out makes this call give up at once when another thread is in a pass, so the
    // message loop never blocks here; a later tick tries again.
    if (lock && WaitForSingleObject(lock, 0) == WAIT_TIMEOUT)
        return;
    runner->runRemoteJobs();
    if (lock)
        ReleaseMutex(lock);
}

LRESULT MessageReaderWin::onCopyData(const COPYDATASTRUCT* data) {
    // The result becomes the reply to the sender's SendMessageTimeoutW, so FALSE tells the other
    // start that its line was not taken.
    if (!app || !data)
        return FALSE;
    std::u16string line;
    if (!readHandedOverLine(data->dwData, data->cbData, data->lpData, &line))
        return FALSE;
    openHandedOverLine(*app, line);
    return TRUE;
}

LRESULT MessageReaderWin::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // CreateWindowExW has not returned yet at this point, so hwnd must already be set for the
        // timer to belong to this window.
        timerId = SetTimer(hwnd, kTimerId, kTimerPeriodMs, nullptr);
        return 0;
    case WM_TIMER:
        ++idleTicks;
        runRemoteJobs();
        return 0;
    case kJobQueuedMessage:
        runRemoteJobs();
        return 0;
    case WM_COPYDATA:
        return onCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    }
    return Wnd::windowProc(message, wParam, lParam);
}
