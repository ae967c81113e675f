#ifndef EDITOR_FORMATS_IMPORTERROR_H
#define EDITOR_FORMATS_IMPORTERROR_H

#include "editor/model/files/PathString.h"

// Raising the user's errors of the readers and writers: a new ErrorMsg on
// the heap, thrown as a pointer; the catcher shows and deletes it. The
// texts are Shift-JIS; a path goes in as UTF-16 so that names outside code
// page 932 survive in the message.
[[noreturn]] void raiseImportError(unsigned code, const char* text);
// `format` holds one "%s" for the path.
[[noreturn]] void raiseImportError(unsigned code, const char* format, const PathString& path);

#endif
