/*
 * Makes and removes scratch folders on Windows. The named folder sits inside a parent built from
 * the process id and tick count, and the destructor deletes that parent with everything below it.
 */
#include "TestFolder.h"

#include <windows.h>

#include <string>

namespace {

std::wstring toWide(const PathString& p) {
    std::wstring w;
    for (unsigned i = 0; i < p.length(); ++i)
        w += static_cast<wchar_t>(p.data()[i]);
    return w;
}

// Empties the folder first, calling itself for subfolders, because RemoveDirectoryW takes only
// empty ones.
void removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            // Following these two entries would recurse into the folder itself or climb out of it.
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(h, &data));
        // The search handle must be closed before the removal below, as an open one can keep the
        // folder in place.
        FindClose(h);
    }
    RemoveDirectoryW(path.c_str());
}

} // namespace

TestFolder::TestFolder(const std::u16string& name) {
    wchar_t tmp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH, tmp);
    std::wstring base(tmp, n);
    if (!base.empty() && base.back() == L'\\')
        base.pop_back();
    base += L"\\vorel-engine-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount());
    // A name already taken grows by one x per try, at most 100 times.
    for (int i = 0; !CreateDirectoryW(base.c_str(), nullptr) && i < 100; ++i)
        base += L"x";
    std::wstring full = base + L"\\";
    for (char16_t c : name)
        full += static_cast<wchar_t>(c);
    CreateDirectoryW(full.c_str(), nullptr);
    for (wchar_t c : full)
        folder.append(static_cast<unsigned short>(c));
}

TestFolder::~TestFolder() {
    std::wstring path = toWide(folder);
    // Cutting at the last backslash gives the parent made by the constructor.
    removeTree(path.substr(0, path.rfind(L'\\')));
}

PathString TestFolder::makeSubfolder(const char* name) {
    PathString p(folder);
    p.append(static_cast<unsigned short>('\\'));
    for (const char* c = name; *c; ++c)
        p.append(static_cast<unsigned short>(*c));
    CreateDirectoryW(toWide(p).c_str(), nullptr);
    return p;
}
