#include <gtest/gtest.h>

#include <stdint.h>

#include "kbl/base/CompositIFilter.h"
#include "kbl/base/JapaneseConverters.h"
#include "kbl/base/StringIFlow.h"
#include "kbl/base/UnicodeConverters.h"
#include "kbl/tests/ConverterCases.h"

using namespace KBL;
using namespace KBLTest;

namespace {

// A text of one unit width, as a string an input flow can read.
template <class T> TString<T> stringOf(const Units& in)
{
    TString<T> s;
    for (unsigned u : in)
        s.append(static_cast<T>(u));
    return s;
}

unsigned readOne(IFlow* f, int width)
{
    if (width == 1)
        return static_cast<unsigned char>(f->readChar());
    if (width == 2)
        return f->readUShort();
    return f->readUInt();
}

// Reads the whole output of a filter, unit by unit, until the end of input.
Units drain(IFlow* f, int width)
{
    Units out;
    try {
        for (;;)
            out.push_back(readOne(f, width));
    } catch (const IOException& e) {
        EXPECT_EQ(1, e.code);
    }
    return out;
}

template <class T> Units convertChainOf(const int* steps, const Units& in)
{
    TString<T> text = stringOf<T>(in);
    StringIFlow<T> source(&text);
    CompositIFilter chain;
    appendRouteFilters(steps, &chain);
    chain.setSource(&source);
    int n = countRouteSteps(steps);
    return drain(&chain, converterTable[steps[n - 1]].outWidth);
}

// Converts along the route through a chain of converter filters.
Units convertChain(int from, int to, const Units& in)
{
    RouteRecord r = routeOf(from, to);
    if (r.steps[0] < 0)
        return Units(1, 0xDEADBEEF);
    switch (converterTable[r.steps[0]].inWidth) {
    case 1:
        return convertChainOf<char>(r.steps, in);
    case 2:
        return convertChainOf<unsigned short>(r.steps, in);
    default:
        return convertChainOf<unsigned int>(r.steps, in);
    }
}

// A small deterministic generator, the same on every platform.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed) {}
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// Input that exercises every branch of the converters of one width: ASCII,
// lead and trail bytes, escapes and '+' signs for bytes; marks, surrogates
// and wide characters for 16 and 32 bits.
Units mixedInput(int width, uint32_t seed, size_t n)
{
    Random r(seed);
    Units u;
    if (width == 2 && seed % 2)
        u.push_back(seed % 4 == 1 ? 0xFEFF : 0xFFFE);
    for (size_t i = 0; i < n; ++i) {
        uint32_t k = r.next() % 8, v = r.next();
        unsigned x;
        if (width == 1) {
            static const unsigned specials[] = {0x1B, '$', 'B', '(', '+', '-', 0x8E, 0x8F};
            x = k == 0 ? specials[v % 8] : k < 3 ? 0x20 + v % 0x5F : v % 256;
        } else if (width == 2) {
            x = k == 0 ? 0xD800 + v % 0x800 : k < 3 ? v % 0x80 : k == 3 ? 0x3000 + v % 0x100 : v % 0x10000;
        } else {
            x = k == 0 ? 0x10000 + v % 0x100000 : k == 1 ? 0x110000 + v : k < 4 ? v % 0x80 : v % 0x10000;
        }
        u.push_back(x);
    }
    return u;
}

} // namespace

TEST(CodeConverter, CasesThroughConverterChains)
{
    for (const CoreCase& c : converterCases()) {
        Units got = convertChain(c.from, c.to, c.in);
        EXPECT_EQ(hexOf(c.out), hexOf(got)) << c.from << " -> " << c.to << ": " << c.note;
    }
}

TEST(CodeConverter, BlockRunnerMatchesTheChainOnEveryRoute)
{
    // The block runner is the fast path of text conversion; it must give
    // exactly what reading the chain unit by unit gives.
    unsigned compared = 0;
    for (int from = 1; from <= 39; ++from)
        for (int to = 1; to <= 39; ++to) {
            if (from == to)
                continue;
            RouteRecord r = routeOf(from, to);
            int width = converterTable[r.steps[0]].inWidth;
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                Units in = mixedInput(width, seed * 7919 + from * 41 + to, 200);
                Units viaBlocks = convertBlock(from, to, in), viaChain = convertChain(from, to, in);
                ASSERT_EQ(hexOf(viaChain), hexOf(viaBlocks)) << from << " -> " << to << " seed " << seed;
                ++compared;
            }
        }
    EXPECT_EQ(1482u * 3, compared);
}

TEST(CodeConverter, HotRoutesMatchOnJapaneseText)
{
    // Hiragana, kanji, half-width katakana, ASCII and the yen sign of
    // Shift_JIS, converted into each source encoding first.
    const Units ucs2 = {0x3042, 0x3044, 0x6F22, 0x5B57, 0xFF71, 0x41, 0x5C, 0x7E, 0x0A, 0x2252, 0x2160, 0xFF5E};
    Units text;
    for (int i = 0; i < 50; ++i)
        text.insert(text.end(), ucs2.begin(), ucs2.end());
    const int routes[][2] = {{23, 10}, {37, 10}, {22, 23}, {8, 23}, {7, 23}, {10, 37}, {37, 23}, {23, 37}, {21, 23}};
    for (const auto& rt : routes) {
        Units in = convertBlock(2, rt[0], text);
        ASSERT_FALSE(in.empty());
        EXPECT_EQ(hexOf(convertChain(rt[0], rt[1], in)), hexOf(convertBlock(rt[0], rt[1], in))) << rt[0] << " -> "
                                                                                                 << rt[1];
    }
}

TEST(CodeConverter, NeedsASource)
{
    FromSjisToUcs2 decoder;
    try {
        decoder.readUShort();
        FAIL() << "read without a source";
    } catch (const IOException& e) {
        EXPECT_EQ(6, e.code);
    }
    EXPECT_EQ(2u, decoder.unitMask());
    EXPECT_EQ(1u, decoder.sourceUnitMask());
    FromUcs2ToUcs2Be swap;
    EXPECT_THROW(swap.readUShort(), IOException);
}

TEST(CodeConverter, OtherWidthsAreRefused)
{
    TString<char> text("a");
    StringIFlow<char> source(&text);
    FromSjisToUcs2 decoder;
    decoder.setSource(&source);
    try {
        decoder.readChar();
        FAIL() << "8-bit read of a 16-bit converter";
    } catch (const IOException& e) {
        EXPECT_EQ(5, e.code);
    }
}

TEST(CodeConverter, RewindStartsOverWithMarkAndMode)
{
    TString<unsigned short> text;
    text.append(static_cast<unsigned short>(0x3042));
    StringIFlow<unsigned short> source(&text);
    FromUtf16NToUtf8 toUtf8;
    toUtf8.setSource(&source);
    EXPECT_EQ(hexOf({0xEF, 0xBB, 0xBF, 0xE3, 0x81, 0x82}), hexOf(drain(&toUtf8, 1)));
    EXPECT_TRUE(toUtf8.rewind());
    EXPECT_EQ(hexOf({0xEF, 0xBB, 0xBF, 0xE3, 0x81, 0x82}), hexOf(drain(&toUtf8, 1)));

    // A rewind in the middle of a kanji run returns to ASCII mode, so the
    // escape sequence comes again.
    FromUcs2ToIso2022Jp toJis;
    source.rewind();
    toJis.setSource(&source);
    EXPECT_EQ(0x1B, toJis.readChar());
    EXPECT_TRUE(toJis.rewind());
    EXPECT_EQ(hexOf({0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42}), hexOf(drain(&toJis, 1)));
}

TEST(CodeConverter, ByteOrderDecisionOutlivesARewind)
{
    TString<unsigned short> text;
    text.append(static_cast<unsigned short>(0xFFFE));
    text.append(static_cast<unsigned short>(0x4100));
    StringIFlow<unsigned short> source(&text);
    FromUtf16ToUtf16N decoder;
    decoder.setSource(&source);
    EXPECT_EQ(hexOf({0x41}), hexOf(drain(&decoder, 2)));
    TString<unsigned short> plain;
    plain.append(static_cast<unsigned short>(0x4200));
    StringIFlow<unsigned short> second(&plain);
    decoder.setSource(&second);
    EXPECT_EQ(hexOf({0x42}), hexOf(drain(&decoder, 2))) << "still swapping without a new mark";
}

TEST(CodeConverter, NoRouteTurnsInvalidInputIntoNul)
{
    // A 0 unit cuts a C string short; only a 0 in the input (or UTF-7's own
    // encoding of it) may give one.
    for (int from = 1; from <= 39; ++from) {
        if (from == 6)
            continue;
        for (int to = 1; to <= 39; ++to) {
            if (from == to)
                continue;
            int width = converterTable[routeOf(from, to).steps[0]].inWidth;
            for (uint32_t seed = 1; seed <= 4; ++seed) {
                Units in = mixedInput(width, seed * 104729 + from * 43 + to, 300);
                for (unsigned& u : in)
                    if (u == 0)
                        u = 0x41;
                Units out = convertBlock(from, to, in);
                for (size_t i = 0; i < out.size(); ++i)
                    ASSERT_NE(0u, out[i]) << from << " -> " << to << " seed " << seed << " at " << i << ": "
                                          << hexOf(in);
            }
        }
    }
}

// Text labelled Shift_JIS is decoded without ever producing a noncharacter,
// whichever two bytes it holds, by the block runner and by the chain alike.
TEST(CodeConverter, ShiftJisDecodesToNoNoncharacter)
{
    Units in;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead)
        for (unsigned trail = 0x00; trail <= 0xFF; ++trail) {
            in.push_back(lead);
            in.push_back(trail);
        }
    auto noncharacter = [](unsigned u) { return (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE; };
    Units viaBlock = convertBlock(23, 2, in);
    Units viaChain = convertChain(23, 2, in);
    EXPECT_GT(viaBlock.size(), 7000u);
    EXPECT_EQ(hexOf(viaBlock), hexOf(viaChain));
    for (unsigned u : viaBlock)
        ASSERT_FALSE(noncharacter(u)) << std::hex << u;
}
