/*
 * Carries blocks to and from the Windows clipboard as movable global memory. A write copies every
 * block into its own handle before it opens the clipboard, so a failed allocation leaves the old
 * contents alone. Reading and writing share one retrying open, and each closes the clipboard once
 * done, since other programs are shut out meanwhile.
 */
#include "editor/engine/editing/Clipboard.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// Emptying a clipboard opened without a window gives it no owner, and
// setting data then fails; a hidden message-only window owns it instead.
HWND ownerWindow() {
    static HWND window = CreateWindowExA(0, "STATIC", "VorelClipboardOwner", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                         nullptr, GetModuleHandleA(nullptr), nullptr);
    return window;
}

// Another program may hold the clipboard for a moment.
bool openClipboard() {
    // A clipboard that stays held costs the caller about 100 ms, ten tries with a 10 ms sleep
    // after each.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(ownerWindow()))
            return true;
        Sleep(10);
    }
    return false;
}

HGLOBAL blockOf(const std::string& bytes) {
    // A movable allocation of zero bytes yields a discarded block that cannot be locked, hence one
    // byte for an empty block.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1);
    if (!h)
        return nullptr;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    if (!bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

} // namespace

namespace Clipboard {

unsigned registerFormat(const char* name) { return name && *name ? RegisterClipboardFormatA(name) : 0; }

bool hasFormat(unsigned format) { return IsClipboardFormatAvailable(format) != 0; }

bool write(const Block* blocks, unsigned count) {
    std::vector<HGLOBAL> handles;
    for (unsigned i = 0; i < count; ++i) {
        HGLOBAL h = blockOf(blocks[i].bytes);
        if (!h) {
            for (HGLOBAL made : handles)
                GlobalFree(made);
            return false;
        }
        handles.push_back(h);
    }
    if (!openClipboard()) {
        for (HGLOBAL made : handles)
            GlobalFree(made);
        return false;
    }
    EmptyClipboard();
    bool ok = true;
    for (unsigned i = 0; i < count; ++i) {
        // The clipboard owns a block once it took it.
        if (!SetClipboardData(blocks[i].format, handles[i])) {
            // A refused handle still belongs to this function; the loop goes on to offer the
            // remaining formats.
            GlobalFree(handles[i]);
            ok = false;
        }
    }
    CloseClipboard();
    return ok;
}

bool read(unsigned format, std::string* bytes) {
    if (!openClipboard())
        return false;
    bool ok = false;
    // The clipboard keeps this handle, so it is not freed, and the bytes are copied before
    // closing.
    if (HANDLE h = GetClipboardData(format)) {
        HGLOBAL g = static_cast<HGLOBAL>(h);
        // The size may exceed what was asked for at allocation, so extra bytes can follow the
        // data.
        SIZE_T size = GlobalSize(g);
        if (const void* p = GlobalLock(g)) {
            bytes->assign(static_cast<const char*>(p), size);
            GlobalUnlock(g);
            ok = true;
        }
    }
    CloseClipboard();
    return ok;
}

} // namespace Clipboard
