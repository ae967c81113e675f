#ifndef EDITOR_APP_VRN32_MESSAGEREADERWIN_H
#define EDITOR_APP_VRN32_MESSAGEREADERWIN_H

#include "editor/ui/Wnd.h"

class Application;
class RemoteJobSlot;

// The editor's hidden message window "WndV20": a later start hands its
// command line to it, and it drives the remote-job runner with a one-second
// timer and on the pipe server's notification.
class MessageReaderWin : public Wnd {
public:
    MessageReaderWin();
    // Kills the timer and destroys the window, so no message reaches the
    // deleted object.
    ~MessageReaderWin() override;

    void create() override;
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Bound once the application exists; a hand-over before that is refused.
    void setApplication(Application* application) { app = application; }
    void setRunner(RemoteJobSlot* jobs) { runner = jobs; }
    void runRemoteJobs();

    // The pipe server's notification that a job was queued.
    static const UINT kJobQueuedMessage = WM_USER + 101;
    static const UINT_PTR kTimerId = 1;
    static const UINT kTimerPeriodMs = 1000;

    int ticks() const { return idleTicks; }

private:
    LRESULT onCopyData(const COPYDATASTRUCT* data);

    HANDLE lock = nullptr;
    Application* app = nullptr;
    RemoteJobSlot* runner = nullptr;
    int idleTicks = 0;
    UINT_PTR timerId = 0;
};

#endif
