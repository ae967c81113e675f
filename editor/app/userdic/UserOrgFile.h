#ifndef EDITOR_APP_USERDIC_USERORGFILE_H
#define EDITOR_APP_USERDIC_USERORGFILE_H

#include "editor/app/userdic/UserDicRecord.h"
#include "editor/model/files/PathString.h"

#include <vector>

// The dictionary source "user.org": Shift-JIS, one entry a line (word,
// blank, reading, blank, part-of-speech code), CR LF line ends.
namespace userdic {

class UserDicList;

// The lines the source reader takes at most, with the line feed.
const int kOrgReadBuffer = 500;

// The records of the source at `path`, in file order: every accepted line,
// until 65,535 records. A missing file gives none; false only when the
// file is there and cannot be opened.
bool readUserOrg(const PathString& path, std::vector<UserDicRecord>* records);

// Writes the list in its order to `path` through a new file in the same
// folder that then takes the old one's place in one step, so that a
// failure leaves the old source whole. The old source is first copied to
// `backup`. False when the new source could not be written.
bool writeUserOrg(const UserDicList& list, const PathString& path, const PathString& backup);

} // namespace userdic

#endif
