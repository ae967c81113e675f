#ifndef LEGACY_VRN_CORE_BLANKCLEANER_H
#define LEGACY_VRN_CORE_BLANKCLEANER_H

// Blanks, tabs, control bytes and the word processor's private characters
// of a piece of Shift_JIS text, cleaned before translation.

#include <string>

namespace legacy {

// lineStart: the piece begins a line (else it is the rest of a line after
// an in-text command); halfDeletion and fullDeletion: the deletion of
// half-width and full-width spaces.
std::string cleanBlanks(const std::string& piece, bool lineStart, bool halfDeletion, bool fullDeletion);

} // namespace legacy

#endif
