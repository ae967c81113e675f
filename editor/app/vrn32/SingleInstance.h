#ifndef EDITOR_APP_VRN32_SINGLEINSTANCE_H
#define EDITOR_APP_VRN32_SINGLEINSTANCE_H

#include <windows.h>

#include <string>

// The single instance with the platform's calls: the start-up mutex that
// serialises starting editors, the session's named mapping where the
// running instance publishes its message window, and the hand-over of a
// command line to it.
class SingleInstance {
public:
    SingleInstance();
    // Releases the mutex if still held; the running instance keeps its
    // mapping open until it ends.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Waits for the start-up mutex. True when a live running instance has
    // published its window: the mutex is released and `runningWindow` set.
    // False: this start runs the editor and holds the mutex.
    bool waitForRunningInstance();
    // Sends the line with a time-out; true when the running instance took it.
    bool sendCommandLine(const std::u16string& line);
    // Publishes this instance's message window and releases the mutex.
    void publishInstanceWindow(HWND window);
    void releaseMutex();

    HWND runningWindow = nullptr;

private:
    HANDLE mutex = nullptr;
    HANDLE mapping = nullptr;
    bool held = false;
};

#endif
