#ifndef EDITOR_APP_REMOTE_REMOTEJOBNOTIFIER_H
#define EDITOR_APP_REMOTE_REMOTEJOBNOTIFIER_H

// Wakes the UI thread when the pipe server has queued a job. It is called
// on the server thread; the program binds it to its message window (the
// job message), the tests to a counter. It must not wait on the UI thread
// for long: the UI thread stops the server and joins its thread at
// shut-down, so a blocking wake would need a time-out.
class RemoteJobNotifier {
public:
    virtual ~RemoteJobNotifier() {}
    virtual void jobQueued() = 0;
};

#endif
