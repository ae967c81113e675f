/*
 * Gives the image remover its file access on POSIX systems. Paths come in with backslashes and are
 * turned to slashes just before the system call, while tempFolder and fullPath hand their results
 * back with backslashes. Entries are examined with lstat, so that a link is judged as an entry of
 * its own, and stat is asked merely whether the link's target is a folder. The single object
 * behind systemImageFolderFs keeps no state between calls.
 */
#include "tools/update/steps/ImageRemover.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

// The native side: Windows-shaped paths become POSIX paths (each backslash
// a slash, a leading one the root), a symbolic link is a reparse point, and
// a file without its owner's write permission counts as read-only, which
// the system refuses to delete.

namespace {

std::string posixPath(const std::string& s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string windowsPath(const std::string& s) {
    std::string out(s);
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

class PosixFs : public ImageFolderFs {
public:
    bool list(const std::string& folder, std::vector<Entry>* entries) override {
        std::string dir = posixPath(folder);
        DIR* d = ::opendir(dir.c_str());
        if (!d)
            return false;
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat link;
            struct stat target;
            std::string path = dir + "/" + name;
            // An entry that cannot be examined, for instance because it vanished after readdir
            // named it, is left out, and the listing still counts as a success.
            if (::lstat(path.c_str(), &link) != 0)
                continue;
            bool isLink = S_ISLNK(link.st_mode);
            // A link to a folder is reported as both directory and reparse point, as Windows
            // reports a junction. For a dangling link stat fails, so directory is false.
            bool directory = isLink ? ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)
                                    : S_ISDIR(link.st_mode);
            entries->push_back({name, directory, isLink});
        }
        ::closedir(d);
        return true;
    }
    bool deleteFile(const std::string& path) override {
        std::string p = posixPath(path);
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            return false;
        // POSIX lets unlink remove a file without write permission as long as its folder is
        // writable, so the read-only refusal has to be made by hand. A link is not a regular file
        // here and passes on to unlink.
        if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
            return false;
        return ::unlink(p.c_str()) == 0;
    }
    bool removeDirectory(const std::string& path) override {
        std::string p = posixPath(path);
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0)
            return false;
        // rmdir refuses a link even when it points to a folder, so a link has to go through
        // unlink, which leaves the target alone. A folder that still has entries makes rmdir fail.
        return S_ISLNK(st.st_mode) ? ::unlink(p.c_str()) == 0 : ::rmdir(p.c_str()) == 0;
    }
    bool attributes(const std::string& path, bool* directory, bool* reparsePoint) override {
        std::string p = posixPath(path);
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0)
            return false;
        *reparsePoint = S_ISLNK(st.st_mode);
        struct stat target;
        *directory = *reparsePoint ? ::stat(p.c_str(), &target) == 0 && S_ISDIR(target.st_mode) : S_ISDIR(st.st_mode);
        return true;
    }
    bool tempFolder(std::string* folder) override {
        const char* t = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset.
        std::string p = t && *t ? t : "/tmp";
        // The length check keeps a lone "/" from becoming an empty path. "/tmp//" ends as "/tmp"
        // and is returned as "\tmp".
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        *folder = windowsPath(p);
        return true;
    }
    // Made absolute and freed of "." and ".." by the text alone, as the
    // system's full-path call does, so that no link is followed.
    bool fullPath(const std::string& path, std::string* full) override {
        std::string p = posixPath(path);
        if (p.empty() || p[0] != '/') {
            char* cwd = ::getcwd(nullptr, 0);
            if (!cwd)
                return false;
            p = std::string(cwd) + "/" + p;
            std::free(cwd);
        }
        // The parts form a stack: "\tmp\TEMP0000.dir\sub\.." pushes tmp, TEMP0000.dir and sub,
        // then ".." pops sub, which gives "\tmp\TEMP0000.dir".
        std::vector<std::string> parts;
        size_t i = 0;
        while (i <= p.size()) {
            size_t j = p.find('/', i);
            if (j == std::string::npos)
                j = p.size();
            std::string part = p.substr(i, j - i);
            if (part == "..") {
                // At the root there is nothing to pop, so a surplus ".." stays at the root.
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            i = j + 1;
        }
        std::string out;
        for (const std::string& part : parts)
            out += "\\" + part;
        *full = out.empty() ? "\\" : out;
        return true;
    }
    void sleep(unsigned milliseconds) override { ::usleep(milliseconds * 1000u); }
};

} // namespace

ImageFolderFs& systemImageFolderFs() {
    // Made on the first call and alive until the program ends; callers borrow the reference and
    // must not delete it.
    static PosixFs fs;
    return fs;
}
