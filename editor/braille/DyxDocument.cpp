/*
 * Builds a .dyx text in memory and writes it out in one go. The constructor sizes the three
 * sections, callers fill the lines and fields, and toBytes then emits the "#" settings followed by
 * each enabled section between its "@" markers. The field values are read only at that point, so
 * they can change until then.
 */
#include "editor/braille/DyxDocument.h"

#include "editor/braille/FileBytes.h"


namespace {

// Indexed by DyxLine::Kind, so the letters must keep the order of the enum.
const char kKindLetters[DyxLine::KindCount + 1] = "TPRCft1234xyz-i";

const char* const kModeNames[8] = {"BR_J_E1", "BR_J_E2", "BR_J_COM", "BR_J_NAB",
                                   "BR_E1_J", "BR_E2_J", "BR_COM_J", "BR_NAB_J"};

// Paragraph style types 0-15 to line kinds.
const int kKindOfStyle[16] = {6, 7, 8, 9, 10, 11, 12, 5, 2, 2, 13, 14, 2, 0, 4, 2};

void putLine(std::string* out, const std::string& line) {
    *out += line;
    *out += "\r\n";
}

std::string yesNo(bool value) { return value ? "yes" : "no"; }

} // namespace

const char* dyxModeName(int mode) { return mode >= 1 && mode <= 8 ? kModeNames[mode - 1] : nullptr; }

// A type outside 0-15 leaves the kind as it was. Type 0 gives kind 6, written as '1'.
void DyxLine::setKindFromStyle(int styleType) {
    if (styleType >= 0 && styleType < 16)
        kind = kKindOfStyle[styleType];
}

char DyxLine::letter(int kind) { return kind >= 0 && kind < KindCount ? kKindLetters[kind] : 'R'; }

DyxDocument::DyxDocument(int linesPerPage, int pageCount)
    : version("1.0"), mode(2), cellsPerLine(0), linesPerPage(linesPerPage > 0 ? linesPerPage : 0),
      pageCount(pageCount > 0 ? pageCount : 0), header(false), pageNumbers(false), firstPageNumber(1),
      hasTenji(true), hasText(true), hasKana(true), extended(false) {
    // The parameters hide the members of the same name; "this" picks the members, where negative
    // counts have already become 0.
    size_t lines = static_cast<size_t>(this->linesPerPage) * static_cast<size_t>(this->pageCount);
    braille.resize(lines);
    text.resize(lines);
    kana.resize(lines);
}

bool DyxDocument::toBytes(std::string* out) const {
    // Cleared before the mode check, so a refused document leaves an empty string.
    out->clear();
    const char* modeName = dyxModeName(mode);
    if (modeName == nullptr)
        return false;
    putLine(out, std::string(extended ? "#dyxx" : "#dyx") + ":" + version);
    putLine(out, std::string("#mode:") + modeName);
    putLine(out, "#char/line:" + std::to_string(cellsPerLine));
    putLine(out, "#line/page:" + std::to_string(linesPerPage));
    putLine(out, "#header:" + yesNo(header));
    putLine(out, "#pageno:" + yesNo(pageNumbers));
    putLine(out, "#firstpageno:" + std::to_string(firstPageNumber));
    putLine(out, "#hastenji:" + yesNo(hasTenji));
    putLine(out, "#hastext:" + yesNo(hasText));
    putLine(out, "#haskana:" + yesNo(hasKana));
    struct Section { bool on; const char* open; const char* close; const std::vector<DyxLine>* lines; };
    const Section sections[] = {
        {hasTenji, "@tenji", "@endtenji", &braille},
        {hasText, "@text", "@endtext", &text},
        {hasKana, "@kana", "@endkana", &kana},
    };
    for (const Section& s : sections) {
        if (!s.on)
            continue;
        putLine(out, s.open);
        // Unfilled slots are written too, as a bare "R", which keeps every page at its full number
        // of lines.
        for (const DyxLine& line : *s.lines)
            putLine(out, DyxLine::letter(line.kind) + line.text);
        putLine(out, s.close);
    }
    return true;
}

bool DyxDocument::write(const PathString& path) const {
    std::string bytes;
    // The bytes are built first, so an invalid mode neither creates nor empties the file.
    return toBytes(&bytes) && writeFileBytes(path, bytes) == FileBytesResult::Done;
}
