#include "editor/app/update/UpdateVersion.h"

#include <cstring>

namespace {

const std::uint64_t kSaturated = 0xFFFFFFFFu;

// n * 10 + digit, held at the saturation bound once it is reached.
std::uint64_t addDigit(std::uint64_t n, char c) {
    std::uint64_t v = n * 10 + static_cast<unsigned>(c - '0');
    return v > kSaturated ? kSaturated : v;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int letterIndex(char c) {
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 1;
    return 0;
}

} // namespace

std::uint32_t parseVersionPart(const char** cursor, const char* end, VersionRecord* record) {
    std::uint64_t number = 0; // N
    std::uint64_t after = 0;  // M
    unsigned letter = 99;     // L
    bool sawLetter = false;
    const char* p = *cursor;
    while (p < end) {
        char c = *p++;
        if (c == '.')
            break;
        if (isDigit(c)) {
            if (sawLetter)
                after = addDigit(after, c);
            else
                number = addDigit(number, c);
        } else if (int l = letterIndex(c)) {
            letter = static_cast<unsigned>(l);
            sawLetter = true;
        } else {
            record->valid = false;
            break;
        }
    }
    *cursor = p;
    std::uint64_t value = (number * 100 + letter) * 100 + after;
    // number and after are at most 2^32 - 1, so value stays far inside 64 bits.
    return static_cast<std::uint32_t>(value > kSaturated ? kSaturated : value);
}

void parseVersionText(VersionRecord* record, const char* text) {
    record->valid = true;
    for (std::uint32_t& part : record->parts)
        part = 0;
    const char* p = text;
    const char* end = text + std::strlen(text);
    for (std::uint32_t& part : record->parts) {
        if (p >= end)
            break;
        part = parseVersionPart(&p, end, record);
        if (!record->valid)
            break;
    }
}

std::int32_t compareVersionRecords(const VersionRecord& a, const VersionRecord& b) {
    for (int i = 0; i < 3; ++i) {
        if (a.parts[i] == b.parts[i])
            continue;
        // Two 32-bit values can differ by more than a signed 32-bit value
        // holds; the sign is what callers read, so keep it right.
        std::int64_t d = static_cast<std::int64_t>(a.parts[i]) - static_cast<std::int64_t>(b.parts[i]);
        if (d > INT32_MAX)
            return INT32_MAX;
        if (d < INT32_MIN)
            return INT32_MIN;
        return static_cast<std::int32_t>(d);
    }
    return 0;
}
