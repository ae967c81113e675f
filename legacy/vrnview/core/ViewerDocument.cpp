/*
 * Turns a braille file into the two texts the viewer shows, and records where each line and page
 * begins in them. A table of extensions links a viewer type to the reader that can load it and to
 * its label. Loading takes the page layout from the header, then reads line by line, noting the
 * current text lengths in the tables before it appends the line to both texts. The description is
 * built from the values that loading left behind, so it describes a file only after a successful
 * load.
 */
#include "legacy/vrnview/core/ViewerDocument.h"

#include "legacy/brfiles/BrailleFileReader.h"
#include "legacy/brfiles/JobSettings.h"
#include "legacy/brfiles/KanaTables.h"

#include <cstdio>

namespace legacy {

namespace {

// One supported extension. The viewer type and the reader type are separate numbers because two
// extensions can share a reader.
struct TypeRow {
    const char* extension;
    int viewer;
    int reader; // the legacy reader's type; 0 none
    const char* label;
};

// The .dyx row has a label but no reader, so its type is recognised and load still refuses it. The
// .ld row uses the LD2 reader, since such a file is converted before it gets here; only its label
// differs from .ble.
const TypeRow kTypes[] = {
    {".brl", ViewBrl, StandardBraille, "\x95\x57\x8f\x80\x93\x5f\x8e\x9a"},
    {".bse", ViewBse, BaseFile, "\x82\x61\x82\x60\x82\x72\x82\x64"},
    {".dyx", ViewDyx, 0, "\x82\x63\x82\x78\x82\x77"},
    {".ble", ViewBle, Ld2File, "\xd9\xd0\xc4\xde\xaf\xc4\x82\x51"},
    {".nab", ViewNab, NabccFile, "\xba\xb0\xc0\xb8\xdd"},
    {".bet", ViewBet, BetFile, "\x82\x61\x82\x64"},
    {".bes", ViewBes, BesFile, "\x82\x61\x82\x64\x82\x72"},
    {".ld", ViewLd, Ld2File, "\xd9\xd0\xc4\xde\xaf\xc4\x82\x52"},
};

const TypeRow* rowOf(int type) {
    for (const auto& r : kTypes)
        if (r.viewer == type)
            return &r;
    return nullptr;
}

// Only the first string is folded, so the second must be in lower case already. The final length
// check refuses a longer extension such as \".brlx\".
bool sameNoCase(const std::string& a, const char* b) {
    size_t n = 0;
    for (; b[n]; ++n) {
        if (n >= a.size())
            return false;
        char c = a[n];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != b[n])
            return false;
    }
    return n == a.size();
}

std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == '\f'))
        line.pop_back();
    return line;
}

} // namespace

int viewerTypeForName(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: in \"a.b/c\" the dot is at 1 and the
    // slash at 3, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return 0;
    std::string ext = path.substr(dot);
    for (const auto& r : kTypes)
        if (sameNoCase(ext, r.extension))
            return r.viewer;
    return 0;
}

std::string viewerTypeLabel(int type) {
    const TypeRow* r = rowOf(type);
    return r ? r->label : std::string();
}

bool ViewerDocument::load(const std::string& path, int viewerType, bool brailleFontFound, bool englishMode) {
    braille.clear();
    kana.clear();
    const TypeRow* row = rowOf(viewerType);
    if (!row || !row->reader)
        return false;
    BrailleFileHeader header;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // The header is read first, through a handle of its own, because the reader needs the lines
    // per page to open the file.
    bool headerRead = readHeader(f, row->reader, &header);
    std::fclose(f);
    if (!headerRead)
        return false;
    BrailleFileReader reader;
    if (!reader.open(path, row->reader, header.linesPerPage))
        return false;
    type = row->reader;
    labelType = viewerType;
    bool text = type == StandardBraille;
    chars = header.charsPerLine;
    lines = header.linesPerPage;
    // Standard braille has no page count; passing 0 makes the tables take their fixed line bound.
    pageCount = text ? 0 : header.pages;
    table.reset(pageCount, lines);
    BackTranslator back(TableVariant::Viewer);
    back.setEnglishMode(englishMode, 2);
    std::string line;
    int lineInPage = 0;
    int end = BrailleFileReader::End;
    while ((end = reader.readLine(&line)) != BrailleFileReader::End) {
        // In standard braille text each line opens a page entry with an empty title. In the other
        // types only the first line of a page does, and that line becomes the title.
        bool pageStart = text || lineInPage == 0;
        if (pageStart && !table.startPage(table.lines(), text ? std::string() : line))
            break;
        // This must come before the appends, as the present lengths are the offsets where the line
        // will begin. After \"AB\\r\\n\" the next braille offset is 4.
        if (!table.addLine(braille.size(), kana.size()))
            break;
        std::string cells = withoutLineEnd(line);
        braille += (brailleFontFound ? cells : brailleFontCells(cells)) + "\r\n";
        std::string reading = cells;
        back.brailleToKana(&reading);
        kana += halfWidthToHiragana(reading) + "\r\n";
        ++lineInPage;
        // A page ends at the reader's page end or once it holds the header's number of lines,
        // whichever comes first.
        if (end == BrailleFileReader::PageEnd || (!text && lineInPage >= lines))
            lineInPage = 0;
    }
    // For text the line count is known only now, and description shows it.
    if (text)
        lines = static_cast<int>(table.lines());
    return true;
}

std::string ViewerDocument::description() const {
    char buffer[128];
    std::string label = viewerTypeLabel(labelType);
    if (type == StandardBraille)
        std::snprintf(buffer, sizeof buffer, "%s %d\x8d\x73", label.c_str(), lines);
    else
        std::snprintf(buffer, sizeof buffer, "%s %d\xcf\xbd %d\x8d\x73 %d\xcd\xdf\xb0\xbc\xde", label.c_str(), chars,
                      lines, pageCount);
    return buffer;
}

} // namespace legacy
