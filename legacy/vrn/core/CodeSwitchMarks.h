#ifndef LEGACY_VRN_CORE_CODESWITCHMARKS_H
#define LEGACY_VRN_CORE_CODESWITCHMARKS_H

// The engine marks a passage in another braille code with byte 28 before
// and byte 29 after it. Before the next piece joins a held line, a passage
// that runs on into that piece is joined, and the held line's marks are
// written as the cells of its braille code.

#include <string>
#include <vector>

namespace legacy {

const char kOpeningMark = 28;
const char kClosingMark = 29;

struct BraillePiece {
    std::string braille;
    std::vector<unsigned short>* map = nullptr; // shifted by every edit; may be null
    int code = 0;
};

// Finishes `held` against the piece that follows it (next.braille may be
// empty, at the end of a pass).
void finishCodeSwitchMarks(BraillePiece* held, BraillePiece* next);

// The held line's marks in the cells of its code alone.
void rewriteCodeSwitchMarks(BraillePiece* piece);

} // namespace legacy

#endif
