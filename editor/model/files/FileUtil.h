#ifndef EDITOR_MODEL_FILES_FILEUTIL_H
#define EDITOR_MODEL_FILES_FILEUTIL_H

#include "editor/model/files/PathString.h"
#include "kbl/base/TString.h"

// Paths, folders, temporary names, file operations and the backup rotation
// around a save. Paths are UTF-16 and Windows-shaped; a backslash is the
// only separator these functions recognise.

// Path text. A dot counts as an extension only within the file name.
PathString fileNameOf(const PathString& path);      // after the last backslash
PathString directoryOf(const PathString& path);     // before it; empty without one
PathString fileExtensionOf(const PathString& path); // after the name's last dot
PathString pathExtension(const PathString& path);   // the same result
PathString stripExtension(const PathString& path);
// Up to and including the name's last dot, then `extension`; a name without
// a dot gains one.
PathString changeExtension(const PathString& path, const unsigned short* extension);
// Drive, folder and name of `path` with `extension`, given with or without
// its dot.
PathString makePathWithExtension(const PathString& path, const unsigned short* extension);
bool getFullPath(const PathString& name, PathString* out);
bool getLongPathName(const PathString& path, PathString* out);

// Folders. createDirectoryTree makes every folder before a backslash from
// the fourth character on (never a drive root), not the part after the
// last backslash; createFolder makes that part too.
bool createDirectoryTree(const PathString& path);
bool createFolder(const PathString& path);
// The temporary folder without its trailing backslash, made when missing.
bool getTempFolder(PathString* out);
// Removes a folder (given without a trailing backslash) with everything in
// it; false at the first failure, leaving the rest.
bool removeDirectoryTree(const PathString& folder);
bool getMyDocumentsFolder(PathString* out);
bool getDesktopFolder(PathString* out);

// A new empty file "TEMP0000.tmp" ... in the temporary folder: four letters
// counting up from TEMP (the last fastest; the first runs T to Z, the
// others from E, M and P to Z) with 0000 to 0999 for each. The file is
// created exclusively, so no one else can take the name between finding
// and using it. False when no name is free or the folder is not writable.
bool makeTempFileName(PathString* out, const unsigned short* extension = nullptr);
// The same in a given folder.
bool makeTempFileNameIn(const PathString& folder, PathString* out, const unsigned short* extension = nullptr);
bool createTempFile(PathString* out, const unsigned short* extension = nullptr);

// Files.
bool fileExists(const PathString& path); // an existing file, not a folder
// False for a read-only file or a folder, or when the file cannot be opened
// for writing; a file that did not exist is removed again after the probe.
bool isWritableFile(const PathString& path);
bool deleteFile(const PathString& path);
bool moveFile(const PathString& from, const PathString& to); // never replaces
// The whole file or failure: a read or write error fails the copy.
bool copyFile(const PathString& source, const PathString& target);
// Copies, and deletes the source only after a whole copy.
bool moveFileByCopy(const PathString& source, const PathString& target);
// Shows the file in Notepad. With `deleteAfterwards` the file is deleted
// when the editor exits: Notepad opens it at its own pace, so it cannot go
// sooner.
bool openInNotepad(const PathString& path, bool deleteAfterwards);
bool shellExecute(const unsigned short* verb, const unsigned short* file, const unsigned short* parameters,
                  const unsigned short* folder, int show);

// The backup rotation before a save: the old .bak becomes .$$$, the file
// becomes .bak. On failure `errorPath` names the file concerned and
// `errorText` says what failed, in Shift-JIS.
bool rotateBackupFiles(const PathString& path, PathString* errorPath, KBL::TString<char>* errorText);
// After a successful save: the .$$$ file goes.
bool deleteOldBackup(const PathString& path, PathString* errorPath, KBL::TString<char>* errorText);

// The texts of the rotation's failures.
extern const char kBackupNotWritable[];   // 書き込みに失敗しました
extern const char kBackupDeleteFailed[];  // ファイルを削除する際にエラーが発生しました
extern const char kBackupToDollarFailed[]; // ファイルを拡張子.$$$のファイル名に変更する際にエラーが発生しました
extern const char kBackupToBakFailed[];   // ファイルを拡張子.bakのファイル名に変更する際にエラーが発生しました

#endif
