#ifndef EDITOR_MODEL_FILES_FILESYSTEM_H
#define EDITOR_MODEL_FILES_FILESYSTEM_H

// The platform seam of files, folders and the shell. Paths are UTF-16 and
// Windows-shaped (backslash-separated) on both sides: Windows takes them as
// they are, the native side turns them into UTF-8 POSIX paths (each
// backslash a slash). Shell calls have no native counterpart and answer
// false there.

#include "editor/model/files/PathString.h"

#include <vector>

namespace FileSystem {

struct Status {
    bool exists;
    bool directory;
    bool readOnly;
};
Status status(const PathString& path);

// True when an existing file (not a folder) can be opened without access
// rights; the handle is closed at once.
bool openExisting(const PathString& path);

// Opens for reading and writing, creating when missing, and closes again.
enum class Probe { Failed, Existed, Created };
Probe openReadWrite(const PathString& path);

// Creates an empty file only when nothing of that name exists.
enum class NewFile { Created, Exists, Failed };
NewFile createNew(const PathString& path);

// Sets or clears the read-only mark of an existing file, keeping its other
// attributes; false when the file is missing or the mark cannot change.
bool setReadOnly(const PathString& path, bool readOnly);

bool createDirectory(const PathString& path);
bool removeDirectory(const PathString& path);
bool deleteFile(const PathString& path);
bool moveFile(const PathString& from, const PathString& to);
// Puts `from` in the place of `to` in one step, replacing an existing `to`
// and writing through to the disk before answering: a reader of `to` sees
// the old file or the new one, never a part. Both lie in one folder. A
// read-only `to` is refused, as Windows refuses it; the new file takes the
// old one's permissions where the system has them.
bool replaceFile(const PathString& from, const PathString& to);
// The file a path finally names once every symbolic link on it is followed;
// the path itself where it names no link (or the system has none), so that a
// file saved through a link replaces the file the link names, not the link.
PathString linkTarget(const PathString& path);

struct Entry {
    PathString name;
    bool directory;
};
// The entries of a folder except "." and ".."; false when it cannot be
// listed to the end.
bool listFolder(const PathString& folder, std::vector<Entry>* entries);

// One open file, owned; closed by the destructor.
class File {
public:
    File() : handle(nullptr) {}
    ~File() { close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool openForReading(const PathString& path);
    // Creates the file anew, emptying an existing one.
    bool createForWriting(const PathString& path);
    // The open file's length in bytes; false when it cannot be told.
    bool size(unsigned long long* bytes);
    // False on an error; `*got` is 0 at the end of the file.
    bool read(void* buffer, unsigned size, unsigned* got);
    // False unless every byte was written.
    bool write(const void* data, unsigned size);
    // False when the file did not close cleanly.
    bool close();

private:
    void* handle;
};

// The system's temporary folder with its trailing backslash.
bool tempPath(PathString* out);
bool fullPath(const PathString& name, PathString* out);
bool longPathName(const PathString& path, PathString* out);

// The shell. `show` is a ShowWindow command.
bool shellExecute(const unsigned short* verb, const unsigned short* file, const unsigned short* parameters,
                  const unsigned short* folder, int show);
bool myDocumentsFolder(PathString* out);
bool desktopFolder(PathString* out);

} // namespace FileSystem

#endif
