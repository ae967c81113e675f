/*
 * Makes a new folder by trying names in a fixed order until one is free, and recognises names of
 * that same form. Both directions use the same first letters and extension, so a change to the
 * naming must keep the loops and the check in step.
 */
#include "editor/app/update/UpdateImageFolder.h"

#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"

namespace {

// The four letters run from these up to Z, the last fastest.
const char kFirstLetters[4] = {'T', 'E', 'M', 'P'};
const char kExtension[] = ".dir";

} // namespace

bool makeImageFolderIn(const PathString& parent, PathString* folder) {
    char letters[4];
    // Each inner letter restarts at its own first letter, not at A: after TEMZ0999.dir comes
    // TENP0000.dir. The number runs fastest of all.
    for (letters[0] = kFirstLetters[0]; letters[0] <= 'Z'; ++letters[0])
        for (letters[1] = kFirstLetters[1]; letters[1] <= 'Z'; ++letters[1])
            for (letters[2] = kFirstLetters[2]; letters[2] <= 'Z'; ++letters[2])
                for (letters[3] = kFirstLetters[3]; letters[3] <= 'Z'; ++letters[3])
                    for (unsigned number = 0; number < 1000; ++number) {
                        // Twelve characters are used and the thirteenth stays zero. Number 42
                        // gives the digits 0, 0, 4 and 2, the first of them fixed because numbers
                        // end at 999.
                        char name[13] = {letters[0], letters[1], letters[2], letters[3], '0',
                                         static_cast<char>('0' + number / 100),
                                         static_cast<char>('0' + number / 10 % 10),
                                         static_cast<char>('0' + number % 10)};
                        for (unsigned i = 0; i < 4; ++i)
                            name[8 + i] = kExtension[i];
                        PathString path(parent);
                        path.append(static_cast<unsigned short>('\\'));
                        for (unsigned i = 0; i < 12; ++i)
                            path.append(static_cast<unsigned short>(name[i]));
                        // A taken name is passed over whether it is a file or a folder, so an
                        // existing folder is not reused.
                        if (FileSystem::status(path).exists)
                            continue;
                        if (FileSystem::createDirectory(path)) {
                            folder->assign(path);
                            return true;
                        }
                        // Another program may have taken the name meanwhile;
                        // anything else is a folder we cannot write to.
                        if (!FileSystem::status(path).exists)
                            return false;
                    }
    return false;
}

bool makeImageFolder(PathString* folder) {
    PathString temp;
    return getTempFolder(&temp) && makeImageFolderIn(temp, folder);
}

bool isImageFolderName(const char* name, unsigned length) {
    if (length != 12)
        return false;
    // Each letter has its own lower bound, as in the loops: "TEMA0000.dir" is refused because A
    // comes before P, and lower-case letters lie beyond Z.
    for (unsigned i = 0; i < 4; ++i)
        if (name[i] < kFirstLetters[i] || name[i] > 'Z')
            return false;
    if (name[4] != '0')
        return false;
    for (unsigned i = 5; i < 8; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    for (unsigned i = 0; i < 4; ++i)
        if (name[8 + i] != kExtension[i])
            return false;
    return true;
}
