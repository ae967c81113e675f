/*
 * Reads and writes the fields of a fixed 1024-byte record kept as raw bytes in one array, with no
 * decoded copy beside it. Each getter parses the bytes again when called, and each setter
 * overwrites only its own range, so setters may run in any order. To build a header, reset comes
 * first because it blanks everything; to read one, isValid loads the bytes that the getters then
 * decode.
 */
#include "editor/formats/BesHeader.h"

#include "editor/braille/BrailleCodes.h"

#include <cstdio>
#include <cstring>

namespace {

const char kIdentifier[] = "%BET400%";
const unsigned kDateOffset = 8;
const unsigned kCellsOffset = 22;
const unsigned kLinesOffset = 24;
const unsigned kPagesOffset = 30;
const unsigned kPagesWidth = 5;
const unsigned kMarkOffset = 512;
const unsigned kKindOffset = 515;

// Indexed by Field, so the rows must keep the order of the enum. The fields adjoin: 47 + 50 is 97,
// where the next one starts.
const BesHeader::FieldPlace kFields[BesHeader::FieldCount] = {
    {47, 50}, {97, 20}, {117, 20}, {137, 20}, {157, 3}, {160, 5}, {165, 7}, {172, 20}, {192, 50},
};

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

} // namespace

BesHeader::FieldPlace BesHeader::fieldPlace(Field field) { return kFields[field]; }

BesHeader::BesHeader() { std::memset(data, ' ', kSize); }

// The result does not yet pass isValid: cells, lines and kind are still spaces and must be set.
// The page count may stay blank, which reads as one page.
void BesHeader::reset() {
    std::memset(data, ' ', kSize);
    std::memcpy(data, kIdentifier, 8);
    std::memset(data + kMarkOffset, 0xFF, 3);
}

std::string BesHeader::date() const {
    const unsigned char* d = data + kDateOffset;
    static const char kShape[] = "9999/99/99";
    for (unsigned i = 0; i < 10; ++i) {
        // Only the shape is tested, so a month of 13 passes.
        bool ok = kShape[i] == '/' ? d[i] == '/' : isDigit(d[i]);
        if (!ok)
            return std::string();
    }
    return std::string(reinterpret_cast<const char*>(d), 10);
}

void BesHeader::setDate(unsigned year, unsigned month, unsigned day) {
    char text[40];
    // The remainders keep each part within its width, so the text is exactly the ten bytes copied
    // below.
    std::snprintf(text, sizeof text, "%04u/%02u/%02u", year % 10000, month % 100, day % 100);
    std::memcpy(data + kDateOffset, text, 10);
}

bool BesHeader::twoDigits(unsigned offset, unsigned* value) const {
    if (!isDigit(data[offset]) || !isDigit(data[offset + 1]))
        return false;
    *value = (data[offset] - '0') * 10u + (data[offset + 1] - '0');
    return true;
}

// Right-aligns the value in width bytes. A longer value would lose its last digits, so callers
// check the range first.
void BesHeader::putNumber(unsigned offset, unsigned value, unsigned width) {
    char text[16];
    std::snprintf(text, sizeof text, "%*u", static_cast<int>(width), value);
    std::memcpy(data + offset, text, width);
}

bool BesHeader::cellsPerLine(unsigned* cells) const {
    unsigned stored;
    // The stored number is one more than the cells: 39 stands for 38, and 11 to 39 are accepted.
    if (!twoDigits(kCellsOffset, &stored) || stored < kMinCells + 1 || stored > kMaxCells + 1)
        return false;
    *cells = stored - 1;
    return true;
}

bool BesHeader::setCellsPerLine(unsigned cells) {
    if (cells < kMinCells || cells > kMaxCells)
        return false;
    putNumber(kCellsOffset, cells + 1, 2);
    return true;
}

bool BesHeader::linesPerPage(unsigned* lines) const {
    unsigned stored;
    if (!twoDigits(kLinesOffset, &stored) || stored < kMinLines || stored > kMaxLines)
        return false;
    *lines = stored;
    return true;
}

bool BesHeader::setLinesPerPage(unsigned lines) {
    if (lines < kMinLines || lines > kMaxLines)
        return false;
    putNumber(kLinesOffset, lines, 2);
    return true;
}

bool BesHeader::pageCount(unsigned* pages) const {
    // Writers place the digits differently; the non-space characters joined
    // in order are the number, and a field of spaces is one page.
    unsigned value = 0;
    for (unsigned i = 0; i < kPagesWidth; ++i) {
        unsigned char c = data[kPagesOffset + i];
        if (c == ' ')
            continue;
        if (!isDigit(c))
            return false;
        // Five digits at most, so the value cannot overflow. " 249 " gives 249, which is 250
        // pages.
        value = value * 10 + (c - '0');
    }
    if (value + 1 > kMaxPages)
        return false;
    *pages = value + 1;
    return true;
}

bool BesHeader::setPageCount(unsigned pages) {
    if (pages < 1 || pages > kMaxPages)
        return false;
    unsigned value = pages - 1;
    // Old digits must go first: writing "4" over "31999" would otherwise read back as 34999.
    std::memset(data + kPagesOffset, ' ', kPagesWidth);
    char text[16];
    int length = std::snprintf(text, sizeof text, "%u", value);
    // Up to four digits start one byte in; five fill the whole field.
    unsigned offset = length < 5 ? kPagesOffset + 1 : kPagesOffset;
    std::memcpy(data + offset, text, static_cast<unsigned>(length));
    return true;
}

bool BesHeader::kind(unsigned* value) const {
    if (data[kKindOffset] == 'T')
        *value = 0;
    else if (data[kKindOffset] == 'G')
        *value = 1;
    else
        return false;
    return true;
}

void BesHeader::setKind(unsigned value) { data[kKindOffset] = value > 0 ? 'G' : 'T'; }

std::string BesHeader::textField(unsigned offset, unsigned width) const {
    if (offset >= kSize)
        return std::string();
    // Comparing with the space left, not offset + width, avoids unsigned wraparound.
    if (width > kSize - offset)
        width = kSize - offset;
    std::string text;
    for (unsigned i = 0; i < width; ++i)
        text += headerCodeToNabcc(data[offset + i]);
    // Strips the padding setTextField adds, so trailing spaces of the original text are lost too.
    size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

void BesHeader::setTextField(const std::string& text, unsigned offset, unsigned width) {
    if (offset >= kSize)
        return;
    if (width > kSize - offset)
        width = kSize - offset;
    std::memset(data + offset, ' ', width);
    for (unsigned i = 0; i < width && i < text.size(); ++i)
        data[offset + i] = nabccToHeaderCode(text[i]);
}

std::string BesHeader::field(Field field) const { return textField(kFields[field].offset, kFields[field].width); }

void BesHeader::setField(Field field, const std::string& text) {
    setTextField(text, kFields[field].offset, kFields[field].width);
}

bool BesHeader::isValid(const unsigned char* header) {
    // Replaces the held bytes even when a check below then fails; header must supply kSize bytes.
    std::memcpy(data, header, kSize);
    if (std::memcmp(data, kIdentifier, 8) != 0)
        return false;
    if (data[kMarkOffset] != 0xFF || data[kMarkOffset + 1] != 0xFF || data[kMarkOffset + 2] != 0xFF)
        return false;
    unsigned value;
    return cellsPerLine(&value) && linesPerPage(&value) && pageCount(&value) && kind(&value);
}
