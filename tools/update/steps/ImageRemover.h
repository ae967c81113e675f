#ifndef TOOLS_UPDATE_STEPS_IMAGEREMOVER_H
#define TOOLS_UPDATE_STEPS_IMAGEREMOVER_H

#include <string>
#include <vector>

// The last step of an online update: deletes the image folder that the
// editor downloaded and unpacked the update into, and tells the user that
// the update is complete. It takes narrow (Shift-JIS) paths, as the
// installation step passes them through its command line.
//
// It deletes nothing but a folder of the editor's own image-folder form
// right in the user's temporary folder, and never goes through a reparse
// point (a junction or a link), so that a command line or a link placed in
// the folder cannot make it delete anything else.

// The file system as the remover sees it. Paths are Windows-shaped, with
// backslashes.
class ImageFolderFs {
public:
    struct Entry {
        std::string name;
        bool directory;
        bool reparsePoint;
    };
    virtual ~ImageFolderFs() {}
    // The entries of a folder except "." and ".."; false when it cannot be
    // listed.
    virtual bool list(const std::string& folder, std::vector<Entry>* entries) = 0;
    virtual bool deleteFile(const std::string& path) = 0;
    // Removes an empty folder, or the reparse point itself without touching
    // what it points to.
    virtual bool removeDirectory(const std::string& path) = 0;
    // False when nothing of that name exists.
    virtual bool attributes(const std::string& path, bool* directory, bool* reparsePoint) = 0;
    // The user's temporary folder, without a trailing backslash.
    virtual bool tempFolder(std::string* folder) = 0;
    // The full path as the system resolves the text, without following links.
    virtual bool fullPath(const std::string& path, std::string* full) = 0;
    virtual void sleep(unsigned milliseconds) = 0;
};

// The program's file system.
ImageFolderFs& systemImageFolderFs();

// The argument text of a command line: what follows the program's name
// (quoted or not) and the blanks after it.
std::string argumentTextOf(const std::string& commandLine);

// The folder in double quotes at the start of the argument text; whatever
// follows the closing quote is ignored. False when the text does not begin
// with a quote or no closing quote follows.
bool readFolderArgument(const std::string& argumentText, std::string* folder);

// True for a folder (a trailing backslash allowed) that is an image folder:
// named TEMP0000.dir and so on, right in the temporary folder, itself a
// folder and no reparse point.
bool isImageFolder(const std::string& folder, ImageFolderFs& fs);

// Deletes the folder with everything in it, reporting each file and folder
// that cannot be deleted in a message box and going on with the others;
// false when anything is left. A reparse point inside is removed as an
// entry, never entered.
bool removeFolderTree(const std::string& folder, ImageFolderFs& fs);

// The whole program: 0 after the final message, -1 on an argument error
// (a missing or malformed argument, or a folder that is no image folder).
int runImageRemover(const std::string& argumentText, ImageFolderFs& fs, unsigned waitMilliseconds);

#endif
