#ifndef EDITOR_APP_VRN32_PROGRAMENTRY_H
#define EDITOR_APP_VRN32_PROGRAMENTRY_H

#include <windows.h>

// The editor's program entry and its fixed start-up and shut-down order.
int startInstanceMain(HINSTANCE instance, HINSTANCE previous, const wchar_t* commandLine, int showCommand);
int runApplication();
// The allocation-failure handler: gives up the paint reserve and warns the
// first time (the allocation is retried); ends the process the second.
int onOutOfMemory();
bool startGdiplus();
void stopGdiplus();

#endif
