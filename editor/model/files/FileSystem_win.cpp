/*
 * Carries out file and folder operations through the Win32 wide-character calls, casting
 * PathString text to wchar_t on the way in and back on the way out. The free functions keep no
 * state between calls, and those that open a handle close it before returning. File holds one
 * handle across calls, with null meaning closed, so an open has to succeed before size, read or
 * write can.
 */
#include "editor/model/files/FileSystem.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <string>

namespace FileSystem {

namespace {

// The cast relies on wchar_t being 16 bits on Windows. Used as a temporary, the copy lives until
// the end of the call it is passed to.
std::wstring wide(const PathString& p) { return std::wstring(reinterpret_cast<const wchar_t*>(p.data()), p.length()); }

const wchar_t* wide(const unsigned short* s) { return reinterpret_cast<const wchar_t*>(s); }

void assign(PathString* out, const wchar_t* s, size_t n) {
    out->assign(reinterpret_cast<const unsigned short*>(s), static_cast<unsigned>(n));
}

} // namespace

Status status(const PathString& path) {
    DWORD a = GetFileAttributesW(wide(path).c_str());
    // Whatever the reason for the failure, access denied included, the path is reported as not
    // existing.
    if (a == INVALID_FILE_ATTRIBUTES)
        return {false, false, false};
    return {true, (a & FILE_ATTRIBUTE_DIRECTORY) != 0, (a & FILE_ATTRIBUTE_READONLY) != 0};
}

bool setReadOnly(const PathString& path, bool readOnly) {
    std::wstring w = wide(path);
    DWORD a = GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Other attribute bits are kept: archive plus read-only, 0x21, becomes 0x20, while read-only
    // alone, 0x01, becomes 0 and needs the replacement below.
    DWORD wanted = readOnly ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    if (wanted == a)
        return true;
    // A file whose only attribute went is a normal file, which
    // SetFileAttributesW wants said as such.
    if (wanted == 0)
        wanted = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesW(w.c_str(), wanted) != 0;
}

bool openExisting(const PathString& path) {
    // Access 0 asks for no read or write rights. Without FILE_FLAG_BACKUP_SEMANTICS a folder
    // cannot be opened, so folders give false.
    HANDLE h = CreateFileW(wide(path).c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

Probe openReadWrite(const PathString& path) {
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Probe::Failed;
    // OPEN_ALWAYS succeeds in both cases and tells them apart through the last error, which has to
    // be read before CloseHandle can change it.
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(h);
    return existed ? Probe::Existed : Probe::Created;
}

NewFile createNew(const PathString& path) {
    std::wstring name = wide(path);
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return NewFile::Created;
    }
    // A folder of that name refuses creation with another error.
    return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES ? NewFile::Exists : NewFile::Failed;
}

bool createDirectory(const PathString& path) { return CreateDirectoryW(wide(path).c_str(), nullptr) != 0; }

bool removeDirectory(const PathString& path) { return RemoveDirectoryW(wide(path).c_str()) != 0; }

bool deleteFile(const PathString& path) { return DeleteFileW(wide(path).c_str()) != 0; }

bool moveFile(const PathString& from, const PathString& to) {
    return MoveFileW(wide(from).c_str(), wide(to).c_str()) != 0;
}

bool replaceFile(const PathString& from, const PathString& to) {
    // A read-only target is refused with access denied, as MoveFileExW
    // refuses it; said here so that every Windows answers alike.
    DWORD attributes = GetFileAttributesW(wide(to).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The write-through flag covers the rename; the data is flushed first
    // through a handle of its own.
    HANDLE h = CreateFileW(wide(from).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool flushed = FlushFileBuffers(h) != 0;
    // Opened with share mode 0, the handle would block the rename below if it were still open.
    CloseHandle(h);
    if (!flushed)
        return false;
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

PathString linkTarget(const PathString& path) { return path; }

bool listFolder(const PathString& folder, std::vector<Entry>* entries) {
    entries->clear();
    std::wstring pattern = wide(folder) + L"\\*.*";
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(pattern.c_str(), &found);
    // No match at all counts as an empty folder and succeeds; other errors fail.
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        std::wstring name = found.cFileName;
        // These name the folder itself and its parent, and would send the recursion in
        // removeDirectoryTree astray. The continue still runs FindNextFileW in the loop condition.
        if (name == L"." || name == L"..")
            continue;
        Entry e;
        assign(&e.name, name.c_str(), name.size());
        e.directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries->push_back(e);
    } while (FindNextFileW(h, &found));
    // FindNextFileW returns zero both at the end and on an error, so the last error decides, read
    // before FindClose can change it. On false the entries found so far stay in the list.
    bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(h);
    return complete;
}

bool File::openForReading(const PathString& path) {
    // Releasing the file already held comes first, so a failed open leaves the object closed.
    close();
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    handle = h;
    return true;
}

bool File::createForWriting(const PathString& path) {
    close();
    // CREATE_ALWAYS empties an existing file at once, before the first write.
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    handle = h;
    return true;
}

bool File::size(unsigned long long* bytes) {
    *bytes = 0;
    LARGE_INTEGER n;
    if (!handle || !GetFileSizeEx(static_cast<HANDLE>(handle), &n))
        return false;
    *bytes = static_cast<unsigned long long>(n.QuadPart);
    return true;
}

// True with *got at 0 means end of file; false means a closed object or a read error.
bool File::read(void* buffer, unsigned size, unsigned* got) {
    DWORD n = 0;
    *got = 0;
    if (!handle || !ReadFile(static_cast<HANDLE>(handle), buffer, size, &n, nullptr))
        return false;
    *got = n;
    return true;
}

bool File::write(const void* data, unsigned size) {
    DWORD n = 0;
    return handle && WriteFile(static_cast<HANDLE>(handle), data, size, &n, nullptr) && n == size;
}

bool File::close() {
    if (!handle)
        return true;
    bool ok = CloseHandle(static_cast<HANDLE>(handle)) != 0;
    // The handle is forgotten even when CloseHandle fails, so a second close does nothing and
    // succeeds.
    handle = nullptr;
    return ok;
}

bool tempPath(PathString* out) {
    DWORD size = GetTempPathW(0, nullptr);
    if (!size)
        return false;
    std::wstring buffer(size + 1, L'\0');
    DWORD n = GetTempPathW(size + 1, &buffer[0]);
    if (!n || n > size)
        return false;
    assign(out, buffer.c_str(), n);
    return true;
}

bool fullPath(const PathString& name, PathString* out) {
    std::wstring in = wide(name);
    std::wstring buffer(260, L'\0');
    DWORD n = GetFullPathNameW(in.c_str(), 260, &buffer[0], nullptr);
    // A result this large is the size needed, null included: a 300-character path gives 301 here,
    // then 300 from the second call.
    if (n >= 260) {
        buffer.assign(n, L'\0');
        n = GetFullPathNameW(in.c_str(), n, &buffer[0], nullptr);
        if (n >= buffer.size())
            return false;
    }
    if (!n)
        return false;
    assign(out, buffer.c_str(), n);
    return true;
}

bool longPathName(const PathString& path, PathString* out) {
    std::wstring buffer(32768, L'\0');
    DWORD n = GetLongPathNameW(wide(path).c_str(), &buffer[0], 32768);
    // GetLongPathNameW fails for a path that does not exist, whereas fullPath works on the text
    // alone.
    if (!n || n >= 32768) {
        out->clear();
        return false;
    }
    assign(out, buffer.c_str(), n);
    return true;
}

bool shellExecute(const unsigned short* verb, const unsigned short* file, const unsigned short* parameters,
                  const unsigned short* folder, int show) {
    HINSTANCE result = ShellExecuteW(nullptr, wide(verb), wide(file), wide(parameters), wide(folder), show);
    // The result is not a real instance handle: values above 32 mean success.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool myDocumentsFolder(PathString* out) {
    out->clear();
    LPITEMIDLIST items = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &items) != S_OK || !items)
        return false;
    wchar_t buffer[MAX_PATH + 1] = {0};
    BOOL ok = SHGetPathFromIDListW(items, buffer);
    // The shell allocated the item list for the caller, so it is freed before the result is
    // tested, on success and failure alike.
    CoTaskMemFree(items);
    if (!ok)
        return false;
    DWORD a = GetFileAttributesW(buffer);
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    assign(out, buffer, wcslen(buffer));
    return true;
}

bool desktopFolder(PathString* out) {
    wchar_t buffer[MAX_PATH + 1] = {0};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, buffer)))
        return false;
    assign(out, buffer, wcslen(buffer));
    return true;
}

} // namespace FileSystem
