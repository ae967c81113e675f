#include "tools/userdic/compiler/OrgLineReader.h"

#include <cstdint>
#include <cstring>

namespace userdic {

namespace {

// The messages in Shift-JIS; each goes out with its line number and a CR LF,
// the line end of the message file on every side.
const char kEmptyLine[] = "%d: \x8b\xf3\x8d\x73\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb5\x82\xbd";
const char kLineTooLong[] = "%d: \x31\x8d\x73\x82\xcc\x92\xb7\x82\xb3\x82\xaa\x83\x6f\x83\x62\x83\x74\x83\x40\x92\xb7"
                            "\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
const char kNoBlankAfterWord[] = "%d: \x8a\xbf\x8e\x9a\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x82\xcc\x92\xbc\x8c\xe3"
                                 "\x82\xcc\x8b\xf3\x94\x92\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
const char kWordTooLong[] = "%d: \x8a\xbf\x8e\x9a\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x92\xb7\x82\xaa\x8f\xe3"
                            "\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
const char kNoBlankAfterReading[] = "%d: \x93\xc7\x82\xdd\x82\xcc\x92\xbc\x8c\xe3\x82\xcc\x8b\xf3\x94\x92\x82\xaa"
                                    "\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
const char kReadingTooLong[] = "%d: \x93\xc7\x82\xdd\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x92\xb7\x82\xaa\x8f\xe3"
                               "\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7";

// The written form takes at most 24 bytes and the reading 32, so the blank
// after each lies at most this far on.
const long kMaxWordBlank = 24;
const long kMaxReadingBlankDistance = 33;

void message(std::FILE* messages, const char* format, int line) {
    if (!messages)
        return;
    std::fprintf(messages, format, line);
    std::fputs("\r\n", messages);
}

bool isRemovedControl(unsigned char c) { return (c >= 1 && c <= 8) || c == 11 || c == 12 || c == 14 || c == 15; }

// The first one-byte blank from `from` on, stepping over two-byte
// characters so that a trail byte never counts; -1 when there is none.
long findBlank(const char* line, long from) {
    long i = from;
    while (line[i] != 0) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == ' ')
            return i;
        i += isOrgLeadByte(c) && line[i + 1] != 0 ? 2 : 1;
    }
    return -1;
}

// Whether normalising may change the line: a tab or a removed control
// byte, or the bytes of a full-width space anywhere (whether or not they
// form one character, which normalizeOrgLine then tells).
bool mayChangeExactly(const unsigned char* p, long n) {
    for (long i = 0; i < n; ++i) {
        unsigned c = p[i];
        if ((c - 1u < 15u && c != '\n' && c != '\r') || (c == 0x81 && p[i + 1] == 0x40))
            return true;
    }
    return false;
}

// Eight bytes at a time first: a line with no byte below 0x10 and no 0x81
// before its line feed cannot change, and most lines are such.
bool mayChange(const unsigned char* p, long n) {
    const std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    long body = n - 1; // the line feed stays out
    std::uint64_t suspect = 0;
    long i = 0;
    for (; i < body; i += 8) {
        std::uint64_t w = 0x2020202020202020ull; // blanks past the body
        std::memcpy(&w, p + i, static_cast<size_t>(body - i < 8 ? body - i : 8));
        std::uint64_t low = (w - ones * 0x10) & ~w & highs;  // a byte below 0x10
        std::uint64_t x = w ^ (ones * 0x81);
        std::uint64_t lead81 = (x - ones) & ~x & highs;      // a byte 0x81
        suspect |= low | lead81;
    }
    return suspect != 0 && mayChangeExactly(p, n);
}

// Whether the blank at k starts a character, rather than being the second
// byte of one: before a run of lead-range bytes stands a character's end,
// and in the run every other byte is a lead, so the blank is taken by the
// run's last byte when the run is odd.
bool startsCharacter(const unsigned char* p, long k) {
    long run = 0;
    while (run < k && isOrgLeadByte(p[k - 1 - run]))
        ++run;
    return run % 2 == 0;
}

// The first blank at or after `from` that starts a character, -1 when none.
long nextBlank(const unsigned char* p, long n, long from) {
    while (from < n) {
        const void* hit = std::memchr(p + from, ' ', static_cast<size_t>(n - from));
        if (!hit)
            return -1;
        long k = static_cast<const unsigned char*>(hit) - p;
        if (startsCharacter(p, k))
            return k;
        from = k + 1;
    }
    return -1;
}

} // namespace

bool OrgSource::fill() {
    if (ended)
        return false;
    len = std::fread(buffer, 1, sizeof buffer, file);
    pos = 0;
    if (len == 0)
        ended = true;
    return len != 0;
}

int OrgSource::readPiece(char* out, int size) {
    int n = 0;
    while (n < size - 1) {
        if (pos == len && !fill())
            break;
        // The usual case: the rest of the line lies in the buffer.
        std::size_t room = static_cast<std::size_t>(size - 1 - n);
        std::size_t avail = len - pos < room ? len - pos : room;
        const char* start = buffer + pos;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
        std::size_t take = lf ? static_cast<std::size_t>(lf - start) + 1 : avail;
        std::memcpy(out + n, start, take);
        n += static_cast<int>(take);
        pos += take;
        if (lf) {
            if (n >= 2 && out[n - 2] == '\r') {
                out[n - 2] = '\n';
                --n;
            }
            break;
        }
        // A CR that ends what was taken may pair with a line feed that is
        // still to come, beyond the buffer or beyond the room.
        if (out[n - 1] == '\r') {
            if (pos == len && !fill())
                break;
            if (buffer[pos] == '\n') {
                out[n - 1] = '\n';
                ++pos;
                break;
            }
        }
    }
    out[n] = 0;
    return n;
}

void normalizeOrgLine(char* line) {
    std::size_t out = 0;
    for (std::size_t i = 0; line[i] != 0;) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (isOrgLeadByte(c) && line[i + 1] != 0) {
            if (c == 0x81 && static_cast<unsigned char>(line[i + 1]) == 0x40) {
                line[out++] = ' ';
            } else {
                line[out++] = line[i];
                line[out++] = line[i + 1];
            }
            i += 2;
            continue;
        }
        if (c == '\t')
            line[out++] = ' ';
        else if (!isRemovedControl(c))
            line[out++] = line[i];
        ++i;
    }
    line[out] = 0;
}

int readOrgLine(std::FILE* messages, char* line, int size, int* lineCounter, OrgSource& source) {
    if (size < 3)
        return -1;
    for (;;) {
        int n = source.readPiece(line, size);
        if (n == 0)
            return -1;
        ++*lineCounter;
        if (line[0] == '\n' || line[0] == 0) {
            message(messages, kEmptyLine, *lineCounter);
            continue;
        }
        if (line[n - 1] != '\n') {
            // The last line of a source may lack its line feed: when it fits
            // with one it is a line like the others, not lost.
            if (n < size - 1) {
                line[n++] = '\n';
                line[n] = 0;
            } else {
                message(messages, kLineTooLong, *lineCounter);
                do {
                    n = source.readPiece(line, size);
                    if (n == 0)
                        return -1;
                } while (line[n - 1] != '\n');
                continue;
            }
        }
        // Most lines need no normalising: they are only looked at.
        long first, second;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(line);
        if (mayChange(bytes, n)) {
            normalizeOrgLine(line);
            first = findBlank(line, 0);
            second = first < 0 ? -1 : findBlank(line, first + 1);
        } else {
            first = nextBlank(bytes, n, 0);
            second = first < 0 ? -1 : nextBlank(bytes, n, first + 1);
        }
        if (first < 0) {
            message(messages, kNoBlankAfterWord, *lineCounter);
            continue;
        }
        if (first > kMaxWordBlank) {
            message(messages, kWordTooLong, *lineCounter);
            continue;
        }
        if (second < 0) {
            message(messages, kNoBlankAfterReading, *lineCounter);
            continue;
        }
        if (second - first > kMaxReadingBlankDistance) {
            message(messages, kReadingTooLong, *lineCounter);
            continue;
        }
        return 0;
    }
}

} // namespace userdic
