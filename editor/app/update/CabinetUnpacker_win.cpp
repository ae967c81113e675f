/*
 * Unpacks a cabinet through the system's FDI library, which calls back into this code for memory,
 * file access and decisions. FDICopy opens the cabinet through cabinetOpen and announces each file
 * to cabinetNotify. copyFile checks the name and returns an open handle, FDI writes the data
 * through cabinetWrite, and closeFile sets times and attributes. The UnpackTarget reaches the
 * notifications through FDI's user pointer. Failures inside the callbacks are returned as values,
 * and unpackCabinet throws only after FDI has been shut down.
 */
#include "editor/app/update/CabinetUnpacker.h"

#include "editor/app/update/CabinetNames.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileUtil.h"
#include "kbl/base/Conversion.h"
#include "kbl/base/EncodingRegistry.h"
#include "kbl/base/Modules.h"

#include <windows.h>
#include <fcntl.h>
#include <fdi.h>

#include <string>
#include <vector>

namespace {

// What the copy notifications need: the destination as given and as the
// system resolves it.
struct UnpackTarget {
    PathString destination;
    // Used only to test where a path ends up; the files are written through `destination`.
    PathString fullDestination;
};

std::wstring wide(const PathString& p) { return std::wstring(reinterpret_cast<const wchar_t*>(p.data()), p.length()); }

// A failed conversion gives an empty string, which unpackCabinet treats as a failure.
std::string toUtf8(const PathString& p) {
    KBL::TString<char> out;
    if (p.length() != 0 && !KBL::convertText16To8(KBL::ENC_UTF16N, KBL::ENC_UTF8N, &p, &out))
        return std::string();
    return std::string(out.data(), out.length());
}

// Reverses toUtf8: FDI passes paths as char strings, so the cabinet's path goes through it as
// UTF-8 and non-ASCII folders survive.
bool fromUtf8(const char* text, PathString* out) {
    KBL::TString<char> bytes(text);
    out->clear();
    return bytes.length() == 0 || KBL::convertText8To16(KBL::ENC_UTF8N, KBL::ENC_UTF16N, &bytes, out);
}

bool fullPathOf(const PathString& path, PathString* out) {
    // With no buffer the call returns the room needed including the terminator; the second call
    // returns the length without it. A larger second result means the path did not fit, and is
    // refused.
    DWORD n = GetFullPathNameW(wide(path).c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return false;
    std::vector<wchar_t> buffer(n + 1);
    DWORD got = GetFullPathNameW(wide(path).c_str(), n + 1, buffer.data(), nullptr);
    if (got == 0 || got > n)
        return false;
    out->assign(reinterpret_cast<const unsigned short*>(buffer.data()), got);
    return true;
}

// The path the stored name is written to, or false for a name that would
// leave the destination, whatever the system makes of it.
bool targetOf(const UnpackTarget& target, const char* storedName, unsigned attributes, PathString* out) {
    std::u16string name;
    PathString path;
    PathString full;
    // The order matters, as each step feeds the next: decode, check and join the text, let the
    // system resolve the result, then test that it still lies inside the destination. The last
    // test covers whatever the system's own path rules change.
    if (!decodeCabinetName(storedName, attributes, &name) || !cabinetTargetPath(target.destination, name, &path) ||
        !fullPathOf(path, &full) || !isInsideFolder(target.fullDestination, full))
        return false;
    out->assign(path);
    return true;
}

FNALLOC(cabinetAlloc) { return HeapAlloc(GetProcessHeap(), 0, cb); }

FNFREE(cabinetFree) { HeapFree(GetProcessHeap(), 0, pv); }

// Only the cabinet itself is opened through here; FDI's mode is ignored.
FNOPEN(cabinetOpen) {
    (void)oflag;
    (void)pmode;
    PathString path;
    if (!fromUtf8(pszFile, &path))
        return -1;
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<INT_PTR>(h);
}

FNREAD(cabinetRead) {
    DWORD got = 0;
    return ReadFile(reinterpret_cast<HANDLE>(hf), pv, cb, &got, nullptr) ? got : 0;
}

FNWRITE(cabinetWrite) {
    DWORD written = 0;
    return WriteFile(reinterpret_cast<HANDLE>(hf), pv, cb, &written, nullptr) ? written : 0;
}

FNCLOSE(cabinetClose) { return CloseHandle(reinterpret_cast<HANDLE>(hf)) ? 0 : -1; }

// SEEK_SET, SEEK_CUR and SEEK_END have the same values as FILE_BEGIN, FILE_CURRENT and FILE_END,
// so seektype passes unchanged.
FNSEEK(cabinetSeek) { return static_cast<long>(SetFilePointer(reinterpret_cast<HANDLE>(hf), dist, nullptr, seektype)); }

INT_PTR copyFile(FDINOTIFICATION* n) {
    const UnpackTarget& target = *static_cast<const UnpackTarget*>(n->pv);
    PathString path;
    if (!targetOf(target, n->psz1, n->attribs, &path))
        return -1; // FDI stops and reports the failure
    // The folders must exist first, since CreateFileW does not make them.
    createDirectoryTree(path);
    // The file starts as normal; its stored attributes follow in closeFile. The handle returned
    // here is the one FDI hands to cabinetWrite and later to closeFile.
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<INT_PTR>(h);
}

INT_PTR closeFile(FDINOTIFICATION* n) {
    const UnpackTarget& target = *static_cast<const UnpackTarget*>(n->pv);
    HANDLE h = reinterpret_cast<HANDLE>(n->hf);
    FILETIME local;
    FILETIME utc;
    // Cabinet times are local and SetFileTime takes UTC. They are set after the last write, which
    // would otherwise change them again; the access time is left alone.
    if (DosDateTimeToFileTime(n->date, n->time, &local) && LocalFileTimeToFileTime(&local, &utc))
        SetFileTime(h, &utc, nullptr, &utc);
    // FDI leaves closing an unpacked file to this notification.
    CloseHandle(h);
    PathString path;
    if (targetOf(target, n->psz1, n->attribs, &path))
        SetFileAttributesW(wide(path).c_str(), keptCabinetAttributes(n->attribs));
    return TRUE;
}

FNFDINOTIFY(cabinetNotify) {
    switch (fdint) {
    case fdintCOPY_FILE:
        return copyFile(pfdin);
    case fdintCLOSE_FILE_INFO:
        return closeFile(pfdin);
    default:
        // Zero tells FDI to go on.
        return 0;
    }
}

// Throws a pointer, so the catcher owns the ErrorMsg.
[[noreturn]] void fail(unsigned code, const char16_t* format, int operation) {
    ErrorMsg* e = new ErrorMsg(code, static_cast<const char*>(nullptr));
    e->formatW(reinterpret_cast<const unsigned short*>(format), operation);
    throw e;
}

} // namespace

void unpackCabinet(const PathString& destination, const PathString& cabinetName, const PathString& cabinetFolder) {
    ERF error = {};
    // Has to come before the UTF-8 conversions below.
    if (!KBL::initializeModules())
        fail(193, kCabinetSetupFailed, 0);
    HFDI context = FDICreate(cabinetAlloc, cabinetFree, cabinetOpen, cabinetRead, cabinetWrite, cabinetClose,
                             cabinetSeek, cpu80386, &error);
    if (!context)
        fail(193, kCabinetSetupFailed, error.erfOper);
    // Lives on this stack frame, which is enough because FDICopy makes all its notifications
    // before it returns.
    UnpackTarget target;
    target.destination.assign(destination);
    bool ok = fullPathOf(destination, &target.fullDestination);
    std::string name = toUtf8(cabinetName);
    std::string folder = toUtf8(cabinetFolder);
    // FDI joins folder and name as they are, hence the folder's trailing backslash. An empty
    // string here is a failed conversion and skips the copy.
    ok = ok && !name.empty() && !folder.empty() &&
         FDICopy(context, &name[0], &folder[0], 0, cabinetNotify, nullptr, &target);
    // Runs on success and failure alike, before fail can throw, so the context is not leaked.
    FDIDestroy(context);
    if (!ok)
        fail(194, kCabinetCopyFailed, error.erfOper);
}
