#ifndef EDITOR_UI_PROGRAM_H
#define EDITOR_UI_PROGRAM_H

#include <windows.h>

// What the program entry hands every window: set once at start-up, read
// everywhere on the UI thread.
struct ProgramGlobals {
    HINSTANCE instance = nullptr;
    HINSTANCE previousInstance = nullptr;
    const wchar_t* commandLine = L"";
    // The show command every window uses the first time it is shown.
    int showCommand = SW_SHOWNORMAL;
};

ProgramGlobals& programGlobals();
// The module whose resources the windows and dialogs load: the one set at
// start-up, else the running program's.
HINSTANCE programInstance();
void setShowCommand(int showCommand);

#endif
