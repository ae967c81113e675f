// Exhaustive comparison of the converters with glibc's iconv: every single
// byte and byte pair decoded, and every BMP code point encoded, for each
// encoding. A difference is allowed only where
// tests/data/iconv_differences.txt lists it with its reason.

#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kbl/tests/ConvertTestSupport.h"

using namespace KBLTest;

namespace {

// Holds raw bytes, zeros included, so lengths have to be passed explicitly and never taken from a
// terminator.
typedef std::string Bytes;

struct Encoding {
    int id;
    const char* iconvName;
    int hub;            // 2 (UCS-2) or 10 (UTF-16N): the side we compare on
    const char* prefix; // bytes our side reads before each sample (a byte order mark)
    // Given separately because a mark such as FF FE 00 00 contains zero bytes, at which strlen
    // would stop.
    int prefixLength;
};

// iconv takes the "+bom" and BOM-detecting forms through their plain twins
// with the mark given to our side only.
const Encoding kEncodings[] = {
    {1, "ASCII", 2, "", 0},
    {2, "UCS-2LE", 10, "", 0},
    {3, "UCS-2BE", 2, "", 0},
    {4, "UCS-4LE", 10, "", 0},
    {5, "UCS-4BE", 10, "", 0},
    {6, "UTF-7", 2, "", 0},
    {7, "UTF-8", 10, "\xEF\xBB\xBF", 3},
    {8, "UTF-8", 10, "", 0},
    {9, "UTF-16LE", 10, "\xFF\xFE", 2},
    {10, "UTF-16LE", 10, "", 0},
    {11, "UTF-32LE", 10, "\xFF\xFE\x00\x00", 4},
    {12, "UTF-32LE", 10, "", 0},
    {13, "UTF-16BE", 10, "", 0},
    {14, "UTF-16LE", 10, "", 0},
    {15, "UTF-16BE", 10, "\xFE\xFF", 2},
    {16, "UTF-16LE", 10, "\xFF\xFE", 2},
    {17, "UTF-32BE", 10, "", 0},
    {18, "UTF-32LE", 10, "", 0},
    {19, "UTF-32BE", 10, "\x00\x00\xFE\xFF", 4},
    {20, "UTF-32LE", 10, "\xFF\xFE\x00\x00", 4},
    {21, "ISO-2022-JP", 2, "", 0},
    {22, "EUC-JP", 2, "", 0},
    {23, "SJIS", 2, "", 0},
    {24, "ISO-8859-1", 2, "", 0},
    {25, "ISO-8859-2", 2, "", 0},
    {26, "ISO-8859-3", 2, "", 0},
    {27, "ISO-8859-4", 2, "", 0},
    {28, "ISO-8859-5", 2, "", 0},
    {29, "ISO-8859-6", 2, "", 0},
    {30, "ISO-8859-7", 2, "", 0},
    {31, "ISO-8859-8", 2, "", 0},
    {32, "ISO-8859-9", 2, "", 0},
    {33, "ISO-8859-10", 2, "", 0},
    {34, "ISO-8859-13", 2, "", 0},
    {35, "ISO-8859-14", 2, "", 0},
    {36, "ISO-8859-15", 2, "", 0},
    {37, "CP932", 2, "", 0},
    {38, "EUC-JP-MS", 2, "", 0},
    {39, "CP1252", 2, "", 0},
};

int unitWidthOf(int id)
{
    // Bytes per unit, indexed by encoding id; entry 0 is only a filler. The index is not checked,
    // so a new encoding needs an entry here as well as in kEncodings.
    static const int widths[40] = {0, 1, 2, 2, 4, 4, 1, 1, 1, 2, 2, 4, 4, 2, 2, 2, 2, 4, 4, 4, 4,
                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    return widths[id];
}

// Runs a fixed route over byte strings, reusing its blocks.
class OurSide {
public:
    // The order is from, then to, the reverse of IconvSide.
    OurSide(int from, int to) : route(routeOf(from, to)), inWidth(unitWidthOf(from)) {}
    // The bytes are read as native little-endian units, and the result is
    // given back the same way.
    Bytes convert(const Bytes& in)
    {
        // Whole units only: with 2-byte units a sample of 3 bytes would lose its last one.
        size_t n = in.size() / inWidth;
        src.reset(inWidth, n);
        memcpy(src.data(), in.data(), n * inWidth);
        src.setSize(n);
        KBL::runRouteBlock(route.steps, src, out);
        // The width comes from the output block, since the target's units may differ in size from
        // the source's.
        return Bytes(static_cast<const char*>(out.data()), out.size() * out.width());
    }

private:
    KBL::RouteRecord route;
    int inWidth;
    KBL::UnitBlock src, out;
};

class IconvSide {
public:
    // Takes the target first, as iconv_open does. The object owns the descriptor and closes it if
    // opening succeeded.
    IconvSide(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~IconvSide()
    {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
    // False when iconv rejects the input (invalid or incomplete).
    bool convert(const Bytes& in, Bytes* result)
    {
        // Returns the descriptor to its initial shift state. It serves all samples in turn, and in
        // ISO-2022-JP or UTF-7 a state left by one sample would change the next.
        iconv(cd, 0, 0, 0, 0);
        // Enough for one short sample. A full buffer also makes iconv answer -1 and would be taken
        // for a refusal, so longer inputs need a larger one.
        char buf[64];
        // iconv wants a non-const pointer but does not write to the input.
        char* ip = const_cast<char*>(in.data());
        size_t il = in.size();
        char* op = buf;
        size_t ol = sizeof buf;
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1))
            return false;
        // A call without input writes what is still held back and any closing sequence, such as
        // the return to ASCII in ISO-2022-JP. Without it the answer would be short of those bytes.
        if (iconv(cd, 0, 0, &op, &ol) == static_cast<size_t>(-1))
            return false;
        result->assign(buf, op - buf);
        return true;
    }

private:
    iconv_t cd;
};

std::string hexBytes(const Bytes& b, char sep)
{
    std::string s;
    char t[4];
    for (size_t i = 0; i < b.size(); ++i) {
        // The cast keeps bytes from 80 up from being sign-extended, which would print more than
        // the two digits that t has room for.
        snprintf(t, sizeof t, "%02X", static_cast<unsigned char>(b[i]));
        if (i && sep)
            s += sep;
        s += t;
    }
    // An empty result prints as "-", so that it still fills a column and can be written as an
    // answer in the list.
    return s.empty() ? "-" : s;
}


// One line of the fixture (its header explains the columns).
struct Difference {
    std::string encoding, direction;
    bool any;                                      // pattern "*"
    // Both ends of a range are included.
    std::vector<std::pair<unsigned, unsigned>> bytes; // per-byte ranges
    std::string answer, reason;
    // Counts the samples this line explained; a line still at 0 at the end fails
    // EveryListedDifferenceOccurs.
    unsigned hits;

    bool matches(const Bytes& sample) const
    {
        if (any)
            return true;
        // A pattern fits only samples of its own length, so one for two bytes leaves single bytes
        // alone.
        if (sample.size() != bytes.size())
            return false;
        for (size_t i = 0; i < bytes.size(); ++i) {
            unsigned b = static_cast<unsigned char>(sample[i]);
            if (b < bytes[i].first || b > bytes[i].second)
                return false;
        }
        return true;
    }
};

bool parsePattern(const std::string& text, Difference* d)
{
    d->any = text == "*";
    if (d->any)
        return true;
    // Each step takes one byte of the pattern: ".." for any value, two hex digits for one value,
    // or two such numbers joined by '~' for a range. "81~9F.." gives 81 to 9F for the first byte
    // and 00 to FF for the second.
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "..") == 0) {
            d->bytes.push_back(std::make_pair(0u, 255u));
            i += 2;
            continue;
        }
        unsigned lo = static_cast<unsigned>(strtoul(text.substr(i, 2).c_str(), 0, 16)), hi = lo;
        i += 2;
        if (i < text.size() && text[i] == '~') {
            hi = static_cast<unsigned>(strtoul(text.substr(i + 1, 2).c_str(), 0, 16));
            // Skips the '~' and the two digits of the upper end.
            i += 3;
        }
        d->bytes.push_back(std::make_pair(lo, hi));
    }
    return !d->bytes.empty();
}

std::vector<Difference> loadDifferences()
{
    std::vector<Difference> list;
    // The variable names the directory that contains tests/data; without it the current directory
    // is used.
    const char* dir = getenv("VOREL_TEST_DATA");
    std::string path = std::string(dir ? dir : ".") + "/tests/data/iconv_differences.txt";
    FILE* f = fopen(path.c_str(), "r");
    // A file that cannot be opened gives an empty list, which EveryListedDifferenceOccurs reports
    // as a failure.
    if (!f)
        return list;
    char line[512];
    while (fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] == '\n')
            continue;
        // The widths in the sscanf format are each one less than these sizes, to leave room for
        // the terminator; change them together.
        char enc[32], dirn[16], pattern[32], answer[128];
        if (sscanf(line, "%31s %15s %31s %127s", enc, dirn, pattern, answer) != 4)
            continue;
        Difference d;
        d.encoding = enc, d.direction = dirn, d.answer = answer, d.hits = 0;
        const char* hash = strchr(line, '#');
        d.reason = hash ? hash + 1 : "";
        // A line without a '#' and some text after it is left out, so its difference shows up as
        // unexplained.
        if (parsePattern(pattern, &d) && !d.reason.empty())
            list.push_back(d);
    }
    fclose(f);
    return list;
}

// iconv's UTF-16LE answer with the units of a "map:" rule replaced.
Bytes mapUnits(const Bytes& theirs, const std::string& rule)
{
    // After "map:" each entry takes ten characters: four hex digits, a divider, four hex digits
    // and a separator. The divider and separator themselves are not checked. With "map:005C=00A5"
    // the bytes 5C 00 become A5 00.
    std::map<unsigned, unsigned> repl;
    for (size_t i = 4; i + 9 <= rule.size(); i += 10)
        repl[strtoul(rule.substr(i, 4).c_str(), 0, 16)] = strtoul(rule.substr(i + 5, 4).c_str(), 0, 16);
    Bytes out = theirs;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        // Puts the unit together low byte first, as UTF-16LE stores it.
        unsigned u = static_cast<unsigned char>(out[i]) | (static_cast<unsigned char>(out[i + 1]) << 8);
        std::map<unsigned, unsigned>::const_iterator it = repl.find(u);
        if (it != repl.end()) {
            out[i] = static_cast<char>(it->second & 0xFF);
            out[i + 1] = static_cast<char>(it->second >> 8);
        }
    }
    return out;
}

// The list is loaded once for the whole suite, because the hit counts gathered by the decode and
// encode tests are read by the last one. Each run first selects its lines into relevant and then
// passes every sample through compare().
class IconvComparison : public ::testing::Test {
protected:
    static void SetUpTestSuite() { differences = new std::vector<Difference>(loadDifferences()); }
    static void TearDownTestSuite()
    {
        delete differences;
        differences = 0;
    }

    // Compares one sample; answers false for a difference that the list
    // does not explain. A refusal by iconv leaves the sample to our rules.
    bool compare(const Encoding& e, const char* direction, const Bytes& sample, const Bytes& ours, bool iconvOk,
                 const Bytes& theirs, std::string* report, IconvSide* decoder)
    {
        // Starts as iconv's answer and is rewritten by the "map:" lines that fit, one after
        // another. The other kinds of line settle the sample at once when they apply.
        Bytes expected = theirs;
        Difference* mapped = 0;
        for (Difference* dp : relevant) {
            Difference& d = *dp;
            if (!d.matches(sample))
                continue;
            const std::string& a = d.answer;
            if (a.compare(0, 4, "map:") == 0) {
                if (iconvOk && mapUnits(expected, a) != expected) {
                    // The hit is not counted yet, since the rewritten answer still has to equal
                    // ours.
                    expected = mapUnits(expected, a);
                    mapped = &d;
                }
            } else if (a.compare(0, 16, "drop-when-iconv:") == 0) {
                // Explains an output that we leave empty where iconv writes one starting with the
                // given byte.
                unsigned lead = static_cast<unsigned>(strtoul(a.c_str() + 16, 0, 16));
                if (iconvOk && !theirs.empty() && static_cast<unsigned char>(theirs[0]) == lead && ours.empty()) {
                    ++d.hits;
                    return true;
                }
            } else if (a == "same-char") {
                // The two outputs differ in bytes, but iconv decodes both to the same text. This
                // needs the decoder, which only runEncode() passes, so the answer belongs on
                // encode lines.
                Bytes x, y;
                if (iconvOk && ours != theirs && !ours.empty() && decoder->convert(ours, &x) &&
                    decoder->convert(theirs, &y) && x == y) {
                    ++d.hits;
                    return true;
                }
            } else if (hexBytes(ours, '.') == (a[0] == '=' ? a.substr(1) : a)) {
                // The answer spells out our output, for example "81.40", or "-" for none. It
                // counts only where iconv refuses the sample or disagrees; where both sides agree
                // the line gets no hit.
                if (!iconvOk || ours != theirs) {
                    ++d.hits;
                    return true;
                }
            }
        }
        if (!iconvOk || ours == expected) {
            if (mapped && iconvOk)
                ++mapped->hits;
            return true;
        }
        // Opened once, at the first unexplained difference, when the variable is set. It receives
        // every such difference, also those past the limit of the report, and is flushed after
        // each line.
        static FILE* dump = getenv("KBL_ICONV_DUMP") ? fopen(getenv("KBL_ICONV_DUMP"), "w") : 0;
        if (dump)
            fprintf(dump, "%s %s %s %s %s\n", e.iconvName, direction, hexBytes(sample, 0).c_str(),
                    hexBytes(ours, '.').c_str(), iconvOk ? hexBytes(theirs, '.').c_str() : "refused"), fflush(dump);
        // The caller passes no report once it has 20 failures; the sample still counts as failed.
        if (!report)
            return false;
        char buf[256];
        snprintf(buf, sizeof buf, "%s %s %s ours %s iconv %s\n", e.iconvName, direction, hexBytes(sample, 0).c_str(),
                 hexBytes(ours, '.').c_str(), iconvOk ? hexBytes(theirs, '.').c_str() : "refused");
        *report += buf;
        return false;
    }

    // The lines of the list for one encoding and direction.
    void selectDifferences(const Encoding& e, const char* direction)
    {
        // Points into the shared list, so that hits are recorded there. Encodings with the same
        // iconv name, such as the two UTF-8 forms, use the same lines.
        relevant.clear();
        for (Difference& d : *differences)
            if (d.encoding == e.iconvName && d.direction == direction)
                relevant.push_back(&d);
    }

    // The samples must have single bytes before pairs, because a pair is judged with the stored
    // results of its two bytes.
    void runDecode(const Encoding& e, const std::vector<Bytes>& samples)
    {
        selectDifferences(e, "decode");
        OurSide ours(e.id, e.hub);
        IconvSide theirs("UTF-16LE", e.iconvName);
        // A failed ASSERT leaves only this function, so the caller's loop goes on with the next
        // encoding.
        ASSERT_TRUE(theirs.ok()) << e.iconvName;
        std::string report;
        unsigned failures = 0, nulFailures = 0;
        std::map<unsigned char, std::pair<Bytes, Bytes>> singles; // ours, iconv's (when accepted)
        std::map<unsigned char, bool> singleOk;
        for (const Bytes& s : samples) {
            // The mark is put before every sample, as each conversion starts afresh. iconv gets
            // the sample without it.
            Bytes o = ours.convert(Bytes(e.prefix, e.prefixLength) + s);
            Bytes t;
            bool ok = theirs.convert(s, &t);
            // The map keys are unsigned char, so bytes from 80 up index correctly even where char
            // is signed. For 16-bit and 32-bit forms nothing is stored and each sample goes
            // straight to compare().
            if (s.size() == 1) {
                singles[s[0]] = std::make_pair(o, t);
                singleOk[s[0]] = ok;
            } else if (s.size() == 2 && singleOk.count(s[0]) && singleOk[s[0]] && singleOk[s[1]] &&
                       ok && t == singles[s[0]].second + singles[s[1]].second) {
                // Two characters of one byte each, compared one by one
                // above; ours must split the pair the same way.
                if (o != singles[s[0]].first + singles[s[1]].first) {
                    ++failures;
                    report += e.iconvName + std::string(" decode ") + hexBytes(s, 0) + " is not split\n";
                }
                // The list is not consulted for such a pair: a listed difference in either byte
                // has been dealt with when that byte came alone.
                continue;
            }
            // compare() accepts whatever we answer where iconv refuses, so this is checked apart:
            // input without a zero byte must not turn into a U+0000 unit. The output is looked at
            // in 16-bit units, since 'A' as 41 00 has a zero byte too.
            if (!ok && !hasNul(s, 1) && hasNul(o, 2))
                ++nulFailures;
            if (!compare(e, "decode", s, o, ok, t, failures < 20 ? &report : 0, 0))
                ++failures;
        }
        EXPECT_EQ(0u, failures) << e.iconvName << " decode, first differences:\n" << report;
        EXPECT_EQ(0u, nulFailures) << e.iconvName << ": invalid input decoded to U+0000";
    }

    void runEncode(const Encoding& e)
    {
        selectDifferences(e, "encode");
        OurSide ours(e.hub, e.id);
        IconvSide theirs(e.iconvName, "UTF-16LE");
        // Reads encoded bytes back, so that "same-char" lines can compare characters instead of
        // bytes.
        IconvSide decoder("UTF-16LE", e.iconvName);
        ASSERT_TRUE(theirs.ok()) << e.iconvName;
        std::string report;
        unsigned failures = 0;
        // Covers all 65536 units, the surrogates included, each one standing alone.
        for (unsigned u = 0; u < 0x10000; ++u) {
            Bytes s;
            s += static_cast<char>(u & 0xFF);
            s += static_cast<char>(u >> 8);
            Bytes o = ours.convert(s);
            // Our output is in units of the encoding; iconv's in bytes with
            // the encoding's own byte order, which the units hold already.
            if (e.prefixLength && o.compare(0, e.prefixLength, e.prefix, e.prefixLength) == 0)
                o.erase(0, e.prefixLength);
            Bytes t;
            bool ok = theirs.convert(s, &t);
            // High byte first, so that a pattern in the list reads like the code point: U+3042 is
            // converted from 42 30 but looked up as 3042.
            Bytes key;
            key += static_cast<char>(u >> 8);
            key += static_cast<char>(u & 0xFF);
            if (!compare(e, "encode", key, o, ok, t, failures < 20 ? &report : 0, &decoder))
                ++failures;
        }
        EXPECT_EQ(0u, failures) << e.iconvName << " encode, first differences:\n" << report;
    }

    static bool hasNul(const Bytes& b, int width)
    {
        // Steps by whole units, so zeros that meet across a boundary do not count: 41 00 00 42
        // holds 0041 and 4200, neither of them zero.
        for (size_t i = 0; i + width <= b.size(); i += width) {
            bool zero = true;
            for (int k = 0; k < width; ++k)
                zero = zero && b[i + k] == 0;
            if (zero)
                return true;
        }
        return false;
    }

    static std::vector<Difference>* differences;
    // Pointers into differences, valid as long as that list is neither changed nor deleted;
    // refilled for each encoding and direction.
    std::vector<Difference*> relevant;
};

std::vector<Difference>* IconvComparison::differences = 0;

std::vector<Bytes> byteSamples()
{
    std::vector<Bytes> v;
    // The 256 single bytes have to come before the 65536 pairs, as runDecode() needs their
    // results.
    for (unsigned a = 0; a < 256; ++a)
        v.push_back(Bytes(1, static_cast<char>(a)));
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b) {
            Bytes s;
            s += static_cast<char>(a);
            s += static_cast<char>(b);
            v.push_back(s);
        }
    return v;
}

// Samples of a 16-bit form: every unit, in the form's byte order.
std::vector<Bytes> unitSamples16(bool bigEndian)
{
    std::vector<Bytes> v;
    for (unsigned u = 0; u < 0x10000; ++u) {
        Bytes s;
        s += static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
        s += static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
        v.push_back(s);
    }
    return v;
}

// Samples of a 32-bit form: every BMP value, a spread of the supplementary
// planes and values beyond them.
std::vector<Bytes> unitSamples32(bool bigEndian)
{
    std::vector<unsigned> values;
    for (unsigned u = 0; u < 0x10000; ++u)
        values.push_back(u);
    // The odd step changes the low byte from one sample to the next. It ends at 0x10FF1F, so the
    // last code point is added by hand below.
    for (unsigned u = 0x10000; u <= 0x10FFFF; u += 0x3F1)
        values.push_back(u);
    values.push_back(0x10FFFF);
    // The first value past Unicode, then the largest signed and the largest unsigned 32-bit
    // numbers.
    values.push_back(0x110000);
    values.push_back(0x7FFFFFFF);
    values.push_back(0xFFFFFFFF);
    std::vector<Bytes> v;
    for (unsigned u : values) {
        Bytes s;
        // For 0x10FFFF the big-endian order gives 00 10 FF FF and the other FF FF 10 00.
        for (int k = 0; k < 4; ++k)
            s += static_cast<char>(bigEndian ? u >> (24 - 8 * k) : u >> (8 * k));
        v.push_back(s);
    }
    return v;
}

std::vector<Bytes> samplesFor(const Encoding& e)
{
    int w = unitWidthOf(e.id);
    // The byte order is read from the iconv name and matters only for the 2-byte and 4-byte forms.
    bool be = strstr(e.iconvName, "BE") != 0;
    if (w == 2)
        return unitSamples16(be);
    if (w == 4)
        return unitSamples32(be);
    return byteSamples();
}

} // namespace

TEST_F(IconvComparison, DecodeEverySample)
{
    for (const Encoding& e : kEncodings)
        runDecode(e, samplesFor(e));
}

TEST_F(IconvComparison, EncodeEveryBmpCodePoint)
{
    for (const Encoding& e : kEncodings)
        runEncode(e);
}

TEST_F(IconvComparison, EveryListedDifferenceOccurs)
{
    // Runs after the two above in the same suite; a listed difference that
    // no sample met is stale.
    for (const Difference& d : *differences)
        EXPECT_GT(d.hits, 0u) << d.encoding << " " << d.direction << " " << d.answer << ": " << d.reason;
    // An empty list would pass the loop above without a single check.
    EXPECT_FALSE(differences->empty());
}

TEST(IconvVendorRows, CodePage932ToEucJpMsKeepsEveryCharacter)
{
    // Every double-byte character of code page 932 (NEC row 13, the
    // NEC-selected and IBM extensions included) keeps its identity on the
    // way to EUC-JP-MS and back, as iconv reads EUC-JP-MS.
    OurSide toMs(37, 38), back(38, 37), decode(37, 2);
    IconvSide msDecoder("UTF-16LE", "EUC-JP-MS");
    ASSERT_TRUE(msDecoder.ok());
    unsigned checked = 0, wrong = 0;
    std::string report;
    // Lead bytes run from 81 to 9F and from E0 to FC; the values between are single-byte katakana
    // in this code page.
    for (unsigned lead = 0x81; lead <= 0xFC; lead = lead == 0x9F ? 0xE0 : lead + 1)
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            Bytes code;
            code += static_cast<char>(lead);
            code += static_cast<char>(trail);
            Bytes u = decode.convert(code);
            // Keeps only codes that decode to exactly one UCS-2 unit. Two separate characters
            // would give 4 bytes, and FFFF is taken as no character.
            if (u.size() != 2 || (u[0] == '\xFF' && u[1] == '\xFF'))
                continue;
            ++checked;
            Bytes ms = toMs.convert(code), viaIconv;
            bool ok = msDecoder.convert(ms, &viaIconv);
            // The way back is compared as a character, not as bytes, because code page 932 has
            // more than one code for some characters and another one may return.
            Bytes again = decode.convert(back.convert(ms));
            if (!ok || viaIconv != u || again != u) {
                // All failures are counted, but only the first ten are written out.
                if (++wrong <= 10)
                    report += hexBytes(code, 0) + " -> " + hexBytes(ms, '.') + "\n";
            }
        }
    // Fixes the number of characters tested; if decoding failed throughout, checked and wrong
    // would both be 0 and the next check alone would pass.
    EXPECT_EQ(7724u, checked);
    EXPECT_EQ(0u, wrong) << report;
}
