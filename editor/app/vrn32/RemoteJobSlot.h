#ifndef EDITOR_APP_VRN32_REMOTEJOBSLOT_H
#define EDITOR_APP_VRN32_REMOTEJOBSLOT_H

// What the hidden message window drives: the runner of the jobs remote
// clients queue over the editor's pipe. The message window calls it on
// every tick of its timer and whenever the server says a job was queued;
// until a runner is bound, those calls do nothing.
class RemoteJobSlot {
public:
    virtual ~RemoteJobSlot() {}
    virtual void runRemoteJobs() = 0;
    // Before the message window goes: the server is told to stop.
    virtual void stop() {}
};

#endif
