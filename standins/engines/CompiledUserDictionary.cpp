#include "CompiledUserDictionary.h"

namespace standin {

namespace {

const size_t kHeaderSize = 69;
const size_t kBlockSize = 16384;

unsigned u16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// The key as the bytes of the written form's first character.
std::string keyText(unsigned key) {
    std::string s;
    if (key > 0xFF)
        s += static_cast<char>(key >> 8);
    s += static_cast<char>(key & 0xFF);
    return s;
}

// A zero-ended field from `p`, not past `end`; false when it runs off.
bool field(const unsigned char*& p, const unsigned char* end, std::string& out) {
    const unsigned char* start = p;
    while (p < end && *p != 0)
        ++p;
    if (p == end)
        return false;
    out.assign(reinterpret_cast<const char*>(start), p - start);
    ++p;
    return true;
}

void readGroup(unsigned key, const unsigned char* p, const unsigned char* end, std::vector<UserWord>& out) {
    while (p < end) {
        std::string rest, reading, code;
        if (!field(p, end, rest) || !field(p, end, reading) || !field(p, end, code))
            return;
        // A stored reading begins with the word-division mark; the engine
        // divides before every dictionary word of its own accord.
        if (!reading.empty() && reading[0] == '~')
            reading.erase(0, 1);
        if (reading.empty())
            continue;
        // The class code stands after a blank.
        char c = code.size() == 2 && code[0] == ' ' ? code[1] : code.empty() ? 0 : code[0];
        out.push_back(UserWord{keyText(key) + rest, reading, c});
    }
}

// False when the block does not hold together.
bool readBlock(const unsigned char* b, std::vector<UserWord>& out) {
    unsigned lastUsed = u16(b + 4);
    unsigned dataStart = u16(b + 8);
    if (lastUsed >= kBlockSize || dataStart < 10 || (dataStart - 6) % 4 != 0 || dataStart > lastUsed + 1)
        return false;
    unsigned count = (dataStart - 6) / 4;
    unsigned end = lastUsed + 1;
    for (unsigned i = 0; i < count; ++i) {
        unsigned key = u16(b + 6 + 4 * i);
        unsigned from = u16(b + 8 + 4 * i);
        unsigned to = i + 1 < count ? u16(b + 12 + 4 * i) : end;
        if (from < dataStart || from > to || to > end)
            return false;
        if (key == 0)
            break; // the closing entry
        readGroup(key, b + from, b + to, out);
    }
    return true;
}

} // namespace

std::vector<UserWord> readCompiledUserDictionary(std::FILE* f) {
    std::vector<UserWord> words;
    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, kHeaderSize, f) != kHeaderSize || header[67] != 0 || header[68] != 0x1A)
        return words;
    std::vector<unsigned char> block(kBlockSize);
    while (std::fread(block.data(), 1, kBlockSize, f) == kBlockSize)
        if (!readBlock(block.data(), words))
            break;
    return words;
}

} // namespace standin
