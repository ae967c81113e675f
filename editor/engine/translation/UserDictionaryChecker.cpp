#include "editor/engine/translation/UserDictionaryChecker.h"

#include <cstring>

namespace {

// The complaints, in CP932 as the dictionary tools have always written them.
const char kEmptyLine[] =
    "%d: \x8b\xf3\x8d\x73\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb5\x82\xbd" "\n";
const char kLineTooLong[] =
    "%d: \x31\x8d\x73\x82\xcc\x92\xb7\x82\xb3\x82\xaa\x83\x6f\x83\x62\x83\x74\x83\x40\x92\xb7"
    "\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7" "\n";
const char kNoBlankAfterKanji[] =
    "%d: \x8a\xbf\x8e\x9a\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x82\xcc\x92\xbc\x8c\xe3\x82\xcc"
    "\x8b\xf3\x94\x92\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1" "\n";
const char kKanjiTooLong[] =
    "%d: \x8a\xbf\x8e\x9a\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x92\xb7\x82\xaa\x8f\xe3\x8c\xc0"
    "\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7" "\n";
const char kNoBlankAfterReading[] =
    "%d: \x93\xc7\x82\xdd\x82\xcc\x92\xbc\x8c\xe3\x82\xcc\x8b\xf3\x94\x92\x82\xaa\x82\xa0\x82\xe8"
    "\x82\xdc\x82\xb9\x82\xf1" "\n";
const char kReadingTooLong[] =
    "%d: \x93\xc7\x82\xdd\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x92\xb7\x82\xaa\x8f\xe3\x8c\xc0"
    "\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7" "\n";

// The written form may take 24 bytes and the reading 32, so the blank that
// ends each lies at most that far on.
const std::size_t kMaxKanjiBlankOffset = 24;
const std::size_t kMaxReadingBlankDistance = 33;

bool isLeadByte(unsigned char c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool isRemovedControl(unsigned char c) {
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || c == 0x0C || c == 0x0E || c == 0x0F;
}

// The offset of the first one-byte blank from `from`, stepping over
// double-byte characters so that a trail byte never counts; -1 when none.
long findBlank(const char* line, std::size_t from) {
    std::size_t i = from;
    while (line[i] != '\0') {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == ' ')
            return static_cast<long>(i);
        i += (isLeadByte(c) && line[i + 1] != '\0') ? 2 : 1;
    }
    return -1;
}

void complain(std::FILE* log, const char* format, int line) {
    if (log)
        std::fprintf(log, format, line);
}

enum class Piece { End, Line, TooLong };

// One line of the input. A last line without a line feed is ended by the end
// of the input when it fits with the line feed it lacks; it then gets one.
Piece readLine(char* buffer, int size, std::FILE* in) {
    if (!std::fgets(buffer, size, in))
        return Piece::End;
    std::size_t n = std::strlen(buffer);
    if (n > 0 && buffer[n - 1] == '\n')
        return Piece::Line;
    if (static_cast<long>(n) + 1 < size && (std::feof(in) || n == 0)) {
        buffer[n] = '\n';
        buffer[n + 1] = '\0';
        return Piece::Line;
    }
    return Piece::TooLong;
}

// Throws away the rest of an over-long line; false at the end of the input.
bool skipRestOfLine(char* buffer, int size, std::FILE* in) {
    for (;;) {
        if (!std::fgets(buffer, size, in))
            return false;
        std::size_t n = std::strlen(buffer);
        if (n > 0 && buffer[n - 1] == '\n')
            return true;
    }
}

} // namespace

void normalizeDictionaryLine(char* line) {
    std::size_t out = 0;
    for (std::size_t i = 0; line[i] != '\0';) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (isLeadByte(c) && line[i + 1] != '\0') {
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
    line[out] = '\0';
}

int checkUserDictionaryText(char* buffer, int bufferSize, int* lineCounter,
                            std::FILE* in, std::FILE* log) {
    if (bufferSize < 2)
        return -1;
    for (;;) {
        Piece piece = readLine(buffer, bufferSize, in);
        if (piece == Piece::End)
            return -1;
        ++*lineCounter;
        if (buffer[0] == '\n' || buffer[0] == '\0') {
            complain(log, kEmptyLine, *lineCounter);
            continue;
        }
        if (piece == Piece::TooLong) {
            complain(log, kLineTooLong, *lineCounter);
            if (!skipRestOfLine(buffer, bufferSize, in))
                return -1;
            continue;
        }
        normalizeDictionaryLine(buffer);
        long first = findBlank(buffer, 0);
        if (first < 0) {
            complain(log, kNoBlankAfterKanji, *lineCounter);
            continue;
        }
        if (static_cast<std::size_t>(first) > kMaxKanjiBlankOffset) {
            complain(log, kKanjiTooLong, *lineCounter);
            continue;
        }
        long second = findBlank(buffer, static_cast<std::size_t>(first) + 1);
        if (second < 0) {
            complain(log, kNoBlankAfterReading, *lineCounter);
            continue;
        }
        if (static_cast<std::size_t>(second - first) > kMaxReadingBlankDistance) {
            complain(log, kReadingTooLong, *lineCounter);
            continue;
        }
        return 0;
    }
}
