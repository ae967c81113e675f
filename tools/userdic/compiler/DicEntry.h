#ifndef TOOLS_USERDIC_COMPILER_DICENTRY_H
#define TOOLS_USERDIC_COMPILER_DICENTRY_H

// One accepted source line turned into a dictionary entry: its fields are
// split, its first character becomes the key of its group, and the rest is
// encoded as zero-ended fields.
namespace userdic {

// Marks field ends with the byte 0x01, in place. A line that begins with a
// two-byte character is split at its blanks; any other line at the commas
// outside double quotes, where a field may be quoted with backslash escapes.
void splitOrgFields(char* line);

// The first character: a two-byte one as first * 256 + second, else its byte.
unsigned dicKeyOf(const char* line);

// The longest entry a line of `lineLength` bytes encodes into: each byte at
// most once, one blank added, and the closing zero.
inline unsigned maxEntrySize(unsigned lineLength) { return lineLength + 2; }

// Encodes a split line, less its first character, into `out` and answers
// the number of bytes: every field end becomes a zero, and a third field of
// exactly one character gets a blank before it.
unsigned encodeDicEntry(const char* line, char* out);

// Splits (in place, where the line needs it), keys and encodes an accepted
// line in one: the entry that splitOrgFields, dicKeyOf and encodeDicEntry
// make of it.
unsigned encodeOrgLine(char* line, char* out, unsigned* key);

} // namespace userdic

#endif
