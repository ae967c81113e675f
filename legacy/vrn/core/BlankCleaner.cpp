/*
 * Cleans a piece in two steps: the leading run is shortened in a copy, then one pass builds the
 * output from that copy. The pass takes whole runs of tabs or blanks and whole two-byte
 * characters, so a trail byte is not mistaken for a character of its own. Positions before the end
 * of the leading run escape the deletion rules.
 */
#include "legacy/vrn/core/BlankCleaner.h"

#include "legacy/vrn/core/StatusScreen.h"

namespace legacy {

namespace {

const char kFullSpace[] = "\x81\x40";

bool fullSpaceAt(const std::string& s, size_t i) { return s.compare(i, 2, kFullSpace) == 0; }

// Shortens the run of `unit` at the piece's start to at most `limit` units.
void shortenLeadingRun(std::string* s, const std::string& unit, size_t limit) {
    // At the end of the text the compare finds too few bytes, which ends the count.
    size_t count = 0;
    while (s->compare(count * unit.size(), unit.size(), unit) == 0)
        ++count;
    if (count > limit)
        s->erase(0, (count - limit) * unit.size());
}

// The characters of lead byte 0x85 that stand for ordinary ones.
std::string private85(unsigned char trail) {
    static const char* const kVoiced[] = {"\x83\x6f", "\x83\x70", "\x83\x72", "\x83\x73", "\x83\x75",
                                          "\x83\x76", "\x83\x78", "\x83\x79", "\x83\x7b", "\x83\x7c"};
    // Trail 0x40 gives 64 - 31 = 33, '!'; the next range starts at 129 - 32 = 97, 'a'.
    if (trail >= 0x40 && trail <= 0x7E)
        return std::string(1, static_cast<char>(trail - 31));
    if (trail >= 0x81 && trail <= 0x9D)
        return std::string(1, static_cast<char>(trail - 32));
    if (trail >= 0x9F && trail <= 0xDD)
        return std::string(1, static_cast<char>(trail + 2));
    if (trail >= 0xE4 && trail <= 0xF2)
        return std::string("\x83") + static_cast<char>((trail * 2 - 125) & 0xFF);
    if (trail >= 0xF3 && trail <= 0xFC)
        return kVoiced[trail - 0xF3];
    // Trails in the gaps, such as 0x7F or 0x9E, give nothing, so the character vanishes.
    return std::string();
}

} // namespace

std::string cleanBlanks(const std::string& input, bool lineStart, bool halfDeletion, bool fullDeletion) {
    std::string s = input;
    // The start of the leading run of blanks, tabs and full-width spaces,
    // which line-start mode keeps (shortened).
    size_t leading = 0;
    if (lineStart) {
        shortenLeadingRun(&s, " ", halfDeletion ? 2 : 8);
        // Only the kind of blank that comes first is shortened; in a mixed run the later kinds
        // keep their length.
        if (!s.empty() && s[0] == '\t')
            shortenLeadingRun(&s, "\t", halfDeletion ? 1 : 4);
        if (fullSpaceAt(s, 0))
            shortenLeadingRun(&s, kFullSpace, fullDeletion ? 1 : 4);
        while (leading < s.size() && (s[leading] == ' ' || s[leading] == '\t' || fullSpaceAt(s, leading)))
            leading += fullSpaceAt(s, leading) ? 2 : 1;
    }
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        bool atStart = i < leading;
        if (c == '\t') {
            size_t end = i;
            while (end < s.size() && s[end] == '\t')
                ++end;
            // A tab counts as two blanks: three tabs inside a line give six, or two with
            // half-width deletion.
            if (halfDeletion && !atStart)
                out += "  ";
            else
                out.append((end - i) * 2, ' ');
            i = end;
            continue;
        }
        if (c == ' ') {
            size_t end = i;
            while (end < s.size() && s[end] == ' ')
                ++end;
            if (!halfDeletion || atStart)
                out.append(end - i, ' ');
            else if (end >= s.size() || !isLeadByte(static_cast<unsigned char>(s[end])))
                out += ' ';
            i = end;
            continue;
        }
        // A lead byte that ends the piece has no trail and is copied below as it is.
        if (isLeadByte(c) && i + 1 < s.size()) {
            unsigned char trail = static_cast<unsigned char>(s[i + 1]);
            if (c == 0x81 && trail == 0x40) {
                if (!fullDeletion || atStart)
                    out += kFullSpace;
            } else if (c == 0x85) {
                out += private85(trail);
            } else if (c != 0x86) {
                out.append(s, i, 2);
            }
            i += 2;
            continue;
        }
        if (c < 32 && c != '\t' && c != '\f' && c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        out += s[i++];
    }
    return out;
}

} // namespace legacy
