/*
 * Collects a page's ink and braille lines and sends them as counted blocks of length-prefixed
 * records. Braille and text ink lines become finished records in addDogLine, while ink lines sent
 * as images stay text until flushDogPage draws them. flushDogPage writes an owed form feed, the
 * ink block and the braille block in that order, then empties the tables. setEndsInKanji has to
 * come before the addDogLine it belongs to, since that call uses up the flag.
 */
#include "editor/print/DogMultiPages.h"

#include "editor/print/BraillePrinterModel.h"
#include "editor/print/EmbosserOutput.h"
#include "editor/print/InkLineEncodings.h"
#include "editor/print/InkStripRenderer.h"

#include <algorithm>

namespace {

const char kFs = 0x1C;
const std::size_t kMaxImageWidth = 1280;

// The end of an encoded ink line that fits in `limit` bytes, at a whole
// character: FS & and FS . shift, and in the double-byte mode characters
// are byte pairs. `kanji` receives the mode at that end.
std::size_t fittingInkEnd(const std::string& text, std::size_t limit, bool* kanji) {
    bool inKanji = false;
    std::size_t end = 0;
    bool endKanji = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t step = 1;
        bool nextKanji = inKanji;
        if (text[i] == kFs && i + 1 < text.size() && (text[i + 1] == '&' || text[i + 1] == '.')) {
            step = 2;
            nextKanji = text[i + 1] == '&';
        } else if (inKanji) {
            step = 2;
        }
        // A character or shift that would cross the limit is left out whole: after a leading FS &
        // and with a limit of 507, byte pairs end at 506.
        if (i + step > limit)
            break;
        i += step;
        inKanji = nextKanji;
        end = std::min(i, text.size());
        endKanji = inKanji;
    }
    *kanji = endKanji;
    return end;
}

// The JIS ink line back in Shift_JIS, the form a font draws.
std::string inkTextToSjis(const std::string& line) {
    std::string out;
    bool kanji = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == static_cast<unsigned char>(kFs) && i + 1 < line.size() && (line[i + 1] == '&' || line[i + 1] == '.')) {
            kanji = line[i + 1] == '&';
            ++i;
            continue;
        }
        const unsigned char next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
        if (kanji && c >= 0x21 && c <= 0x7E && next >= 0x21 && next <= 0x7E) {
            const unsigned sjis = jisToSjis(c, next);
            out += static_cast<char>(sjis >> 8);
            out += static_cast<char>(sjis & 0xFF);
            ++i;
            continue;
        }
        // A bare LF becomes CR LF; one that follows a CR is copied as it is, so the pair gets no
        // second CR.
        if (c == '\n' && (i == 0 || line[i - 1] != '\r')) {
            out += "\r\n";
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

} // namespace

DogMultiPages::DogMultiPages(int printerType, const EmbosserOptions& options, EmbosserOutput& out,
                             InkStripRenderer* renderer)
    : printerType(printerType), options(options), out(out), renderer(renderer),
      inkImages(drawsInkImages(printerType)) {}

namespace {

// The next free entry of a table, reusing the storage of an earlier page's.
std::string& nextEntry(std::vector<std::string>& table, std::size_t& count) {
    if (count == table.size())
        table.emplace_back();
    std::string& entry = table[count++];
    entry.clear();
    return entry;
}

} // namespace

bool DogMultiPages::sendDogPacket(const std::string& block, const std::string& tail) {
    std::string packet;
    packet += '\x01';
    packet += static_cast<char>(block.size() & 0xFF);
    packet += static_cast<char>(tail.size() & 0xFF);
    std::string b = block;
    // The digit is lowered by 0x30, so '1' (0x31) goes out as 0x01. The block keeps its size, so
    // the length byte above stays right.
    for (std::size_t i = 0; i + 3 < b.size(); ++i)
        if (b[i] == '\x1B' && b[i + 1] == '\x1B' && b[i + 2] == 'I')
            b[i + 3] = static_cast<char>(b[i + 3] - 0x30);
    packet += b;
    packet += tail;
    // A packet cancels the form feed owed by an earlier page, so the next flush starts without
    // one.
    pendingFormFeed = false;
    return out.writeBytes(packet);
}

void DogMultiPages::addDogLine(const std::string& text, bool isInk) {
    const std::size_t end = findFirstOf(text, "\r\n");
    if (!isInk) {
        if (brailleCount >= kMaxLines)
            return;
        const std::size_t length = std::min(end, kMaxBrailleLine - 2);
        // The length byte counts the CR LF: 40 cells give 42, and a line cut to 97 bytes gives 99.
        brailleRecords += static_cast<char>(length + 2);
        brailleRecords.append(text, 0, length);
        brailleRecords += "\r\n";
        ++brailleCount;
        return;
    }
    // Taken and reset before the full-table check, so that a dropped line can't pass its mode on
    // to the next.
    bool kanji = endsInKanji;
    endsInKanji = false;
    if (inkCount >= kMaxLines)
        return;
    std::string& line = inkImages ? nextEntry(inkLines, inkCount) : inkLine;
    line.assign(text, 0, end);
    const std::size_t room = kMaxInkLine - 4; // the longest line end is FS . CR LF
    // The cut can fall in a different mode from the line's full end, so fittingInkEnd replaces the
    // flag; otherwise the shift back could be missing or needless.
    if (line.size() > room)
        line.resize(fittingInkEnd(line, room, &kanji));
    line += kanji ? "\x1C.\r\n" : "\r\n";
    if (!inkImages) {
        appendInkRecord(inkRecords, line);
        ++inkCount;
    }
}

void DogMultiPages::clearTables() {
    brailleRecords.clear();
    inkRecords.clear();
    brailleCount = 0;
    inkCount = 0;
}

void DogMultiPages::appendBrailleRecord(std::string& to, const std::string& line) const {
    to += static_cast<char>(line.size());
    to += line;
}

void DogMultiPages::appendInkRecord(std::string& to, const std::string& line) {
    if (inkImages) {
        appendInkStrips(to, line);
        return;
    }
    // The length in two bytes, low first: ink lines reach 511 bytes.
    to += static_cast<char>(line.size() & 0xFF);
    to += static_cast<char>((line.size() >> 8) & 0xFF);
    to += line;
}

bool DogMultiPages::sendDogBrailleLine(const std::string& line) {
    std::string record;
    appendBrailleRecord(record, line);
    return out.writeBytes(record);
}

bool DogMultiPages::sendDogInkLine(const std::string& line) {
    std::string record;
    appendInkRecord(record, line);
    return out.writeBytes(record);
}

void DogMultiPages::appendInkStrips(std::string& to, const std::string& line) {
    const int x = options.dogmultiSumijiYokoBaikaku;
    const int y = options.dogmultiSumijiTateBaikaku;
    std::string text = inkTextToSjis(line);
    // The spaces still count toward the width, so an empty line gives an image 36 dots wide at
    // single width.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    // Each Shift_JIS byte gets 18 dots, or 36 when doubled: 42 bytes make 756 dots at single
    // width, while doubled they would make 1512 and are held to 1280.
    const std::size_t width = std::min<std::size_t>(18u * static_cast<unsigned>(x + 1) * text.size(), kMaxImageWidth);
    const int height = 24 * (y + 1);
    std::vector<unsigned char> dots;
    if (renderer != nullptr)
        dots = renderer->render(text, static_cast<int>(width), height);
    // One byte per dot, row by row. Missing dots are filled with white, so the loops below stay
    // inside the buffer.
    dots.resize(width * static_cast<std::size_t>(height), 0);

    for (int top = 0; top < height; top += 24) {
        // Each strip of 24 rows is one record, so a line doubled vertically makes two. The length
        // covers three bytes a column plus CR LF: width 756 gives 2270, sent as DE 08.
        const std::size_t length = 3 * width + 2;
        to += static_cast<char>(length & 0xFF);
        to += static_cast<char>((length >> 8) & 0xFF);
        for (std::size_t column = 0; column < width; ++column)
            for (int part = 0; part < 3; ++part) {
                unsigned char bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const std::size_t row = static_cast<std::size_t>(top + part * 8 + bit);
                    // The top row of each eight is the highest bit: in the second strip, part 1
                    // and bit 2 read row 34 and set 0x20.
                    if (dots[row * width + column] != 0)
                        bits |= static_cast<unsigned char>(0x80 >> bit);
                }
                to += static_cast<char>(bits);
            }
        to += "\r\n";
    }
}

bool DogMultiPages::flushDogPage(bool withInk, bool isLast) {
    bool ok = true;
    if (pendingFormFeed) {
        ok = out.writeBytes(1, "\f");
        pendingFormFeed = false;
    }
    if (withInk) {
        const bool doubled = inkImages && options.dogmultiSumijiTateBaikaku != 0;
        page.clear();
        if (inkCount != 0) {
            // The header counts records, so lines that make two strips count twice; 100 lines give
            // 200, which still fits the byte.
            const std::size_t count = inkCount * (doubled ? 2 : 1);
            page += {'\x02', '\x00', static_cast<char>(count)};
            if (inkImages) {
                // With the ink line above the braille, the images start one
                // line later and an empty line closes the page.
                const std::size_t start = options.dogmultiSumijiUe != 0 ? 1 : 0;
                // Dropping the first line and adding an empty one keeps the count: three lines go
                // out as entries 1 and 2 and a blank.
                for (std::size_t i = start; i < inkCount; ++i)
                    appendInkRecord(page, inkLines[i]);
                if (start != 0)
                    appendInkRecord(page, "\r\n");
            }
        } else {
            page += {'\x02', '\x00', static_cast<char>(doubled ? 2 : 1)};
            appendInkRecord(page, "\r\n");
        }
        ok = out.writeBytes(page) && ok;
        if (inkCount != 0 && !inkImages)
            ok = out.writeBytes(inkRecords) && ok;
    }
    if (brailleCount != 0) {
        const char header[3] = {'\x02', '\x01', static_cast<char>(brailleCount)};
        ok = out.writeBytes(3, header) && ok;
        ok = out.writeBytes(brailleRecords) && ok;
    } else {
        // Stands for a page without braille: one record of length 2 that holds just CR LF.
        ok = out.writeBytes(6, "\x02\x01\x01\x02\r\n") && ok;
    }
    if (!isLast)
        pendingFormFeed = true;
    clearTables();
    return ok;
}

bool DogMultiPages::sendDogEnd() { return out.writeBytes(1, "\x03"); }
