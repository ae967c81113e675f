#include "legacy/brfiles/LdConversion.h"

#include "legacy/brfiles/DirectorySearch.h"
#include "legacy/brfiles/KanaTables.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace legacy {

namespace {

const size_t kHeaderSize = 256;
const unsigned char kLd2Mark = 0x00;
const unsigned char kLd3Mark = 0x13;
const unsigned kEndRecordWords = 24;
const unsigned char kPageStartFlag = 0x40;
const unsigned char kPageEndFlag = 0x20;

unsigned word(const unsigned char* b) { return b[0] | (b[1] << 8u); }

void putWord(unsigned char* b, unsigned value) {
    b[0] = static_cast<unsigned char>(value & 0xFF);
    b[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

bool put(std::FILE* out, const void* data, size_t n) { return n == 0 || std::fwrite(data, 1, n, out) == n; }

// Closes both files; the result of the conversion unless closing the
// output fails.
bool finish(std::FILE* in, std::FILE* out, bool ok) {
    std::fclose(in);
    if (std::fclose(out) != 0)
        ok = false;
    return ok;
}

// Header bytes 7 and 8 keep their relation in both directions.
unsigned char kindByte(const unsigned char* header) { return header[8] != 0 ? 2 : 1; }

bool readAll(std::FILE* in, std::vector<unsigned char>* data) {
    unsigned char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, in)) > 0)
        data->insert(data->end(), block, block + n);
    return !std::ferror(in);
}

} // namespace

bool convertLd2ToLd3(std::FILE* in, std::FILE* out) {
    unsigned char h[10];
    if (std::fread(h, 1, 10, in) != 10 || h[9] != kLd2Mark)
        return finish(in, out, false);
    const int linesPerPage = h[6] + 1;
    unsigned char header[kHeaderSize] = {};
    std::memcpy(header, h, 10);
    putWord(header + 2, word(h + 2) + 1);
    header[5] = 1;
    header[6] = static_cast<unsigned char>(linesPerPage);
    header[7] = kindByte(h);
    header[9] = kLd3Mark;
    if (!put(out, header, sizeof header))
        return finish(in, out, false);
    std::vector<unsigned char> data;
    if (std::fseek(in, static_cast<long>(kHeaderSize), SEEK_SET) != 0 || !readAll(in, &data))
        return finish(in, out, false);
    // The lines; a run of empty lines that lasts to the end is the padding
    // of the last page, while an empty line inside the data is a line.
    std::vector<std::pair<size_t, size_t>> lines;
    for (size_t pos = 0; pos < data.size();) {
        size_t lf = pos;
        while (lf < data.size() && data[lf] != '\n')
            ++lf;
        lines.emplace_back(pos, lf);
        pos = lf + 1;
    }
    while (!lines.empty() && lines.back().first == lines.back().second)
        lines.pop_back();
    int counter = 0;
    std::vector<unsigned char> record;
    for (const auto& line : lines) {
        size_t length = line.second - line.first;
        if (counter >= linesPerPage)
            counter = 0;
        bool feed = std::memchr(data.data() + line.first, '\f', length) != nullptr;
        unsigned char flags = counter == 0 ? kPageStartFlag : feed ? kPageEndFlag : 0;
        // The line that ends its page makes the next record a page start.
        if (feed)
            counter = -1;
        size_t padded = length + (length % 2);
        record.assign(4 + padded, 0);
        putWord(record.data(), static_cast<unsigned>(padded / 2 + 1));
        record[2] = flags;
        if (length != 0)
            std::memcpy(record.data() + 4, data.data() + line.first, length);
        if (padded / 2 + 1 > 0xFFFF || !put(out, record.data(), record.size()))
            return finish(in, out, false);
        ++counter;
    }
    unsigned char end[2 + 2 * kEndRecordWords] = {};
    putWord(end, kEndRecordWords);
    return finish(in, out, put(out, end, sizeof end));
}

bool convertLd3ToLd2(std::FILE* in, std::FILE* out) {
    unsigned char h[10];
    if (std::fread(h, 1, 10, in) != 10 || h[9] != kLd3Mark)
        return finish(in, out, false);
    const int linesPerPage = h[6];
    unsigned char header[kHeaderSize];
    std::memset(header, ' ', sizeof header);
    std::memcpy(header, h, 10);
    putWord(header + 2, (word(h + 2) + 0xFFFF) & 0xFFFF);
    header[5] = 1;
    header[6] = static_cast<unsigned char>(h[6] - 1);
    header[7] = kindByte(h);
    header[9] = kLd2Mark;
    if (!put(out, header, sizeof header) || std::fseek(in, static_cast<long>(kHeaderSize), SEEK_SET) != 0)
        return finish(in, out, false);
    int counter = 0;
    std::vector<unsigned char> body;
    std::string line;
    for (;;) {
        unsigned char count[2];
        if (std::fread(count, 1, 2, in) != 2)
            break;
        unsigned n = word(count);
        if (n == 0)
            break;
        body.resize(2 * n);
        if (std::fread(body.data(), 1, body.size(), in) != body.size())
            break;
        // Only the end record is 24 words of zeros: a line of 45 or 46
        // bytes has a record of the same size.
        if (n == kEndRecordWords && std::all_of(body.begin(), body.end(), [](unsigned char b) { return b == 0; }))
            break;
        size_t length = 2 * n - 2;
        if (length > 0 && body[body.size() - 1] == 0)
            --length;
        if (counter >= linesPerPage)
            counter = 0;
        // A line that ends its page early: by its flag, or by its form
        // feed where it is also the first of its page.
        if ((body[0] & kPageEndFlag) != 0 || std::memchr(body.data() + 2, '\f', length) != nullptr)
            counter = -1;
        line.assign(body[1] >> 2, ' ');
        line.append(reinterpret_cast<const char*>(body.data() + 2), length);
        line += '\n';
        if (!put(out, line.data(), line.size()))
            return finish(in, out, false);
        ++counter;
    }
    // The last page is completed; a page ended by its form feed is complete.
    for (; counter > 0 && counter < linesPerPage; ++counter)
        if (!put(out, "\r\n", 2))
            return finish(in, out, false);
    return finish(in, out, true);
}

namespace {

// The position after the last folder separator; a second byte of a
// double-byte character is never one.
size_t nameStart(const std::string& path) {
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (isLeadByte(c)) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':')
            start = i + 1;
    }
    return start;
}

bool endsWithNoCase(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char a = s[s.size() - n + i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a + 32);
        if (a != tail[i])
            return false;
    }
    return true;
}

int convertOne(const std::string& input) {
    size_t dot = input.rfind('.');
    std::string ext = input.substr(dot);
    bool fromLd2 = endsWithNoCase(ext, ".ble") && ext.size() == 4;
    std::string output = input.substr(0, dot) + (fromLd2 ? ".ld" : ".ble");
    std::FILE* in = std::fopen(input.c_str(), "rb");
    if (!in)
        return LdCannotOpenInput;
    std::FILE* out = std::fopen(output.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return LdCannotCreateOutput;
    }
    bool ok = fromLd2 ? convertLd2ToLd3(in, out) : convertLd3ToLd2(in, out);
    if (!ok) {
        // Half a file of the other format would be taken for a whole one.
        std::remove(output.c_str());
        return LdWrongFormat;
    }
    return LdConverted;
}

} // namespace

int convertLdFiles(const std::string& pattern) {
    std::vector<FoundEntry> found = findEntries(pattern);
    const std::string folder = pattern.substr(0, nameStart(pattern));
    int converted = 0;
    for (const FoundEntry& e : found) {
        // A folder is no braille file, and a name without an extension
        // would be converted onto itself.
        if (e.folder || e.name.find('.') == std::string::npos)
            continue;
        int result = convertOne(folder + e.name);
        if (result != LdConverted)
            return result;
        ++converted;
    }
    return converted > 0 ? LdConverted : LdNoMatch;
}

std::string commandLineTail(const std::string& commandLine) {
    size_t i = 0;
    while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t'))
        ++i;
    if (i < commandLine.size() && commandLine[i] == '"') {
        size_t close = commandLine.find('"', i + 1);
        i = close == std::string::npos ? commandLine.size() : close + 1;
    } else {
        while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t')
            ++i;
    }
    while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t'))
        ++i;
    return commandLine.substr(i);
}

} // namespace legacy
