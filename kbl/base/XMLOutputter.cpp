#include "kbl/base/XMLOutputter.h"

#include "kbl/base/DOMException.h"
#include "kbl/base/Exception.h"
#include "kbl/base/Flow.h"
#include "kbl/base/Node.h"

#include <cstring>

namespace KBL {

namespace {

// What a byte is written as by putEscaped: the entry's text, or the byte
// itself when the entry has none. Each replacement goes out as one write.
struct Replacement {
    const char* text;
    unsigned length;
};

struct EscapeTables {
    Replacement plain[256];
    Replacement marker[256];
    // Nonzero for the bytes that have a replacement: a dense table for the
    // scan over runs, which is where the time goes.
    unsigned char plainStops[256];
    unsigned char markerStops[256];

    template <unsigned N> static Replacement entry(const char (&s)[N]) { return {s, N - 1}; }

    EscapeTables() : plain(), marker(), plainStops(), markerStops() {
        const auto both = [this](unsigned char c, Replacement r) { plain[c] = marker[c] = r; };
        both('<', entry("&lt;"));
        both('>', entry("&gt;"));
        both('&', entry("&amp;"));
        both('\'', entry("&apos;"));
        both('"', entry("&quot;"));
        marker[0x01] = entry("&");
        marker[0x02] = entry(";");
        for (unsigned i = 0; i < 256; ++i) {
            plainStops[i] = plain[i].text != nullptr;
            markerStops[i] = marker[i].text != nullptr;
        }
    }
};

const EscapeTables kEscapes;

// Gathers the many small pieces of a tree's text into large block writes to
// the target, which may pay a lot per call (a file flow goes to the C
// library each time). It only forwards bytes: the target is neither flushed
// nor closed. Large blocks go straight through.
class CombiningOFlow : public OFlow {
public:
    explicit CombiningOFlow(OFlow* t) : OFlow(true, UNIT_8), target(t), used(0) {}

    using OFlow::put;
    using OFlow::write;
    void put(char c) override {
        if (used == sizeof buffer)
            drain();
        buffer[used++] = c;
    }
    void write(unsigned count, const char* units, unsigned* written) override {
        if (count > sizeof buffer / 4) {
            drain();
            target->write(count, units, written);
            *written = count;
            return;
        }
        if (used + count > sizeof buffer)
            drain();
        // Most pieces are a few bytes of markup or a name.
        char* out = buffer + used;
        if (count <= 16) {
            for (unsigned i = 0; i < count; ++i)
                out[i] = units[i];
        } else {
            std::memcpy(out, units, count);
        }
        used += count;
        *written = count;
    }
    void drain() {
        if (used == 0)
            return;
        unsigned written = 0;
        unsigned n = used;
        used = 0;
        target->write(n, buffer, &written);
    }

private:
    OFlow* target;
    unsigned used;
    char buffer[16384];
};

} // namespace

void Node::writeTo(OFlow* flow) const {
    CombiningOFlow combined(flow);
    XMLOutputter out(&combined, 0);
    try {
        output(out);
        combined.drain();
    } catch (const IOException&) {
        // What reached the flow before the failure stays there.
        throw DOMException{DOMException::OUTPUT_ERR};
    } catch (const DOMException&) {
        // The tree failed, not the flow: what was written so far still goes
        // out, as it would without the gathering. The tree's failure is the
        // one reported, even if the flow fails too.
        try {
            combined.drain();
        } catch (const IOException&) {
        }
        throw;
    }
}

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
    const Replacement* table = markers ? kEscapes.marker : kEscapes.plain;
    const unsigned char* stops = markers ? kEscapes.markerStops : kEscapes.plainStops;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char* end = p + s.length();
    while (p < end) {
        const unsigned char* run = p;
        while (end - p >= 4 && !(stops[p[0]] | stops[p[1]] | stops[p[2]] | stops[p[3]]))
            p += 4;
        while (p < end && !stops[*p])
            ++p;
        if (p > run)
            putBlock(reinterpret_cast<const char*>(run), static_cast<unsigned>(p - run));
        if (p == end)
            break;
        const Replacement& r = table[*p++];
        putBlock(r.text, r.length);
    }
}

void XMLOutputter::putCommentText(const TSubString<char>& s) {
    const char* p = s.data();
    const char* end = p + s.length();
    const char* run = p;
    for (; p < end; ++p) {
        if (*p == '-' && (p + 1 == end || p[1] == '-')) {
            putBlock(run, static_cast<unsigned>(p + 1 - run));
            putLiteral(" ");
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
            putLiteral("]]><![CDATA[");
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
            putLiteral(" ");
            run = p + 1;
        }
    }
    if (end > run)
        putBlock(run, static_cast<unsigned>(end - run));
}

} // namespace KBL
