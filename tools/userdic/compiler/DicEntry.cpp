#include "tools/userdic/compiler/DicEntry.h"

#include "tools/userdic/compiler/OrgLineReader.h"

namespace userdic {

namespace {

const char kFieldEnd = 0x01;


// The bytes that end a field: a field end, and those that end the entry;
// for a line not split yet, whose fields a blank ends, the blank too.
struct FieldStops {
    bool at[256];
    explicit FieldStops(bool blank) : at() {
        at[0] = at[static_cast<unsigned char>(kFieldEnd)] = at[static_cast<unsigned char>('\n')] =
            at[static_cast<unsigned char>('\r')] = true;
        at[static_cast<unsigned char>(' ')] = blank;
    }
    bool operator()(char c) const { return at[static_cast<unsigned char>(c)]; }
};
const FieldStops kSplitStops(false);
const FieldStops kBlankStops(true);

bool endsEntry(char c) { return c == 0 || c == '\n' || c == '\r'; }

unsigned charLength(const char* p) { return isOrgLeadByte(static_cast<unsigned char>(p[0])) && p[1] != 0 ? 2 : 1; }

// Escapes that a backslash inside quotes makes plain.
bool isEscapable(char c) { return c == '"' || c == '\\' || c == '\'' || c == '?'; }

void splitAtBlanks(char* line) {
    for (char* p = line; *p != 0 && *p != '\n'; ++p)
        *p = *p == ' ' ? kFieldEnd : *p;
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

namespace {

// The rest of the line after its key, its fields ended by the bytes that
// `stops` names; a zero, LF or CR ends the entry.
unsigned encodeFields(const char* p, char* out, const FieldStops& stops) {
    unsigned n = 0;
    unsigned field = 1; // the key's field is the first
    for (;;) {
        if (field == 3) {
            // A one-character third field (the usual class code) stands
            // after a blank.
            unsigned len = stops(*p) ? 0 : charLength(p);
            if (len != 0 && stops(p[len]))
                out[n++] = ' ';
        }
        while (!stops(*p))
            out[n++] = *p++;
        out[n++] = 0;
        if (endsEntry(*p))
            return n;
        ++p;
        ++field;
    }
}

} // namespace

unsigned encodeDicEntry(const char* line, char* out) {
    return encodeFields(line + (line[0] != 0 ? charLength(line) : 0), out, kSplitStops);
}

unsigned encodeOrgLine(char* line, char* out, unsigned* key) {
    // A line of a two-byte start is split at its blanks: its fields are
    // read as they stand, in one pass, to the same entry.
    if (isOrgLeadByte(static_cast<unsigned char>(line[0])) && line[1] != 0) {
        *key = dicKeyOf(line);
        return encodeFields(line + 2, out, kBlankStops);
    }
    splitOrgFields(line);
    *key = dicKeyOf(line);
    return encodeDicEntry(line, out);
}

} // namespace userdic
