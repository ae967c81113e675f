#ifndef TOOLS_USERDIC_COMPILER_DICFORMAT_H
#define TOOLS_USERDIC_COMPILER_DICFORMAT_H

// The layout of the compiled user dictionary that the translation engine
// reads: a 69-byte file header, then blocks of exactly 16,384 bytes, each a
// 6-byte head (first key, last key, offset of its last used byte), an index
// of {key, offset} pairs and the entry data; u16 values little-endian.
namespace userdic {

const unsigned kFileHeaderSize = 69;
const unsigned kFileTextSize = 67;   // the program's own text before a zero byte
const unsigned char kFileHeaderEnd = 0x1A;

const unsigned kBlockSize = 16384;
const unsigned kBlockHeadSize = 6;
const unsigned kIndexEntrySize = 4;
// A group alone in a block has this much room beside the head and its one
// index entry.
const unsigned kGroupRoom = kBlockSize - kBlockHeadSize - kIndexEntrySize;
// Index entries a block may carry. Readers size their table for this many,
// so no block is ever given more, whatever room its data would leave.
const unsigned kMaxIndexEntries = 2000;

// The longest source line the compiler takes, with its line feed.
const int kCompilerLineBuffer = 100;

} // namespace userdic

#endif
