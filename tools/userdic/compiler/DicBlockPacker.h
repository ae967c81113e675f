#ifndef TOOLS_USERDIC_COMPILER_DICBLOCKPACKER_H
#define TOOLS_USERDIC_COMPILER_DICBLOCKPACKER_H

#include "tools/userdic/compiler/DicFormat.h"
#include "tools/userdic/compiler/OrgLineReader.h"

#include <cstdio>

namespace userdic {

// Packs the entries of the source lines, in their order, into blocks. A run
// of lines with the same key is a group; a group stays in one block unless
// it is too large for any, and a block is written as soon as the next group
// would not fit beside what it holds.
class DicBlockPacker {
public:
    explicit DicBlockPacker(std::FILE* result);
    DicBlockPacker(const DicBlockPacker&) = delete;
    DicBlockPacker& operator=(const DicBlockPacker&) = delete;

    // Splits and encodes an accepted line (which may change in place) and
    // packs its entry. False once a block could not be written; nothing more is
    // written after that.
    bool addLine(char* line);
    // Writes what is left, closing the last block's index. False when a
    // block could not be written.
    bool finish();

private:
    struct IndexEntry {
        unsigned key;
        unsigned offset; // from the start of the block's entry data
    };

    void addEntry(unsigned key, const char* entry, unsigned length);
    void startBlockWith(unsigned key, const char* entry, unsigned length);
    void appendPending(const char* entry, unsigned length);
    void splitPendingGroup();
    unsigned blockSizeWithPending() const {
        return kBlockHeadSize + kIndexEntrySize * indexCount + committed + pendingLength;
    }
    // Gives 0, or 1 on a write error, as the block writer always has.
    int writeDicBlock(const char* data, unsigned length, const IndexEntry* entries, unsigned count, bool closing);

    std::FILE* result;
    bool failed;
    // The block's committed entry data followed by the group in progress:
    // a block's worth of each, and a group moved in front of a new block.
    char data[3 * kBlockSize];
    unsigned committed;     // bytes of data that belong to the block's groups
    unsigned pendingLength; // bytes after them that belong to the pending group
    unsigned pendingKey;    // 0 while no group is pending
    // The block's index; the last entry is the pending group's while one is
    // pending. Never more than kMaxIndexEntries.
    IndexEntry index[kMaxIndexEntries];
    unsigned indexCount;
    char block[kBlockSize];
};

// Reads every accepted line of the source and packs it into the result;
// answers 0, or 1 when a block could not be written.
int packDicBlocks(std::FILE* messages, OrgSource& source, std::FILE* result);

} // namespace userdic

#endif
