/*
 * Cuts one input line of braille ASCII into pieces that fit a given width, and settles the
 * foreign-passage marks between two neighbouring lines. layoutLine holds the paragraph end as a CR
 * on its working line, takes pieces off the front until the rest fits, and asks breakPosition only
 * when the character at the width is no blank, paragraph end or form feed. resolveForeignMarks
 * works on two lines at a time and changes both. The functions keep no state between calls.
 */
#include "editor/formats/ConverterLineLayout.h"

namespace {

const char kMark = '\r';
const char kForeignStart = 0x1C;
const char kForeignEnd = 0x1D;

// Counts bytes, not characters: a double-byte space counts as two, and only if both bytes lie
// below the limit.
size_t leadingBlanks(const std::string& line, size_t limit) {
    size_t i = 0;
    while (i < limit) {
        if (line[i] == ' ' || line[i] == '\t')
            ++i;
        else if (i + 1 < limit && static_cast<unsigned char>(line[i]) == 0x81 && line[i + 1] == 0x40)
            i += 2; // the double-byte space
        else
            break;
    }
    return i;
}

std::string withEnd(const std::string& text, bool paragraphEnd) { return text + (paragraphEnd ? "\r\n" : "\n"); }

} // namespace

size_t breakPosition(const std::string& line, size_t cells) {
    size_t limit = cells < line.size() ? cells : line.size();
    size_t lead = leadingBlanks(line, limit);
    for (size_t i = limit; i > lead; --i)
        if (line[i - 1] == ' ')
            return i;
    for (size_t i = limit; i > 0; --i) {
        size_t at = i - 1;
        // Position 0 would give an empty piece and layoutLine would never advance; position `lead`
        // would leave a line of blanks only.
        if ((line[at] == '#' || line[at] == '7') && at != 0 && at != lead)
            return at;
    }
    return cells;
}

std::vector<std::string> layoutLine(const std::string& input, size_t cells) {
    std::vector<std::string> out;
    if (cells == 0)
        return out;
    // The paragraph-end mark stays as a CR at the end of the working line.
    std::string line;
    size_t cr = input.find('\r');
    if (cr != std::string::npos) {
        line = input.substr(0, cr) + kMark;
    } else {
        line = input.substr(0, input.find('\n'));
    }
    // An empty line becomes a paragraph of two blanks, even if the input had no paragraph end.
    if (line.empty() || line == std::string(1, kMark))
        line = std::string("  ") + kMark;
    bool emptyRest = false;
    while (line.size() > cells) {
        char at = line[cells];
        if (at == ' ') {
            size_t end = line.find_first_not_of(' ', cells);
            if (end == std::string::npos)
                end = line.size();
            // Only blanks remain before the paragraph end, so this piece ends the paragraph.
            if (end + 1 == line.size() && line[end] == kMark) {
                out.push_back(withEnd(line.substr(0, cells), true));
                line.clear();
                break;
            }
            // The blanks past the last column carry nothing.
            out.push_back(withEnd(line.substr(0, cells), false));
            line.erase(0, end);
            // At width 4, "ABCD  " without a CR leaves nothing after the blanks; the flag adds an
            // empty continuation line after the loop.
            emptyRest = line.empty();
        } else if (at == kMark) {
            out.push_back(withEnd(line.substr(0, cells), true));
            line.clear();
            break;
        } else if (at == '\f') {
            out.push_back(line.substr(0, cells) + "\f\r\n");
            line.clear();
            break;
        } else {
            size_t split = breakPosition(line, cells);
            out.push_back(withEnd(line.substr(0, split), false));
            line.erase(0, split);
        }
    }
    if (!line.empty()) {
        bool ends = line.back() == kMark;
        if (ends)
            line.pop_back();
        out.push_back(withEnd(line, ends));
    } else if (emptyRest) {
        out.push_back("\n");
    }
    return out;
}

void resolveForeignMarks(std::string* pending, std::string* next) {
    // Looks past blanks and line ends for the last real character; only an end mark there, met by
    // a start mark at the head of next, cancels the pair.
    size_t end = pending->find_last_not_of(" \r\n\f");
    size_t first = next->find_first_not_of(' ');
    if (end != std::string::npos && (*pending)[end] == kForeignEnd && first != std::string::npos &&
        (*next)[first] == kForeignStart) {
        pending->erase(end, 1);
        next->erase(first, 1);
    }
    std::string out;
    for (size_t i = 0; i < pending->size(); ++i) {
        char c = (*pending)[i];
        if (c == kForeignStart) {
            out += '8';
            // Each replaced mark takes one inner blank with it: start, " AB ", end becomes "8AB0".
            if (i + 1 < pending->size() && (*pending)[i + 1] == ' ')
                ++i;
        } else if (c == kForeignEnd) {
            if (!out.empty() && out.back() == ' ')
                out.pop_back();
            out += '0';
        } else {
            out += c;
        }
    }
    *pending = out;
}
