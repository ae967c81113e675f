#include "tools/userdic/compiler/DicBlockPacker.h"

#include "tools/userdic/compiler/DicEntry.h"

#include <cstring>
#include <memory>

namespace userdic {

namespace {

void putU16(char* at, unsigned value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>((value >> 8) & 0xFF);
}

} // namespace

DicBlockPacker::DicBlockPacker(std::FILE* result)
    : result(result), failed(false), committed(0), pendingLength(0), pendingKey(0), indexCount(0) {}

int DicBlockPacker::writeDicBlock(const char* bytes, unsigned length, const IndexEntry* entries, unsigned count,
                                  bool closing) {
    unsigned base = kBlockHeadSize + kIndexEntrySize * count;
    if (base + length > kBlockSize)
        return 1; // the packing never asks this; nothing is written past the block
    std::memset(block, 0, sizeof block);
    unsigned first = count != 0 ? entries[0].key : 0;
    // A closing entry is no group: the last group is the one before it.
    unsigned last = closing ? (count >= 2 ? entries[count - 2].key : 0) : (count != 0 ? entries[count - 1].key : 0);
    putU16(block, first);
    putU16(block + 2, last);
    putU16(block + 4, base + length - 1);
    for (unsigned i = 0; i < count; ++i) {
        putU16(block + kBlockHeadSize + kIndexEntrySize * i, entries[i].key);
        putU16(block + kBlockHeadSize + kIndexEntrySize * i + 2, entries[i].offset + base);
    }
    std::memcpy(block + base, bytes, length);
    return std::fwrite(block, 1, sizeof block, result) == sizeof block ? 0 : 1;
}

void DicBlockPacker::appendPending(const char* entry, unsigned length) {
    std::memcpy(data + committed + pendingLength, entry, length);
    pendingLength += length;
}

void DicBlockPacker::startBlockWith(unsigned key, const char* entry, unsigned length) {
    committed = 0;
    pendingLength = 0;
    index[0] = IndexEntry{key, 0};
    indexCount = 1;
    pendingKey = key;
    appendPending(entry, length);
}

// The pending group has outgrown a block: the block goes out as it stands,
// the group's entries so far as a block of their own (or as the block, when
// it holds nothing else).
void DicBlockPacker::splitPendingGroup() {
    if (indexCount == 1 && committed == 0) {
        failed = writeDicBlock(data, pendingLength, index, 1, false) != 0;
    } else {
        IndexEntry alone{pendingKey, 0};
        failed = writeDicBlock(data, committed, index, indexCount - 1, false) != 0 ||
                 writeDicBlock(data + committed, pendingLength, &alone, 1, false) != 0;
    }
    committed = 0;
    pendingLength = 0;
    indexCount = 0;
    pendingKey = 0;
}

void DicBlockPacker::addEntry(unsigned key, const char* entry, unsigned length) {
    if (key == pendingKey) {
        if (pendingLength + length < kGroupRoom) {
            appendPending(entry, length);
            return;
        }
        bool exact = pendingLength + length == kGroupRoom;
        if (exact)
            appendPending(entry, length);
        splitPendingGroup();
        if (!exact && !failed)
            startBlockWith(key, entry, length);
        return;
    }
    unsigned size = blockSizeWithPending();
    if (size > kBlockSize) {
        // The block goes without the pending group, which moves to the
        // front of the next one.
        failed = writeDicBlock(data, committed, index, indexCount - 1, false) != 0;
        std::memmove(data, data + committed, pendingLength);
        index[0] = IndexEntry{pendingKey, 0};
        indexCount = 1;
        committed = pendingLength;
        pendingLength = 0;
    } else if (size == kBlockSize || indexCount == kMaxIndexEntries) {
        // Full, by its bytes or by its index: the block goes with the
        // pending group, and the new group opens the next one.
        committed += pendingLength;
        pendingLength = 0;
        failed = writeDicBlock(data, committed, index, indexCount, false) != 0;
        startBlockWith(key, entry, length);
        return;
    } else {
        committed += pendingLength;
        pendingLength = 0;
    }
    index[indexCount++] = IndexEntry{key, committed};
    pendingKey = key;
    appendPending(entry, length);
}

bool DicBlockPacker::addLine(char* line) {
    if (failed)
        return false;
    // An entry larger than a block could never be stored; the line reader
    // lets none through.
    if (maxEntrySize(static_cast<unsigned>(std::strlen(line))) > kGroupRoom)
        return true;
    char entry[kGroupRoom];
    unsigned key = 0;
    unsigned n = encodeOrgLine(line, entry, &key);
    // Key 0 stands for "no group" and closes an index.
    if (key != 0)
        addEntry(key, entry, n);
    return !failed;
}

bool DicBlockPacker::finish() {
    if (failed)
        return false;
    unsigned size = blockSizeWithPending();
    if (size > kBlockSize) {
        IndexEntry alone{pendingKey, 0};
        failed = writeDicBlock(data, committed, index, indexCount - 1, false) != 0 ||
                 writeDicBlock(data + committed, pendingLength, &alone, 1, false) != 0;
    } else {
        committed += pendingLength;
        pendingLength = 0;
        // The closing entry names the end of the data, when the block has
        // room for it.
        bool closing = size + kIndexEntrySize <= kBlockSize && indexCount < kMaxIndexEntries;
        if (closing)
            index[indexCount++] = IndexEntry{0, committed};
        failed = writeDicBlock(data, committed, index, indexCount, closing) != 0;
    }
    committed = pendingLength = indexCount = pendingKey = 0;
    return !failed;
}

int packDicBlocks(std::FILE* messages, OrgSource& source, std::FILE* result) {
    // Its buffers are larger than a thread's stack should carry.
    std::unique_ptr<DicBlockPacker> packer(new DicBlockPacker(result));
    char line[kCompilerLineBuffer];
    int counter = 0;
    while (readOrgLine(messages, line, sizeof line, &counter, source) == 0)
        if (!packer->addLine(line))
            return 1;
    return packer->finish() ? 0 : 1;
}

} // namespace userdic
