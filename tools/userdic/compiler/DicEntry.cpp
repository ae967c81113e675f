#include "tools/userdic/compiler/DicEntry.h"

#include "tools/userdic/compiler/OrgLineReader.h"

namespace userdic {

namespace {

const char kFieldEnd = 0x01;

bool endsLine(char c) { return c == 0 || c == '\n' || c == '\r'; }

unsigned charLength(const char* p) { return isOrgLeadByte(static_cast<unsigned char>(p[0])) && p[1] != 0 ? 2 : 1; }

// Escapes that a backslash inside quotes makes plain.
bool isEscapable(char c) { return c == '"' || c == '\\' || c == '\'' || c == '?'; }

void splitAtBlanks(char* line) {
    for (char* p = line; *p != 0 && *p != '\n'; ++p)
        if (*p == ' ')
            *p = kFieldEnd;
}

// Commas outside quotes end fields. The line is rewritten in place, since
// quotes and escaping backslashes drop out. The escape state starts off on
// every line: a backslash before the first character is a backslash.
void splitAtCommas(char* line) {
    char* out = line;
    const char* in = line;
    bool fieldStart = true;
    while (*in != 0 && *in != '\n') {
        if (fieldStart && *in == '"') {
            ++in;
            bool escape = false;
            while (*in != 0 && *in != '\n') {
                char c = *in;
                if (escape) {
                    // Any character is kept; one of the escapable four ends
                    // the escape.
                    if (charLength(in) == 2)
                        *out++ = *in++;
                    *out++ = *in++;
                    if (isEscapable(c))
                        escape = false;
                } else if (c == '\\') {
                    ++in;
                    escape = true;
                } else if (c == '"') {
                    ++in;
                    break;
                } else if (charLength(in) == 2) {
                    *out++ = *in++;
                    *out++ = *in++;
                } else {
                    *out++ = *in++;
                }
            }
            fieldStart = false;
            continue;
        }
        if (*in == ',') {
            *out++ = kFieldEnd;
            ++in;
            fieldStart = true;
        } else {
            *out++ = *in++;
            fieldStart = false;
        }
    }
    // The line feed and the terminator follow the rewritten text.
    while (*in != 0)
        *out++ = *in++;
    *out = 0;
}

} // namespace

void splitOrgFields(char* line) {
    if (isOrgLeadByte(static_cast<unsigned char>(line[0])))
        splitAtBlanks(line);
    else
        splitAtCommas(line);
}

unsigned dicKeyOf(const char* line) {
    unsigned char first = static_cast<unsigned char>(line[0]);
    if (charLength(line) == 2)
        return first * 256u + static_cast<unsigned char>(line[1]);
    return first;
}

unsigned encodeDicEntry(const char* line, char* out) {
    const char* p = line + (line[0] != 0 ? charLength(line) : 0);
    unsigned n = 0;
    unsigned field = 1; // the key's field is the first
    for (;;) {
        if (field == 3) {
            // A one-character third field (the usual class code) stands
            // after a blank.
            unsigned len = endsLine(*p) || *p == kFieldEnd ? 0 : charLength(p);
            if (len != 0 && (endsLine(p[len]) || p[len] == kFieldEnd))
                out[n++] = ' ';
        }
        while (!endsLine(*p) && *p != kFieldEnd)
            out[n++] = *p++;
        out[n++] = 0;
        if (endsLine(*p))
            return n;
        ++p;
        ++field;
    }
}

} // namespace userdic
