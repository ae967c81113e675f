/*
 * Builds path text, folder trees, temporary names, copies and the backup rotation out of single
 * FileSystem calls. The path functions cut at the last backslash, or at the last dot after it, and
 * return new strings. Tree removal, copying and rotation stop at the first failure and do not undo
 * the steps already done. The one piece of shared state is a list of files deleted at program
 * exit. Around a save, rotateBackupFiles runs before the new file is written and deleteOldBackup
 * after it.
 */
#include "editor/model/files/FileUtil.h"

#include "editor/model/files/FileSystem.h"

#include <vector>

const char kBackupNotWritable[] = "\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
const char kBackupDeleteFailed[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8D\xED\x8F\x9C\x82\xB7\x82\xE9\x8D\xDB\x82\xC9\x83\x47\x83\x89\x81\x5B"
    "\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
const char kBackupToDollarFailed[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8A\x67\x92\xA3\x8E\x71.$$$\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC"
    "\x82\xC9\x95\xCF\x8D\x58\x82\xB7\x82\xE9\x8D\xDB\x82\xC9\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD";
// The dot after \x71 also ends that hex escape: b and a are hex digits and would be read as part
// of it if they followed directly.
const char kBackupToBakFailed[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8A\x67\x92\xA3\x8E\x71.bak\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC"
    "\x82\xC9\x95\xCF\x8D\x58\x82\xB7\x82\xE9\x8D\xDB\x82\xC9\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD";

namespace {

const unsigned short kBackslash = '\\';
const unsigned short kDot = '.';
// Spelled out as zero-ended arrays because a wide literal has type wchar_t, not the unsigned short
// that PathString takes.
const unsigned short kTmp[] = {'t', 'm', 'p', 0};
const unsigned short kBak[] = {'b', 'a', 'k', 0};
const unsigned short kDollars[] = {'$', '$', '$', 0};

// Index of the last backslash, or -1.
int lastBackslash(const PathString& path) {
    // The index is signed so that an empty path starts at -1 and skips the loop.
    for (int i = static_cast<int>(path.length()) - 1; i >= 0; --i)
        if (path.data()[i] == kBackslash)
            return i;
    return -1;
}

// Index of the last dot of the file name, or -1.
int extensionDot(const PathString& path) {
    // Starting after the last backslash keeps folder dots out: in C:\a.b\file the name starts at
    // 7, so the dot at 4 is not found.
    int nameStart = lastBackslash(path) + 1;
    for (int i = static_cast<int>(path.length()) - 1; i >= nameStart; --i)
        if (path.data()[i] == kDot)
            return i;
    return -1;
}

// Copies the half-open range from..to; an empty or reversed range gives an empty string.
PathString slice(const PathString& path, unsigned from, unsigned to) {
    PathString out;
    if (to > from)
        out.assign(path.data() + from, to - from);
    return out;
}

// The folder comes without a trailing backslash, or the result would hold two in a row.
PathString joined(const PathString& folder, const PathString& name) {
    PathString out;
    out.assign(folder);
    out.append(kBackslash);
    out.append(name);
    return out;
}

// Files handed to Notepad to be deleted when the editor exits.
class DeleteAtExit {
public:
    // Runs during static destruction. Results are ignored, so a file that cannot be deleted does
    // not keep the others from being tried.
    ~DeleteAtExit() {
        for (const PathString& p : paths)
            FileSystem::deleteFile(p);
    }
    void add(const PathString& path) { paths.push_back(path); }

private:
    std::vector<PathString> paths;
};

// The list is constructed at the first call, so its destructor has work only in runs that asked
// for a deletion.
DeleteAtExit& filesToDeleteAtExit() {
    static DeleteAtExit files;
    return files;
}

} // namespace

PathString fileNameOf(const PathString& path) {
    // Without a backslash the search gives -1, so the slice starts at 0 and returns the whole
    // path. A path ending in one gives an empty name.
    return slice(path, static_cast<unsigned>(lastBackslash(path) + 1), path.length());
}

PathString directoryOf(const PathString& path) {
    int at = lastBackslash(path);
    return at < 0 ? PathString() : slice(path, 0, static_cast<unsigned>(at));
}

PathString fileExtensionOf(const PathString& path) {
    PathString name = fileNameOf(path);
    int dot = extensionDot(name);
    return dot < 0 ? PathString() : slice(name, static_cast<unsigned>(dot + 1), name.length());
}

PathString pathExtension(const PathString& path) {
    int dot = extensionDot(path);
    return dot < 0 ? PathString() : slice(path, static_cast<unsigned>(dot + 1), path.length());
}

// Cuts at the last dot alone: a.tar.gz becomes a.tar.
PathString stripExtension(const PathString& path) {
    int dot = extensionDot(path);
    return dot < 0 ? path : slice(path, 0, static_cast<unsigned>(dot));
}

// The extension is given without its dot, since one is added here regardless;
// makePathWithExtension takes either form.
PathString changeExtension(const PathString& path, const unsigned short* extension) {
    PathString out = stripExtension(path);
    out.append(kDot);
    out.append(extension);
    return out;
}

PathString makePathWithExtension(const PathString& path, const unsigned short* extension) {
    // Drive, folder and name as the C library's path split gives them; the
    // new extension gains a dot unless it brings one.
    PathString out = stripExtension(path);
    // A null or empty extension leaves the stripped path, with no dot at its end.
    if (extension && *extension) {
        if (*extension != kDot)
            out.append(kDot);
        out.append(extension);
    }
    return out;
}

bool getFullPath(const PathString& name, PathString* out) { return FileSystem::fullPath(name, out); }

bool getLongPathName(const PathString& path, PathString* out) { return FileSystem::longPathName(path, out); }

bool createDirectoryTree(const PathString& path) {
    // From the fourth character on, so that "C:\" itself is never made.
    for (unsigned i = 3; i < path.length(); ++i) {
        if (path.data()[i] != kBackslash)
            continue;
        PathString folder = slice(path, 0, i);
        // CreateDirectoryW makes one level at a time, so parents have to come first, as the rising
        // index ensures: C:\a\b\c makes C:\a, then C:\a\b.
        if (!FileSystem::status(folder).exists && !FileSystem::createDirectory(folder))
            return false;
    }
    return true;
}

bool createFolder(const PathString& path) {
    if (!createDirectoryTree(path))
        return false;
    // After a trailing backslash the tree step has already made the last folder, and an empty path
    // has nothing to make.
    if (path.length() == 0 || path.data()[path.length() - 1] == kBackslash || FileSystem::status(path).exists)
        return true;
    return FileSystem::createDirectory(path);
}

bool getTempFolder(PathString* out) {
    PathString temp;
    if (!FileSystem::tempPath(&temp))
        return false;
    // This comes before the chop because the tree step makes the last folder only while its
    // trailing backslash is there. The result is not checked: if the folder is still missing,
    // creating a file in it fails later.
    createDirectoryTree(temp);
    temp.chopLast(kBackslash);
    out->assign(temp);
    return true;
}

bool removeDirectoryTree(const PathString& folder) {
    std::vector<FileSystem::Entry> entries;
    // The listing is complete and its search handle closed before the first deletion, so the loop
    // does not change a folder still being read.
    if (!FileSystem::listFolder(folder, &entries))
        return false;
    for (const FileSystem::Entry& e : entries) {
        PathString child = joined(folder, e.name);
        if (!(e.directory ? removeDirectoryTree(child) : FileSystem::deleteFile(child)))
            return false;
    }
    // RemoveDirectoryW takes empty folders only, hence the contents go first, depth first.
    return FileSystem::removeDirectory(folder);
}

bool getMyDocumentsFolder(PathString* out) { return FileSystem::myDocumentsFolder(out); }

bool getDesktopFolder(PathString* out) { return FileSystem::desktopFolder(out); }

bool makeTempFileNameIn(const PathString& folder, PathString* out, const unsigned short* extension) {
    const unsigned short* ext = extension ? extension : kTmp;
    unsigned short letters[4];
    // Each inner letter returns to its own start when the one before it moves on: TEMP0999 is
    // followed by TEMQ0000, and TEMZ0999 by TENP0000.
    for (letters[0] = 'T'; letters[0] <= 'Z'; ++letters[0])
        for (letters[1] = 'E'; letters[1] <= 'Z'; ++letters[1])
            for (letters[2] = 'M'; letters[2] <= 'Z'; ++letters[2])
                for (letters[3] = 'P'; letters[3] <= 'Z'; ++letters[3])
                    for (unsigned number = 0; number < 1000; ++number) {
                        PathString name;
                        name.assign(folder);
                        name.append(kBackslash);
                        name.append(letters, 4);
                        name.append(static_cast<unsigned short>('0'));
                        // The digits are taken apart by division: 57 gives 0, 5 and 7, which after
                        // the fixed 0 makes TEMP0057.
                        name.append(static_cast<unsigned short>('0' + number / 100));
                        name.append(static_cast<unsigned short>('0' + number / 10 % 10));
                        name.append(static_cast<unsigned short>('0' + number % 10));
                        name.append(kDot);
                        name.append(ext);
                        switch (FileSystem::createNew(name)) {
                        case FileSystem::NewFile::Created:
                            out->assign(name);
                            return true;
                        case FileSystem::NewFile::Exists:
                            break;
                        // A failure other than a taken name ends the search, as an unwritable
                        // folder would refuse the remaining names too.
                        case FileSystem::NewFile::Failed:
                            return false;
                        }
                    }
    return false;
}

bool makeTempFileName(PathString* out, const unsigned short* extension) {
    PathString folder;
    return getTempFolder(&folder) && makeTempFileNameIn(folder, out, extension);
}

bool createTempFile(PathString* out, const unsigned short* extension) { return makeTempFileName(out, extension); }

bool fileExists(const PathString& path) { return FileSystem::openExisting(path); }

bool isWritableFile(const PathString& path) {
    FileSystem::Status st = FileSystem::status(path);
    if (st.exists && (st.readOnly || st.directory))
        return false;
    // The probe creates a missing file, so its answer has to tell Created from Existed: deleting
    // in the second case would destroy the user's file.
    FileSystem::Probe probe = FileSystem::openReadWrite(path);
    if (probe == FileSystem::Probe::Failed)
        return false;
    if (probe == FileSystem::Probe::Created)
        FileSystem::deleteFile(path);
    return true;
}

bool deleteFile(const PathString& path) { return FileSystem::deleteFile(path); }

bool moveFile(const PathString& from, const PathString& to) { return FileSystem::moveFile(from, to); }

bool copyFile(const PathString& source, const PathString& target) {
    FileSystem::File in;
    FileSystem::File out;
    // The source is opened first, so a missing source fails before the target is created or
    // emptied.
    if (!in.openForReading(source) || !out.createForWriting(target))
        return false;
    char block[2048];
    for (;;) {
        unsigned got = 0;
        if (!in.read(block, sizeof block, &got))
            return false;
        // A zero-byte read marks the end: 5000 bytes arrive as 2048, 2048, 904 and then 0.
        if (got == 0)
            break;
        if (!out.write(block, got))
            return false;
    }
    in.close();
    // The target's close is part of the result, so a failure there fails the copy and
    // moveFileByCopy keeps the source.
    return out.close();
}

bool moveFileByCopy(const PathString& source, const PathString& target) {
    // False can also mean that the copy is whole but the source could not be deleted, leaving both
    // files.
    return copyFile(source, target) && FileSystem::deleteFile(source);
}

bool openInNotepad(const PathString& path, bool deleteAfterwards) {
    const unsigned short kOpen[] = {'o', 'p', 'e', 'n', 0};
    const unsigned short kNotepad[] = {'n', 'o', 't', 'e', 'p', 'a', 'd', '.', 'e', 'x', 'e', 0};
    const int kShowNormal = 1;
    PathString quoted;
    // The quotes keep a path with spaces together as one argument.
    quoted.append(static_cast<unsigned short>('"'));
    quoted.append(path);
    quoted.append(static_cast<unsigned short>('"'));
    if (!FileSystem::shellExecute(kOpen, kNotepad, quoted.cStr(), nullptr, kShowNormal))
        return false;
    // Registered only after a successful launch; otherwise the file stays with the caller.
    if (deleteAfterwards)
        filesToDeleteAtExit().add(path);
    return true;
}

bool shellExecute(const unsigned short* verb, const unsigned short* file, const unsigned short* parameters,
                  const unsigned short* folder, int show) {
    return FileSystem::shellExecute(verb, file, parameters, folder, show);
}

namespace {

// Returns false in every case, so that a caller can report and leave in one statement.
bool fail(const PathString& path, const char* text, PathString* errorPath, KBL::TString<char>* errorText) {
    errorPath->assign(path);
    errorText->assign(text);
    return false;
}

} // namespace

bool rotateBackupFiles(const PathString& path, PathString* errorPath, KBL::TString<char>* errorText) {
    PathString dollars = changeExtension(path, kDollars);
    PathString bak = changeExtension(path, kBak);
    bool exists = fileExists(path);
    // Tested before anything is renamed, so a file that cannot be written leaves the existing
    // backups as they were.
    if (exists && !isWritableFile(path))
        return fail(path, kBackupNotWritable, errorPath, errorText);
    // moveFile does not replace a target, so the .$$$ name has to be free before .bak moves there,
    // and .bak before the file does.
    if (fileExists(dollars) && !FileSystem::deleteFile(dollars))
        return fail(dollars, kBackupDeleteFailed, errorPath, errorText);
    if (fileExists(bak) && !FileSystem::moveFile(bak, dollars))
        return fail(bak, kBackupToDollarFailed, errorPath, errorText);
    // For doc.txt the old doc.bak is doc.$$$ by now. If this move fails, doc.txt is still in place
    // and the earlier backup stays under .$$$.
    if (exists && !FileSystem::moveFile(path, bak))
        return fail(path, kBackupToBakFailed, errorPath, errorText);
    return true;
}

// Until this runs, the backup before last is still on disk as .$$$. Having none to delete counts
// as success.
bool deleteOldBackup(const PathString& path, PathString* errorPath, KBL::TString<char>* errorText) {
    PathString dollars = changeExtension(path, kDollars);
    if (fileExists(dollars) && !FileSystem::deleteFile(dollars))
        return fail(dollars, kBackupDeleteFailed, errorPath, errorText);
    return true;
}
