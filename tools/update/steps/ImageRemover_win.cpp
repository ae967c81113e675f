/*
 * Gives the image remover its file access through the narrow (ANSI) Windows calls, so paths go to
 * the system as they are. Failures of the system calls come back as false without a reason. The
 * work lies in fullPath, which brings a path to one comparable spelling, and in tempFolder, which
 * strips the backslash that Windows puts at the end.
 */
#include "tools/update/steps/ImageRemover.h"

#include <windows.h>

#include <vector>

namespace {

class WindowsFs : public ImageFolderFs {
public:
    bool list(const std::string& folder, std::vector<Entry>* entries) override {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            // The two flags are independent: a junction or a link to a folder sets both, so a
            // caller must look at reparsePoint before it enters a directory.
            entries->push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                                (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
        } while (FindNextFileA(h, &found));
        FindClose(h);
        return true;
    }
    bool deleteFile(const std::string& path) override { return DeleteFileA(path.c_str()) != 0; }
    bool removeDirectory(const std::string& path) override { return RemoveDirectoryA(path.c_str()) != 0; }
    bool attributes(const std::string& path, bool* directory, bool* reparsePoint) override {
        DWORD a = GetFileAttributesA(path.c_str());
        if (a == INVALID_FILE_ATTRIBUTES)
            return false;
        *directory = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
        *reparsePoint = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        return true;
    }
    bool tempFolder(std::string* folder) override {
        char buffer[MAX_PATH + 1];
        DWORD n = GetTempPathA(sizeof buffer, buffer);
        // A result larger than the buffer is the size that would have been needed, not a length,
        // and the buffer then holds no usable path.
        if (n == 0 || n > MAX_PATH)
            return false;
        folder->assign(buffer, n);
        while (!folder->empty() && folder->back() == '\\')
            folder->pop_back();
        return true;
    }
    bool fullPath(const std::string& path, std::string* full) override {
        // The first call, without a buffer, answers the size including the closing null; the
        // second answers the length without it. A second result above n means that the path no
        // longer fits, and the call fails.
        DWORD n = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
        if (n == 0)
            return false;
        std::vector<char> buffer(n + 1);
        DWORD got = GetFullPathNameA(path.c_str(), n + 1, buffer.data(), nullptr);
        if (got == 0 || got > n)
            return false;
        std::string resolved(buffer.data(), got);
        // The temporary folder may be given in its short 8.3 form; both
        // sides are compared in their long form.
        DWORD m = GetLongPathNameA(resolved.c_str(), nullptr, 0);
        // GetLongPathNameA fails for a path that does not exist. The full path then stands as it
        // is and fullPath still succeeds, so success is no proof that the folder exists.
        if (m != 0) {
            std::vector<char> longer(m + 1);
            DWORD got2 = GetLongPathNameA(resolved.c_str(), longer.data(), m + 1);
            if (got2 != 0 && got2 <= m)
                resolved.assign(longer.data(), got2);
        }
        full->assign(resolved);
        return true;
    }
    void sleep(unsigned milliseconds) override { Sleep(milliseconds); }
};

} // namespace

ImageFolderFs& systemImageFolderFs() {
    static WindowsFs fs;
    return fs;
}
