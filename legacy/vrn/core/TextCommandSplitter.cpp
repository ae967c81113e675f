/*
 * Cuts a piece in two passes: the first takes repeated page-format commands out of the whole
 * piece, the second scans the remainder and stops at the first "$" with a ":" anywhere after it.
 * Both step over a double-byte character and over "$$" as pairs, so a trail byte or a doubled
 * dollar is never taken for the start of a command.
 */
#include "legacy/vrn/core/TextCommandSplitter.h"

#include "legacy/vrn/core/StatusScreen.h"

namespace legacy {

namespace {

// Only the first page-format command of a piece counts; later ones are
// dropped with their operands.
std::string dropLaterFormatCommands(const std::string& s) {
    std::string out;
    bool seen = false;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (isLeadByte(c) && i + 1 < s.size()) {
            out.append(s, i, 2);
            i += 2;
            continue;
        }
        if (c == '$' && i + 1 < s.size() && s[i + 1] == '$') {
            // Stays doubled here, because the second pass still has to tell it from a command's
            // "$".
            out += "$$";
            i += 2;
            continue;
        }
        bool format = c == '$' && (s.compare(i, 2, "$f") == 0 || s.compare(i, 3, "$@f") == 0);
        if (format) {
            size_t colon = s.find(':', i);
            if (seen && colon != std::string::npos) {
                i = colon + 1;
                continue;
            }
            seen = true;
        }
        out += s[i++];
    }
    return out;
}

} // namespace

SplitPiece splitTextCommand(const std::string& piece) {
    SplitPiece result;
    std::string s = dropLaterFormatCommands(piece);
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (isLeadByte(c) && i + 1 < s.size()) {
            result.text.append(s, i, 2);
            i += 2;
            continue;
        }
        if (c == '$') {
            if (i + 1 < s.size() && s[i + 1] == '$') {
                result.text += '$';
                i += 2;
                continue;
            }
            size_t colon = s.find(':', i + 1);
            if (colon != std::string::npos) {
                // The cut to 10 bytes leaves the rest alone: "$abcdefghijklm:x" gives "abcdefghij"
                // and "x".
                result.command = s.substr(i + 1, colon - i - 1).substr(0, 10);
                result.rest = s.substr(colon + 1);
                result.hasCommand = true;
                return result;
            }
        }
        result.text += s[i++];
    }
    return result;
}

} // namespace legacy
