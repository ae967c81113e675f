#ifndef LEGACY_VRN_CORE_TEXTCOMMANDSPLITTER_H
#define LEGACY_VRN_CORE_TEXTCOMMANDSPLITTER_H

// A piece of text split at its first in-text command ("$name:"): the text
// before it, the command, and the rest of the line after its ":".

#include <string>

namespace legacy {

struct SplitPiece {
    std::string text;    // with "$$" written as "$"
    std::string command; // at most 10 bytes, without "$" and ":"; empty when none
    std::string rest;    // after the ":", split again when its turn comes
    bool hasCommand = false;
};

SplitPiece splitTextCommand(const std::string& piece);

} // namespace legacy

#endif
