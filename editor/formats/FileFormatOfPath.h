#ifndef EDITOR_FORMATS_FILEFORMATOFPATH_H
#define EDITOR_FORMATS_FILEFORMATOFPATH_H

#include "editor/model/files/FileFormat.h"
#include "editor/model/files/PathString.h"

// The format id of a file name by its extension (vrf3 0 ... sbtif 14, htm
// and html 12), compared without regard to ASCII case; 16 for any other.
int formatIdOfPath(const PathString& path);
// The category of a format id; 5 outside 0 to 16.
int categoryOfFormat(int id);

#endif
