#ifndef EDITOR_UI_MESSAGELOOP_H
#define EDITOR_UI_MESSAGELOOP_H

#include <windows.h>

class VWin;

// An accelerator table registered for one window object. The list is
// program-wide, newest first, and applies a table only to messages
// addressed to its owner's own window, not to its children.
struct AcceleratorEntry {
    VWin* owner;
    HACCEL table; // null when the table could not be loaded; skipped
    AcceleratorEntry* next;
};

// Loads the table from the program's module and puts it at the head of the
// list, also when it could not be loaded.
AcceleratorEntry* registerAccelerators(VWin* owner, const char* resourceName);
// Unlinks and frees the first entry of that owner.
void removeAccelerators(VWin* owner);
bool translateAccelerators(MSG* message);

// Runs until WM_QUIT and returns its wParam. Each message goes to the
// accelerators first, then to the open modeless dialogs, then is
// translated and dispatched.
WPARAM runMessageLoop();
// The same for one waiting message; false when the queue was empty. A quit
// message is left in the queue for the program's loop, and answers false.
bool pumpOneMessage();

#endif
