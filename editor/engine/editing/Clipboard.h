#ifndef EDITOR_ENGINE_EDITING_CLIPBOARD_H
#define EDITOR_ENGINE_EDITING_CLIPBOARD_H

#include <string>

// The clipboard shared with other programs: on Windows the system
// clipboard, natively one in-memory clipboard of the process. A block is
// the raw bytes of one format, as long as its owner made it; what ends the
// text inside it is for the reader to decide.
namespace Clipboard {

// The standard text format every program understands.
const unsigned kTextFormat = 1;

struct Block {
    unsigned format;
    std::string bytes;
};

// The format registered under a name (the same name gives the same
// format); 0 when it cannot be registered.
unsigned registerFormat(const char* name);

bool hasFormat(unsigned format);

// Replaces the whole clipboard with the blocks. False, with the clipboard
// untouched, when memory for a block cannot be had or the clipboard cannot
// be opened.
bool write(const Block* blocks, unsigned count);

// The whole block of a format; false when the clipboard holds none.
bool read(unsigned format, std::string* bytes);

} // namespace Clipboard

#endif
