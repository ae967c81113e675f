#ifndef TOOLS_USERDIC_COMPILER_ORGLINEREADER_H
#define TOOLS_USERDIC_COMPILER_ORGLINEREADER_H

#include <cstddef>
#include <cstdio>

// The reader and checker of user dictionary source lines, shared by the
// compiler and the dictionary managers. A source line is Shift-JIS: the
// written form (at most 24 bytes), a blank, the reading (at most 32 bytes),
// a blank and further fields.
namespace userdic {

// A source file read in large pieces. A CR LF pair reads as one line feed,
// as a text-mode stream gives it on Windows, so that a source reads the
// same wherever it is compiled. The file stays the caller's.
class OrgSource {
public:
    explicit OrgSource(std::FILE* file) : file(file), pos(0), len(0), ended(false) {}
    OrgSource(const OrgSource&) = delete;
    OrgSource& operator=(const OrgSource&) = delete;

    // Up to size - 1 bytes, ending after the first line feed; the text is
    // zero-terminated. Answers the number of bytes, 0 at the end.
    int readPiece(char* out, int size);

private:
    bool fill();

    std::FILE* file;
    std::size_t pos, len;
    bool ended;
    char buffer[65536];
};

// Reads the next accepted line into `line` (normalised, ending in a line
// feed, zero-terminated) and answers 0; -1 at the end of the source. Every
// line is counted in `lineCounter`; each rejected one is skipped with a
// numbered message on `messages` when there is such a stream.
int readOrgLine(std::FILE* messages, char* line, int size, int* lineCounter, OrgSource& source);

// In place: a full-width space or a tab becomes one blank, and the control
// bytes 1-8, 11, 12, 14 and 15 go.
void normalizeOrgLine(char* line);

// 0x81-0x9F and 0xE0-0xFE begin a two-byte character.
inline bool isOrgLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE); }

} // namespace userdic

#endif
