#ifndef EDITOR_TESTSUPPORT_TEMPFOLDEROVERRIDE_H
#define EDITOR_TESTSUPPORT_TEMPFOLDEROVERRIDE_H

#include "editor/model/files/PathString.h"

// Points the system's temporary folder of this process at `folder`, so
// that a test sees and removes what the code under test leaves there, and
// back at the one the process started with.
void setTempFolderForTest(const PathString& folder);
void resetTempFolderForTest();

#endif
