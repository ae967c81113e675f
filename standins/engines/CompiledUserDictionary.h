#ifndef STANDINS_ENGINES_COMPILEDUSERDICTIONARY_H
#define STANDINS_ENGINES_COMPILEDUSERDICTIONARY_H

#include <cstdio>
#include <string>
#include <vector>

namespace standin {

// One word of the user's compiled dictionary: its written form, its reading
// in the engine's notation ("~" a word-division blank) and its class code.
struct UserWord {
    std::string written;
    std::string reading;
    char code;
};

// Reads the words of a compiled user dictionary ("user.dic"): a 69-byte
// header, then 16,384-byte blocks, each with a head (first key, last key,
// offset of its last used byte), an index of {key, offset} whose first
// offset tells its length, and the groups of entries that the index names.
// An entry is the written form less its first character (the group's key),
// the reading and the class code, each ending in a zero byte. A file that
// is not such a dictionary, or a block that does not hold together, gives
// no words from that block on; nothing is read outside the file.
std::vector<UserWord> readCompiledUserDictionary(std::FILE* f);

} // namespace standin

#endif
