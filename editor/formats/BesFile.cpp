#include "editor/formats/BesFile.h"

#include "editor/braille/FileBytes.h"
#include "editor/model/files/SeamFileFlow.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

unsigned readWord(const unsigned char* p) { return p[0] | (p[1] << 8u); }

unsigned long readLong(const unsigned char* p) {
    return p[0] | (p[1] << 8u) | (static_cast<unsigned long>(p[2]) << 16u) | (static_cast<unsigned long>(p[3]) << 24u);
}

void putWord(std::string* out, unsigned value) {
    *out += static_cast<char>(value & 0xFF);
    *out += static_cast<char>((value >> 8) & 0xFF);
}

void putLong(std::string* out, unsigned long value) {
    putWord(out, value & 0xFFFF);
    putWord(out, (value >> 16) & 0xFFFF);
}

// The record length short form ends below this value.
const unsigned long kShortLengthLimit = 65535;
const unsigned kSkippedRecordSize = 32;

} // namespace

BesFile::BesFile() : status(Nothing), pageCount(0), cellsPerLine(0), linesPerPage(0) {}

void BesFile::clear() {
    status = Nothing;
    pageCount = 0;
    cellsPerLine = 0;
    linesPerPage = 0;
    header.reset();
    // The pages first: they may view the bytes held.
    pages.clear();
    held.reset();
}

bool BesFile::read(const PathString& path) {
    // The whole file in one block of its size, never filled beforehand: a
    // BES file runs to megabytes. The pages read view it.
    std::unique_ptr<char[]> bytes;
    size_t length = 0;
    if (!readWholeFile(path, &bytes, &length)) {
        clear();
        status = CannotOpen;
        return false;
    }
    clear();
    held = std::make_shared<Held>();
    held->file = std::move(bytes);
    return readHeld(length);
}

bool BesFile::readBytes(const unsigned char* bytes, size_t size) {
    clear();
    // The caller's bytes may go before the pages do, so the pages view a
    // copy of them.
    held = std::make_shared<Held>();
    held->file.reset(new char[size != 0 ? size : 1]);
    if (size != 0)
        std::memcpy(held->file.get(), bytes, size);
    return readHeld(size);
}

bool BesFile::readHeld(size_t size) {
    if (size < BesHeader::kSize) {
        status = ShortHeader;
        return false;
    }
    status = readAll(reinterpret_cast<const unsigned char*>(held->file.get()), size) ? Read : Invalid;
    return status == Read;
}

bool BesFile::readAll(const unsigned char* bytes, size_t size) {
    if (!header.isValid(bytes) || !header.pageCount(&pageCount) || !header.cellsPerLine(&cellsPerLine) ||
        !header.linesPerPage(&linesPerPage))
        return false;
    size_t pos = BesHeader::kSize;
    if (pos >= size)
        return false;
    if (bytes[pos] == BesByte::kPrologueStart) {
        for (++pos; pos < size && bytes[pos] != BesByte::kEndMark; ++pos)
            if (bytes[pos] < BesByte::kBlank || bytes[pos] > BesByte::kMaxIndent)
                return false;
        if (pos >= size)
            return false;
    } else if (bytes[pos] != BesByte::kEndMark) {
        return false;
    }
    ++pos;
    // Room for the pages announced, but never for more than the records
    // the rest of the file could hold (three bytes at the least each).
    pages.reserve(std::min<size_t>(pageCount, (size - pos) / 3 + 1));
    for (unsigned i = 0; i < pageCount; ++i)
        if (!readPage(bytes, size, &pos))
            return false;
    return pos < size && bytes[pos] == BesByte::kEndMark;
}

bool BesFile::readPage(const unsigned char* bytes, size_t size, size_t* pos) {
    pages.emplace_back(cellsPerLine);
    size_t p = *pos;
    // A file may hold fewer records than it announces: the rest are empty.
    if (size - p == 1 && bytes[p] == BesByte::kEndMark)
        return true;
    if (size - p < 2)
        return false;
    unsigned long length = readWord(bytes + p);
    p += 2;
    unsigned long bodyLength;
    if (length != 0) {
        if (length < 2)
            return false;
        bodyLength = length - 2;
    } else {
        if (size - p < 4)
            return false;
        length = readLong(bytes + p);
        p += 4;
        if (length < 6)
            return false;
        bodyLength = length - 6;
    }
    // Never trust a length beyond the bytes that are there; the end mark
    // must still follow the body.
    if (bodyLength >= size - p)
        return false;
    if (!parsePage(bytes + p, bodyLength, &pages.back()))
        return false;
    p += bodyLength;
    if (bytes[p] == BesByte::kBlockAfterPage) {
        if (size - p < 3)
            return false;
        unsigned count = bytes[p + 1];
        // 0xFC c 0xFD is the next record: a length whose low byte is 0xFC.
        if (bytes[p + 2] != BesByte::kPageStart) {
            p += 3;
            if (static_cast<unsigned long>(count) * kSkippedRecordSize > size - p)
                return false;
            p += count * kSkippedRecordSize;
        }
    }
    *pos = p;
    return true;
}

unsigned char* BesFile::roomBesideFile(size_t n) {
    Held& h = *held;
    if (h.room < n) {
        // Blocks of many lines each, so that few lines take one of their own.
        const size_t size = std::max<size_t>(n, 4096);
        h.blocks.emplace_back(new unsigned char[size]);
        h.next = h.blocks.back().get();
        h.room = size;
    }
    unsigned char* at = h.next;
    h.next += n;
    h.room -= n;
    return at;
}

bool BesFile::parsePage(const unsigned char* body, size_t length, BesPage* page) {
    if (length == 0 || body[0] != BesByte::kPageStart)
        return false;
    size_t i = 1;
    size_t start = i;
    i = nextBesControlByte(body, i, length);
    page->setHeadLine(BesCells::viewOf(body + start, i - start));
    std::vector<BesLine>& lines = page->lines;
    // The geometry in locals: the lines written might otherwise be taken
    // to change it.
    const unsigned lineCount = linesPerPage > 1 ? linesPerPage - 1 : 0;
    const size_t fullLine = cellsPerLine;
    // Room for the lines the header announces, but not for more than the
    // body could hold: each takes one byte at the least.
    if (lineCount != 0)
        lines.reserve(std::min<size_t>(lineCount, length - i));
    unsigned headIndent = 0;
    unsigned bottomIndent = 0;
    for (unsigned n = 0; n < lineCount; ++n) {
        if (i >= length)
            return true;
        bool heading = false;
        // Most lines start with their text at once; indents and the
        // heading mark come before it now and then.
        if (body[i] == BesByte::kLineText) {
            ++i;
        } else {
            for (;;) {
                if (i >= length)
                    return true;
                unsigned char b = body[i++];
                if (b == BesByte::kLineText)
                    break;
                if (b == BesByte::kHeadIndent || b == BesByte::kBottomIndent) {
                    if (i >= length || body[i] < BesByte::kBlank || body[i] > BesByte::kMaxIndent)
                        return false;
                    unsigned value = body[i++] - BesByte::kBlank;
                    (b == BesByte::kHeadIndent ? headIndent : bottomIndent) = value;
                } else if (b == BesByte::kHeading) {
                    heading = true;
                } else {
                    return false;
                }
            }
        }
        start = i;
        i = nextBesControlByte(body, i, length);
        const size_t count = i - start;
        const unsigned char last = count != 0 ? body[i - 1] : 0;
        // A full line gets a blank so that it does not run into the next
        // one; a line that ends its paragraph or page needs none.
        if (count == fullLine && last != BesByte::kParagraphEnd && last != BesByte::kBlank &&
            last != BesByte::kPageEnd) {
            // The file's bytes stay as they are: the line and its blank
            // go beside them.
            unsigned char* grown = roomBesideFile(count + 1);
            std::memcpy(grown, body + start, count);
            grown[count] = BesByte::kBlank;
            lines.emplace_back(headIndent, bottomIndent, heading, grown, count + 1, BesCells::View());
            continue;
        }
        lines.emplace_back(headIndent, bottomIndent, heading, body + start, count, BesCells::View());
        if (last == BesByte::kPageEnd)
            return true;
    }
    return true;
}

bool BesFile::buildHeader(unsigned cells, unsigned lines, DateClock clock) {
    if (pages.size() > BesHeader::kMaxPages) {
        header.reset();
        status = BadPageCount;
        return false;
    }
    return setGeometry(cells, lines, static_cast<unsigned>(pages.size()), clock);
}

bool BesFile::setGeometry(unsigned cells, unsigned lines, unsigned count, DateClock clock) {
    header.reset();
    CalendarDate today = clock();
    header.setDate(today.year, today.month, today.day);
    header.setKind(0);
    if (!header.setCellsPerLine(cells)) {
        status = BadCells;
        return false;
    }
    if (!header.setLinesPerPage(lines)) {
        status = BadLines;
        return false;
    }
    if (!header.setPageCount(count)) {
        status = BadPageCount;
        return false;
    }
    cellsPerLine = cells;
    linesPerPage = lines;
    pageCount = count;
    status = Built;
    return true;
}

void BesFile::toBytes(std::string* out) const {
    out->assign(reinterpret_cast<const char*>(header.bytes()), BesHeader::kSize);
    *out += static_cast<char>(BesByte::kEndMark);
    std::string body;
    for (const BesPage& page : pages) {
        body.clear();
        page.serialize(&body);
        unsigned long n = body.size();
        if (n + 2 < kShortLengthLimit) {
            putWord(out, n + 2);
        } else {
            putWord(out, 0);
            putLong(out, n + 6);
        }
        *out += body;
    }
    *out += static_cast<char>(BesByte::kEndMark);
}

bool BesFile::write(const PathString& path) {
    std::string bytes;
    toBytes(&bytes);
    switch (writeFileBytes(path, bytes)) {
    case FileBytesResult::Done:
        return true;
    case FileBytesResult::CannotOpen:
        status = CannotCreate;
        return false;
    case FileBytesResult::Failed:
        break;
    }
    status = WriteFailed;
    return false;
}
