#ifndef EDITOR_TESTSUPPORT_TEMPFOLDER_H
#define EDITOR_TESTSUPPORT_TEMPFOLDER_H

#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"

// A fresh folder of a test's own in the temporary folder, named
// "<reserved name> dir" (with a blank, as users' folders have). The empty
// file of the reserved name holds the name while the test runs: test
// programs running side by side take their names from the same sequence,
// and a name given back early could hand one folder to two of them.
struct TempFolder {
    PathString reservation;
    PathString folder;

    bool make(const unsigned short* extension) {
        PathString temp;
        if (!getTempFolder(&temp) || !makeTempFileNameIn(temp, &reservation, extension))
            return false;
        static const unsigned short kSuffix[] = {' ', 'd', 'i', 'r', 0};
        folder.assign(reservation);
        folder.append(kSuffix);
        return FileSystem::createDirectory(folder);
    }

    void remove() {
        removeDirectoryTree(folder);
        deleteFile(reservation);
    }
};

#endif
