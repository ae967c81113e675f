#ifndef EDITOR_PRINT_TESTS_PRINTTESTSUPPORT_H
#define EDITOR_PRINT_TESTS_PRINTTESTSUPPORT_H

#include "editor/print/EmbosserOutput.h"
#include "editor/testsupport/HexBytes.h"

#include <cctype>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

// Embosser bytes spelt as the printers' manuals spell them: blank-separated
// tokens, each a control name (ESC, FS, SP, CR, LF, FF, NUL, SOH, STX, ETX,
// ENQ, SI, EM, RS), a byte in hex in angle brackets (<1B>), or else the
// ASCII characters it shows.
inline std::string fromTokens(const std::string& tokens) {
    static const struct {
        const char* name;
        char byte;
    } kNames[] = {{"ESC", 0x1B}, {"FS", 0x1C}, {"SP", 0x20}, {"CR", 0x0D}, {"LF", 0x0A},
                  {"FF", 0x0C},  {"NUL", 0x00}, {"SOH", 0x01}, {"STX", 0x02}, {"ETX", 0x03},
                  {"ENQ", 0x05}, {"SI", 0x0F},  {"EM", 0x19}, {"RS", 0x1E}};
    std::istringstream in(tokens);
    std::string token, out;
    while (in >> token) {
        bool named = false;
        for (const auto& n : kNames)
            if (token == n.name) {
                out += n.byte;
                named = true;
            }
        if (named)
            continue;
        if (token.size() == 4 && token[0] == '<' && token[3] == '>' && std::isxdigit(static_cast<unsigned char>(token[1])) &&
            std::isxdigit(static_cast<unsigned char>(token[2]))) {
            out += static_cast<char>(std::strtoul(token.substr(1, 2).c_str(), nullptr, 16));
            continue;
        }
        out += token;
    }
    return out;
}

// Takes every write and keeps the bytes and the size of each write; can be
// told to refuse writes from a given one on.
class CaptureOutput : public EmbosserOutput {
public:
    bool writeBytes(std::size_t count, const char* bytes) override {
        if (refuseFrom >= 0 && static_cast<int>(writes.size()) >= refuseFrom)
            return false;
        bytesTaken.append(bytes, count);
        writes.push_back(std::string(bytes, count));
        return true;
    }
    using EmbosserOutput::writeBytes;

    std::string take() {
        std::string b = bytesTaken;
        bytesTaken.clear();
        writes.clear();
        return b;
    }

    std::string bytesTaken;
    std::vector<std::string> writes;
    int refuseFrom = -1;
};

// Ink file lines from memory, cut at the size asked for as a file read cuts them.
class MemoryInkLines : public InkLineSource {
public:
    explicit MemoryInkLines(std::vector<std::string> lines) : lines(lines.begin(), lines.end()) {}
    bool readLine(std::string& line, std::size_t maxBytes) override {
        if (lines.empty())
            return false;
        std::string& next = lines.front();
        if (next.size() > maxBytes) {
            line = next.substr(0, maxBytes);
            next.erase(0, maxBytes);
        } else {
            line = next;
            lines.pop_front();
        }
        return true;
    }
    std::deque<std::string> lines;
};

#endif
