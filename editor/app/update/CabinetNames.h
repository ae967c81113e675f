#ifndef EDITOR_APP_UPDATE_CABINETNAMES_H
#define EDITOR_APP_UPDATE_CABINETNAMES_H

#include "editor/model/files/PathString.h"

#include <string>

// Where the files of an update cabinet may go. A cabinet stores each file
// under a relative name, but nothing in the format stops a name from
// climbing out of the folder it is unpacked into ("..\x"), naming another
// drive ("C:\x"), a share ("\\host\x"), the root ("\x") or an alternate
// data stream ("a:b"); such a name must never reach the file system.

// The stored name as UTF-16: UTF-8 when the cabinet marks it so (the
// attribute bit 0x80), else Shift-JIS (code page 932). False when the bytes
// are not text of that encoding.
bool decodeCabinetName(const char* name, unsigned attributes, std::u16string* out);

// True for a relative name whose parts, split at backslashes and slashes,
// are none of them empty, "." or ".." or a device name (CON, NUL, COM1 ...,
// with or without extension), and which holds no ":" and no control
// character.
bool isSafeCabinetName(const std::u16string& name);

// The destination folder (with or without its trailing backslash) and the
// stored name joined by one backslash, slashes turned into backslashes;
// false, leaving *out alone, for a name that isSafeCabinetName refuses.
bool cabinetTargetPath(const PathString& destination, const std::u16string& name, PathString* out);

// True when `path` lies inside `folder`, both full paths as the system
// resolves them: the folder's text, then a backslash, then at least one more
// unit, compared without regard to the case of ASCII letters.
bool isInsideFolder(const PathString& folder, const PathString& path);

// Of the attributes stored in a cabinet only read-only (0x01), hidden (0x02)
// and archive (0x20) are set on an unpacked file; the others (system,
// folder, the name-encoding bit, executable and whatever else the bits may
// hold) are dropped. A result of 0 is given as normal (0x80), the value the
// system wants for "none".
unsigned keptCabinetAttributes(unsigned stored);

#endif
