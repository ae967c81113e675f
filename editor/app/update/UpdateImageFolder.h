#ifndef EDITOR_APP_UPDATE_UPDATEIMAGEFOLDER_H
#define EDITOR_APP_UPDATE_UPDATEIMAGEFOLDER_H

#include "editor/model/files/PathString.h"

// The folder an update is downloaded and unpacked into: a new folder right
// in the user's temporary folder, named by the editor's temporary-name rule
// with the extension "dir" (four letters counted up from "TEMP", then 0000
// to 0999: TEMP0000.dir, TEMP0001.dir ...). The installation step's image
// remover deletes only folders of this form in that place.

// Creates the first free folder of that form in `parent` (without its
// trailing backslash) and gives its path; false when none can be made.
bool makeImageFolderIn(const PathString& parent, PathString* folder);
// The same in the user's temporary folder.
bool makeImageFolder(PathString* folder);

// True for a folder name of exactly that form.
bool isImageFolderName(const char* name, unsigned length);

#endif
