/*
 * Carries out the file seam on POSIX calls: each path is turned into a native UTF-8 string before
 * the system sees it, and names coming back from the system are turned into UTF-16 with
 * backslashes. The free functions keep no state between calls and report failure through their
 * result. An open file lives in a File object, whose one handle packs a descriptor. Replacing a
 * file depends on order: permissions, data to disk, rename, then the folder to disk.
 */
#include "editor/model/files/FileSystem.h"
#include "kbl/posix/PosixPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace FileSystem {

namespace {

std::string native(const PathString& path) { return KBL::posixPath(path.data(), path.length(), true); }

// UTF-8 to UTF-16, each slash a backslash; bytes that are not UTF-8 become
// U+FFFD.
PathString windowsShaped(const std::string& s) {
    PathString out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // A byte that can start no sequence, such as a stray 0x80, matches no branch below and
        // keeps this value with no extra bytes, so it alone is replaced.
        unsigned c = 0xFFFD;
        size_t extra = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        }
        // k ends as the number of bytes used. E3 81 82 starts with c = 3, then gives 0xC1 and
        // 0x3042, with k = 3. A byte that breaks the sequence is not counted, so the next round
        // reads it as a new start.
        size_t k = 1;
        for (; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                break;
            c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (k <= extra)
            c = 0xFFFD; // a cut sequence: its bytes so far give one replacement
        i += k;
        if (c == '/')
            c = '\\';
        // UTF-16 needs two units here: U+1F600 leaves 0xF600, whose upper bits give 0xD83D and
        // lower ten bits 0xDE00.
        if (c >= 0x10000) {
            out.append(static_cast<unsigned short>(0xD800 + ((c - 0x10000) >> 10)));
            out.append(static_cast<unsigned short>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.append(static_cast<unsigned short>(c));
        }
    }
    return out;
}

// Descriptor 0 is valid but a null handle means closed, so handles hold the descriptor plus one.
int fd(void* handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)) - 1; }
void* handleOf(int fd) { return reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1); }

} // namespace

Status status(const PathString& path) {
    struct stat st;
    if (stat(native(path).c_str(), &st) != 0)
        return {false, false, false};
    // Read-only means that the owner's write bit is off, whoever runs the program.
    return {true, S_ISDIR(st.st_mode), (st.st_mode & S_IWUSR) == 0};
}

bool setReadOnly(const PathString& path, bool readOnly) {
    std::string n = native(path);
    struct stat st;
    if (stat(n.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    mode_t mode = st.st_mode & 07777;
    // Setting the mark takes away all three write bits, clearing it gives back the owner's alone:
    // 0664 becomes 0444, then 0644.
    mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return chmod(n.c_str(), mode) == 0;
}

bool openExisting(const PathString& path) {
    struct stat st;
    return stat(native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

Probe openReadWrite(const PathString& path) {
    std::string name = native(path);
    // O_EXCL joins the test and the creation in one step, so Created is answered only when this
    // call made the file.
    int f = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (f >= 0) {
        ::close(f);
        return Probe::Created;
    }
    if (errno != EEXIST)
        return Probe::Failed;
    // Without O_CREAT, a file deleted since the first open gives Failed and is not made again.
    f = open(name.c_str(), O_RDWR);
    if (f < 0)
        return Probe::Failed;
    ::close(f);
    return Probe::Existed;
}

NewFile createNew(const PathString& path) {
    int f = open(native(path).c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (f >= 0) {
        ::close(f);
        return NewFile::Created;
    }
    return errno == EEXIST ? NewFile::Exists : NewFile::Failed;
}

bool createDirectory(const PathString& path) { return mkdir(native(path).c_str(), 0777) == 0; }

bool removeDirectory(const PathString& path) { return rmdir(native(path).c_str()) == 0; }

bool deleteFile(const PathString& path) {
    std::string name = native(path);
    struct stat st;
    // DeleteFileW removes no folder.
    return lstat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(name.c_str()) == 0;
}

bool moveFile(const PathString& from, const PathString& to) {
    std::string target = native(to);
    // lstat looks at the name itself, so even a link that leads nowhere counts as an existing
    // target.
    struct stat st;
    // MoveFileW never replaces an existing target.
    if (lstat(target.c_str(), &st) == 0)
        return false;
    return std::rename(native(from).c_str(), target.c_str()) == 0;
}

namespace {

bool syncPath(const std::string& name, int flags) {
    int f = open(name.c_str(), flags);
    if (f < 0)
        return false;
    // The descriptor is closed even when fsync fails, and either failure makes the result false.
    bool ok = fsync(f) == 0;
    return ::close(f) == 0 && ok;
}

} // namespace

bool replaceFile(const PathString& from, const PathString& to) {
    std::string source = native(from);
    std::string target = native(to);
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        // MoveFileExW refuses a read-only target with access denied; the
        // user gets the same failure here instead of a silent replacement.
        if ((st.st_mode & S_IWUSR) == 0) {
            // stat succeeded and left no error behind, so the reason is set by hand for a caller
            // that reads errno.
            errno = EACCES;
            return false;
        }
        if (chmod(source.c_str(), st.st_mode & 07777) != 0)
            return false;
    }
    // The data reaches the disk before the name points at it, and the new
    // name before we answer: a crash leaves the old file or the new one.
    if (!syncPath(source, O_RDONLY))
        return false;
    if (std::rename(source.c_str(), target.c_str()) != 0)
        return false;
    std::string::size_type slash = target.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "/home/a.txt" gives "/home".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    // The rename is already done here, so false from this step does not mean that the old file is
    // still in place.
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

PathString linkTarget(const PathString& path) {
    std::string name = native(path);
    struct stat st;
    if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    // Given a null buffer, realpath allocates the result, which is freed below. It fails for a
    // link to a missing file, and the path then comes back as given.
    char* resolved = realpath(name.c_str(), nullptr);
    if (!resolved)
        return path;
    PathString out = windowsShaped(resolved);
    std::free(resolved);
    return out;
}

bool listFolder(const PathString& folder, std::vector<Entry>* entries) {
    entries->clear();
    std::string base = native(folder);
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return false;
    // readdir returns null both at the end and on an error; only errno tells them apart, so it
    // must be 0 before each call.
    errno = 0;
    while (dirent* d = readdir(dir)) {
        std::string name = d->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        // A link to a folder is listed as no directory, because lstat does not follow it.
        bool isDir = lstat((base + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries->push_back(Entry{windowsShaped(name), isDir});
        // The lstat above may have set errno, which would make a normal end look like a failed
        // listing.
        errno = 0;
    }
    // Taken before closedir, which may change errno. On false, the entries read so far stay in the
    // list.
    bool complete = errno == 0;
    closedir(dir);
    return complete;
}

bool File::openForReading(const PathString& path) {
    close();
    int f = open(native(path).c_str(), O_RDONLY);
    if (f < 0)
        return false;
    handle = handleOf(f);
    return true;
}

bool File::createForWriting(const PathString& path) {
    close();
    int f = open(native(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (f < 0)
        return false;
    handle = handleOf(f);
    return true;
}

bool File::size(unsigned long long* bytes) {
    *bytes = 0;
    struct stat st;
    if (!handle || fstat(fd(handle), &st) != 0)
        return false;
    *bytes = static_cast<unsigned long long>(st.st_size);
    return true;
}

bool File::read(void* buffer, unsigned size, unsigned* got) {
    *got = 0;
    if (!handle)
        return false;
    // A signal may interrupt the call before any data arrives; it is then repeated. Fewer bytes
    // than asked for is still a success, and only 0 marks the end.
    ssize_t n;
    do
        n = ::read(fd(handle), buffer, size);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return false;
    *got = static_cast<unsigned>(n);
    return true;
}

bool File::write(const void* data, unsigned size) {
    if (!handle)
        return false;
    const char* p = static_cast<const char*>(data);
    // One call may take only part of the data: if 4096 of 10000 bytes go out, the next round
    // starts there with 5904 left. A result of 0 counts as failure, so the loop cannot spin.
    while (size) {
        ssize_t n = ::write(fd(handle), p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<unsigned>(n);
    }
    return true;
}

bool File::close() {
    if (!handle)
        return true;
    bool ok = ::close(fd(handle)) == 0;
    // Cleared even after a failed close, so the destructor never closes a number that may by then
    // belong to another file.
    handle = nullptr;
    return ok;
}

bool tempPath(PathString* out) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    if (path.back() != '/')
        path += '/';
    *out = windowsShaped(path);
    return true;
}

bool fullPath(const PathString& name, PathString* out) {
    PathString whole;
    if (name.length() == 0 || name.data()[0] != '\\') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        whole = windowsShaped(cwd);
        whole.append('\\');
    }
    whole.append(name);
    // Drop "." segments and let ".." take back the one before it.
    std::vector<PathString> parts;
    unsigned start = 0;
    const unsigned short* s = whole.data();
    // The round at i == length acts as a closing separator, so the last segment is handled like
    // the others.
    for (unsigned i = 0; i <= whole.length(); ++i) {
        if (i < whole.length() && s[i] != '\\')
            continue;
        PathString part;
        part.assign(s + start, i - start);
        start = i + 1;
        const unsigned short kDot[] = {'.', 0};
        const unsigned short kDotDot[] = {'.', '.', 0};
        if (part.length() == 0 || part.equals(kDot))
            continue;
        if (part.equals(kDotDot)) {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    out->clear();
    for (const PathString& part : parts) {
        out->append('\\');
        out->append(part);
    }
    if (parts.empty())
        out->append('\\');
    return true;
}

bool longPathName(const PathString& path, PathString* out) {
    if (!status(path).exists) {
        out->clear();
        return false;
    }
    *out = path;
    return true;
}

bool shellExecute(const unsigned short*, const unsigned short*, const unsigned short*, const unsigned short*, int) {
    return false;
}

bool myDocumentsFolder(PathString* out) {
    out->clear();
    return false;
}

// Unlike myDocumentsFolder, this leaves the caller's string untouched.
bool desktopFolder(PathString*) { return false; }

} // namespace FileSystem
