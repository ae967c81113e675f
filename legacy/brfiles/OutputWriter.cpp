/*
 * Writes one conversion either as a file of a braille format or as the byte stream of an embosser.
 * For a file the order is writeHeader, writeFileLine line by line, finishOutput, then
 * writePageCount, which goes back into the header and so needs a sink that can overwrite. For an
 * embosser sendSetup comes first and sendEnd last; models that collect pages get their lines
 * through collectLines, and the page goes out at the next page feed or at the end.
 */
#include "legacy/brfiles/OutputWriter.h"

#include "legacy/brfiles/EmbosserModels.h"
#include "legacy/brfiles/LegacyCells.h"

#include <cstdio>

namespace legacy {

namespace {

const char kPageStart = '\xfd';
const char kLineStart = '\xfe';
const char kEnd = '\xff';
const char kIndentation = '\xf6';
const char kCellBlank = '\xa0';

std::string format(const char* pattern, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Low byte first: 300 (0x012C) becomes 0x2C 0x01.
std::string word(unsigned value) {
    std::string w;
    w += static_cast<char>(value & 0xFF);
    w += static_cast<char>((value >> 8) & 0xFF);
    return w;
}

// The page count of BET and BES: the number left-aligned from offset 31
// in four positions (BES: from offset 30 in five when it needs them).
const long kPageCountOffset = 31;

} // namespace

// Clamped so that the field stays four characters wide: 12 gives "0012", 12345 gives "9999".
std::string fourDigitField(int value) {
    if (value <= 0)
        return "0000";
    return format("%04d", value > 9999 ? 9999 : value);
}

OutputWriter::OutputWriter(const JobSettings& settings, OutputSink* sink)
    : settings(settings), sink(sink), besRecord(-1), besIndentation(0) {}

bool OutputWriter::writeText(const std::string& text) {
    if (text.empty())
        return true;
    if (!settings.lowerCaseOutput)
        return sink->write(text);
    std::string lowered = text;
    // "@" to "^" become "`" to "~"; coded LD2, BET and BES cells begin at 0x80 and pass unchanged.
    for (char& c : lowered)
        if (c >= '@' && c <= '^')
            c = static_cast<char>(c + 32);
    return sink->write(lowered);
}

bool OutputWriter::writeBytes(const std::string& bytes) { return bytes.empty() || sink->write(bytes); }

bool OutputWriter::writeHeader(const CalendarDay& today) {
    const int cpl = settings.layout.charsPerLine;
    const int lpp = settings.linesPerPage;
    std::string h;
    switch (settings.outputType) {
    case BaseFile:
    case NabccFile:
        // The four digits at offset 504 are the ones writePageCount later overwrites.
        h.assign(504, ' ');
        h += fourDigitField(settings.firstPageNumber);
        h += format("%2d%2d", cpl, lpp) + "\r\n";
        break;
    case Ld2File:
    case Ld3File: {
        // An LD3 output gets the LD2 header too, because its data stays LD2 until finishLd3Output
        // converts it. Byte 9 is the 0 that convertLd2ToLd3 checks for, and the blanks fill up the
        // 256 bytes it skips.
        const unsigned char fixed[10] = {1, 0, 0, 0, static_cast<unsigned char>(cpl), 0,
                                         static_cast<unsigned char>(lpp - 1), 0, 1, 0};
        h.assign(reinterpret_cast<const char*>(fixed), 10);
        h.append(246, ' ');
        break;
    }
    case BetFile:
        h = "%BET200%";
        // Month and day take two places either way, so the fields after them keep their offsets:
        // the page count stands at 31, and the header is 512 bytes long.
        h += format(today.month < 10 ? "%4d/0%d" : "%4d/%2d", today.year, today.month);
        h += format(today.day < 10 ? "/0%d  " : "/%2d  ", today.day);
        h += "E5" + format("%2d%2d", cpl + 1, lpp) + "     " + "0   " + std::string(12, ' ');
        h.append(195, kCellBlank);
        h.replace(47 + 122, 3, "   ");
        h.append(270, ' ');
        break;
    case BesFile:
        // Twelve blanks stand where BET has its date, which keeps the page count at the same
        // offset. With the end byte the header is 1025 bytes long, and the first page's record
        // opens right after it.
        h = "%BET400%" + std::string(12, ' ') + "E5" + format("%2d%2d", cpl + 1, lpp) + "     " + "0   ";
        h.append(989, ' ');
        h.replace(35 + 477, 4, "\xff\xff\xffT");
        h += kEnd;
        break;
    default:
        return true;
    }
    return writeBytes(h);
}

bool OutputWriter::writeFileLine(const std::string& line, int page, bool pageFirst, int besIndent) {
    const int type = settings.outputType;
    std::string coded = codeLine(line, type);
    if (type == BaseFile) {
        // Every BASE line ends in CR LF, whatever the layout gave it.
        if (!coded.empty() && coded.back() == '\r')
            coded += '\n';
        else if (!coded.empty() && coded.back() == '\n' && (coded.size() < 2 || coded[coded.size() - 2] != '\r'))
            coded.insert(coded.size() - 1, 1, '\r');
        else if (coded.empty() || coded.back() != '\n')
            coded += "\r\n";
    }
    if (!isBetForm(type))
        return writeText(coded);
    if (pageFirst) {
        // A page's first line ends the page number field, not a paragraph.
        if (!coded.empty() && coded.back() == '\r')
            coded.pop_back();
        std::string start;
        // This byte still belongs to the record before, since the position is taken after it.
        if (page > 1)
            start += kLineStart;
        if (type == BetFile) {
            start += kPageStart;
            return writeBytes(start) && writeText(coded);
        }
        if (!writeBytes(start))
            return false;
        // The record before this one is complete: its length goes into
        // the first two bytes that opened it.
        long here = sink->position();
        if (besRecord >= 0 && !sink->writeAt(besRecord, word(static_cast<unsigned>(here - besRecord)).data(), 2))
            return false;
        besRecord = here;
        // A reader takes each page's indentation afresh.
        besIndentation = 0;
        // The first two of these three bytes only hold the place of the record's length, which is
        // known when the next page opens or in writePageCount.
        return writeBytes(std::string(3, kPageStart)) && writeText(coded);
    }
    std::string start(1, kLineStart);
    // The indentation is written only when it changes: from 0 to 3 gives 0xF6 0xA3 0xFE, and
    // further lines at 3 get 0xFE alone.
    if (type == BesFile && besIndent != besIndentation) {
        start = std::string(1, kIndentation) + static_cast<char>(0xA0 + besIndent) + kLineStart;
        besIndentation = besIndent;
    }
    return writeBytes(start) && writeText(coded);
}

bool OutputWriter::finishOutput(int lineNumber, bool infoWritten) {
    const int lpp = settings.linesPerPage;
    std::string end;
    switch (settings.outputType) {
    case BaseFile:
    case NabccFile:
        for (int n = lineNumber + 1; n <= lpp; ++n)
            end += "  \r\n";
        end += '\x1a';
        break;
    case Ld2File:
    case Ld3File:
        for (int n = lineNumber + 1; n <= lpp; ++n)
            end += '\n';
        break;
    case BetFile:
        end = "\xfe\xfe\xff";
        break;
    case BesFile:
        end = kLineStart;
        if (!infoWritten)
            for (int n = lineNumber + 1; n <= lpp; ++n)
                end += std::string("\r") + kLineStart;
        end += kEnd;
        break;
    default:
        return true;
    }
    return writeBytes(end);
}

bool OutputWriter::writePageCount(int pages) {
    // LD2, BET and BES store the pages less one, so 3 pages give 2 and no pages give 0; BASE and
    // NABCC store the count itself.
    const int stored = pages > 0 ? pages - 1 : 0;
    std::string field;
    long at;
    switch (settings.outputType) {
    case BaseFile:
    case NabccFile:
        field = fourDigitField(pages);
        at = 504;
        break;
    case Ld2File:
    case Ld3File:
        field = word(static_cast<unsigned>(stored));
        at = 0;
        break;
    case BetFile:
        // Readers take the count from the three bytes that end at offset
        // 31: the number stands right-aligned there, and the rest of the
        // field is blank.
        field = stored <= 999 ? format("%3d   ", stored) : format("%-6d", stored);
        at = kPageCountOffset - 2;
        break;
    case BesFile: {
        long end = sink->position();
        // No further page fills in the length of the last record, so it is done here. The 1 taken
        // off is the end byte, which finishOutput must have written already.
        if (besRecord >= 0 &&
            !sink->writeAt(besRecord, word(static_cast<unsigned>(end - besRecord - 1)).data(), 2))
            return false;
        // Five digits from offset 30; fewer from 31 with 30 left blank.
        field = stored > 9999 ? format("%-5d", stored) : " " + format("%-4d", stored);
        at = kPageCountOffset - 1;
        break;
    }
    default:
        return true;
    }
    return sink->writeAt(at, field.data(), field.size());
}

bool OutputWriter::sendSetup() {
    if (collectsPages(settings.model)) {
        kanaPage.clear();
        braillePage.clear();
    }
    ModelParams p;
    p.formLength = settings.formLength;
    p.sides = settings.sides;
    p.charsPerLine = settings.layout.charsPerLine;
    p.linesPerPage = settings.linesPerPage;
    return writeBytes(modelSetup(settings.model, p));
}

bool OutputWriter::sendBackSide() { return writeBytes(modelBackSide(settings.model)); }

// Lines are held back because pageBlock sends all the kana of a page before its braille.
void OutputWriter::collectLines(const std::string& kana, const std::string& braille) {
    kanaPage += kana;
    braillePage += braille;
}

bool OutputWriter::pageBlock() {
    if (kanaPage.empty() && braillePage.empty())
        return true;
    std::string block = "\x02\x1bH" + kanaPage + "\x01";
    // Only the braille goes through writeText, so lowerCaseOutput leaves the kana as it is.
    bool ok = writeBytes(block) && writeText(braillePage);
    // Cleared even after a failed write, so that the next page does not repeat these lines.
    kanaPage.clear();
    braillePage.clear();
    return ok;
}

bool OutputWriter::pageFeed() {
    if (collectsPages(settings.model))
        return pageBlock() && writeBytes("\f");
    if (settings.model == 11 || settings.model == 16)
        return writeBytes("\r\n\f");
    return writeBytes("\f");
}

bool OutputWriter::sendEnd() {
    // The last page of a collecting model is closed by 0x03 without a form feed; the other models
    // get an ordinary page feed before their end sequence.
    if (collectsPages(settings.model))
        return pageBlock() && writeBytes("\x03") && writeBytes(modelEnd(settings.model));
    return pageFeed() && writeBytes(modelEnd(settings.model));
}

} // namespace legacy
