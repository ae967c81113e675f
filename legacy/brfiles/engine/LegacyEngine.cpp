#include "legacy/brfiles/engine/LegacyEngine.h"

#include "legacy/brfiles/engine/VorkanCalls.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace legacy {

namespace {

// The work buffers of a piece.
const int kBufferSize = 30001;
const int kMappedCapacity = 30000;

// Braille codes 0-9 by the two kinds of call. Mathematics has no values
// of its own: both kinds translate it with those of Japanese with English
// grade 1.
const EngineCodes kPlainCodes[10] = {
    {1, 65, 17, 33}, {1, 65, 0, 0},  {1, 65, 1, 0}, {65, 65, 0, 17}, {65, 65, 17, 0},
    {65, 1, 0, 17},  {1, 65, 17, 0}, {65, 1, 0, 0}, {65, 1, 0, 1},   {65, 1, 0, 0},
};
const EngineCodes kMappedCodes[10] = {
    {1, 1, 17, 17}, {1, 65, 0, 0},  {1, 65, 1, 0}, {65, 65, 0, 17}, {65, 65, 17, 0},
    {65, 1, 0, 17}, {1, 65, 17, 0}, {65, 1, 0, 0}, {65, 1, 0, 1},   {65, 1, 0, 0},
};

const EngineCodes& codesOf(const EngineCodes (&table)[10], int code) { return table[code >= 0 && code <= 9 ? code : 8]; }

// The start block: selector, command, text and buffer addresses (32-bit,
// as the engine's interface has them), a size, the language letters and
// the table letter, and the count of bytes the engine consumed.
const size_t kBlockSize = 27;

unsigned char callStart(unsigned char selector, unsigned char command, char* buffer) {
    unsigned char block[kBlockSize] = {};
    block[0] = selector;
    block[1] = command;
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(buffer);
    // Only a 32-bit process can hand the engine an address in the block.
    if (address <= 0xFFFFFFFFu) {
        std::uint32_t a = static_cast<std::uint32_t>(address);
        std::memcpy(block + 6, &a, 4);
    }
    const std::uint32_t size = 256;
    std::memcpy(block + 10, &size, 4);
    block[20] = 'J';
    block[21] = 'P';
    block[22] = 'S';
    kydll(block);
    return block[0];
}

// The engine's map has the count first.
void fromMap(const std::vector<short>& raw, size_t inputLength, PositionMap* map) {
    map->clear();
    for (size_t i = 0; i < inputLength; ++i)
        map->push_back(static_cast<unsigned short>(raw[1 + i] < 0 ? 0 : raw[1 + i]));
}

} // namespace

EngineCodes plainCallCodes(int brailleCode) { return codesOf(kPlainCodes, brailleCode); }
EngineCodes mappedCallCodes(int brailleCode) { return codesOf(kMappedCodes, brailleCode); }

bool startEngine() {
    char name[32] = {};
    unsigned char first = callStart(1, 1, nullptr);
    if (first != 0)
        callStart(1, 2, name);
    unsigned char third = callStart(33, 1, nullptr);
    return first != 0 && third != 0;
}

std::string zenToHan(const std::string& text) {
    std::vector<char> out(kBufferSize, 0);
    ZenToHan(text.c_str(), out.data(), kBufferSize, nullptr);
    return out.data();
}

std::string hanToBr(const std::string& kana, int brailleCode) {
    const EngineCodes& c = plainCallCodes(brailleCode);
    std::vector<char> out(kBufferSize, 0);
    std::vector<short> information(kana.size() + 1, 0);
    HanToBr(kana.c_str(), out.data(), c.primaryLanguage, c.secondaryLanguage, c.primaryCode, c.secondaryCode,
            kBufferSize, information.data());
    return out.data();
}

std::string rawHanToBr(const std::string& kana, int brailleCode, PositionMap* map) {
    const EngineCodes& c = mappedCallCodes(brailleCode);
    std::vector<char> out(kBufferSize, 0);
    std::vector<short> raw(kana.size() + 1, 0);
    RawHanToBr(kana.c_str(), out.data(), c.primaryLanguage, c.secondaryLanguage, c.primaryCode, c.secondaryCode,
               kMappedCapacity, raw.data());
    fromMap(raw, kana.size(), map);
    return out.data();
}

std::string rawZenToBr(const std::string& text, int brailleCode, PositionMap* map) {
    const EngineCodes& c = mappedCallCodes(brailleCode);
    std::vector<char> out(kBufferSize, 0);
    std::vector<short> raw(text.size() + 1, 0);
    RawZenToBr(text.c_str(), out.data(), c.primaryLanguage, c.secondaryLanguage, c.primaryCode, c.secondaryCode,
               kMappedCapacity, raw.data());
    fromMap(raw, text.size(), map);
    return out.data();
}

} // namespace legacy
