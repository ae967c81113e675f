#include "kbl/base/XMLOutputter.h"

#include "kbl/base/Flow.h"

#include <cstring>

namespace KBL {

namespace {

// What a byte is written as by putEscaped: the entry's text, or the byte
// itself when the entry is null. The plain table writes a reference as
// "&", name, ";" and the marker table as one piece.
struct EscapeTables {
    const char* plain[256];
    const char* marker[256];

    EscapeTables() : plain(), marker() {
        plain['<'] = "lt";
        plain['>'] = "gt";
        plain['&'] = "amp";
        plain['\''] = "apos";
        plain['"'] = "quot";
        marker['<'] = "&lt;";
        marker['>'] = "&gt;";
        marker['&'] = "&amp;";
        marker['\''] = "&apos;";
        marker['"'] = "&quot;";
        marker[0x01] = "&";
        marker[0x02] = ";";
    }
};

const EscapeTables kEscapes;

} // namespace

XMLOutputter::~XMLOutputter() {}

void XMLOutputter::putBlock(const char* p, unsigned n) {
    unsigned written = 0;
    flow->write(n, p, &written);
}

void XMLOutputter::putChar(char c) { flow->put(c); }

void XMLOutputter::putString(const TSubString<char>& s) { putBlock(s.data(), s.length()); }

void XMLOutputter::putCString(const char* s) {
    putBlock(s, static_cast<unsigned>(std::strlen(s)));
}

void XMLOutputter::putEscaped(const TSubString<char>& s) {
    const bool markers = (options & MARKER_ESCAPES) != 0;
    const char* const* table = markers ? kEscapes.marker : kEscapes.plain;
    const char* p = s.data();
    const char* end = p + s.length();
    while (p < end) {
        const char* run = p;
        while (p < end && !table[static_cast<unsigned char>(*p)])
            ++p;
        if (p > run)
            putBlock(run, static_cast<unsigned>(p - run));
        if (p == end)
            break;
        const char* replacement = table[static_cast<unsigned char>(*p)];
        if (markers) {
            putCString(replacement);
        } else {
            putChar('&');
            putCString(replacement);
            putChar(';');
        }
        ++p;
    }
}

void XMLOutputter::putCommentText(const TSubString<char>& s) {
    const char* p = s.data();
    const char* end = p + s.length();
    const char* run = p;
    for (; p < end; ++p) {
        if (*p == '-' && (p + 1 == end || p[1] == '-')) {
            putBlock(run, static_cast<unsigned>(p + 1 - run));
            putCString(" ");
            run = p + 1;
        }
    }
    if (p > run)
        putBlock(run, static_cast<unsigned>(p - run));
}

void XMLOutputter::putCDATAText(const TSubString<char>& s) {
    const char* p = s.data();
    const char* end = p + s.length();
    const char* run = p;
    for (; p + 2 < end; ++p) {
        if (p[0] == ']' && p[1] == ']' && p[2] == '>') {
            putBlock(run, static_cast<unsigned>(p + 2 - run));
            putCString("]]><![CDATA[");
            run = p + 2;
            p += 1;
        }
    }
    if (end > run)
        putBlock(run, static_cast<unsigned>(end - run));
}

void XMLOutputter::putPIData(const TSubString<char>& s) {
    const char* p = s.data();
    const char* end = p + s.length();
    const char* run = p;
    for (; p + 1 < end; ++p) {
        if (p[0] == '?' && p[1] == '>') {
            putBlock(run, static_cast<unsigned>(p + 1 - run));
            putCString(" ");
            run = p + 1;
        }
    }
    if (end > run)
        putBlock(run, static_cast<unsigned>(end - run));
}

} // namespace KBL
