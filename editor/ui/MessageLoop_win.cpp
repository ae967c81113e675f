#include "editor/ui/MessageLoop.h"

#include "editor/ui/Dlg.h"
#include "editor/ui/Program.h"
#include "editor/ui/VWin.h"

namespace {

AcceleratorEntry* g_accelerators = nullptr;

void handleMessage(MSG* message) {
    if (translateAccelerators(message) || ModelessDlg::isDialogMessage(message))
        return;
    TranslateMessage(message);
    DispatchMessageW(message);
}

} // namespace

AcceleratorEntry* registerAccelerators(VWin* owner, const char* resourceName) {
    AcceleratorEntry* entry = new AcceleratorEntry{owner, LoadAcceleratorsA(programInstance(), resourceName),
                                                   g_accelerators};
    g_accelerators = entry;
    return entry;
}

void removeAccelerators(VWin* owner) {
    for (AcceleratorEntry** link = &g_accelerators; *link; link = &(*link)->next) {
        if ((*link)->owner == owner) {
            AcceleratorEntry* gone = *link;
            *link = gone->next;
            // Tables loaded from resources are freed with the module.
            delete gone;
            return;
        }
    }
}

bool translateAccelerators(MSG* message) {
    for (AcceleratorEntry* entry = g_accelerators; entry; entry = entry->next) {
        if (!entry->table || !entry->owner || !entry->owner->hwnd)
            continue;
        if (entry->owner->hwnd != message->hwnd)
            continue;
        if (TranslateAcceleratorA(entry->owner->hwnd, entry->table, message))
            return true;
    }
    return false;
}

WPARAM runMessageLoop() {
    MSG message;
    // GetMessageW answers -1 on an invalid argument; that ends the loop too
    // rather than spinning on it.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        handleMessage(&message);
    return message.message == WM_QUIT ? message.wParam : 0;
}

bool pumpOneMessage() {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (message.message == WM_QUIT) {
        // Put it back for the loop that owns the program's end, and tell
        // the caller to stop pumping: it would only take it again.
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    handleMessage(&message);
    return true;
}
