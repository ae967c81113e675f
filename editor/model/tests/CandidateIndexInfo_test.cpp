/*
 * Checks a record that ties a paragraph's text to its half-width reading, its kana and its braille
 * through tables of byte offsets and lists of flag bytes. A record is either built step by step
 * from a reading and engine tables, or parsed from seven attribute texts. The tests look at it
 * mainly through those same texts: formsOf collects them and parse feeds them back. A kana or
 * braille index has one entry more than the text count, and that last entry is the layer's length.
 * A flag list is written as its length followed by index:value for the bytes that are not zero.
 */
#include "editor/model/tree/CandidateIndexInfo.h"

#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/TreeDump.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

typedef KBL::TString<char> Str;

Str S(const std::string& s) { return Str(s.data(), static_cast<unsigned>(s.size())); }

// The field order is the order in which fromAttributes takes its texts, and the brace-initialised
// cases below depend on it.
struct Forms {
    std::string hk, hkidx, zkidx, bridx, ce, zkce, brce;
};

Forms formsOf(const CandidateIndexInfo& info) {
    Forms f;
    Str t;
    // One buffer serves the seven calls, so each result is copied out before the next. An accessor
    // that returns false becomes "(absent)", which keeps a missing table apart from one that is
    // present but writes an empty text.
    auto get = [&](bool (CandidateIndexInfo::*m)(Str*) const) {
        return (info.*m)(&t) ? std::string(t.data(), t.length()) : std::string("(absent)");
    };
    f.hk = get(&CandidateIndexInfo::hkString);
    f.hkidx = get(&CandidateIndexInfo::hkidxText);
    f.zkidx = get(&CandidateIndexInfo::zkidxText);
    f.bridx = get(&CandidateIndexInfo::bridxText);
    f.ce = get(&CandidateIndexInfo::ceText);
    f.zkce = get(&CandidateIndexInfo::zkceText);
    f.brce = get(&CandidateIndexInfo::brceText);
    return f;
}

bool parse(CandidateIndexInfo* info, const Forms& f) {
    Str hk = S(f.hk), a = S(f.hkidx), b = S(f.zkidx), c = S(f.bridx), d = S(f.ce), e = S(f.zkce), g = S(f.brce);
    return info->fromAttributes({&hk, &a, &b, &c, &d, &e, &g});
}

std::string hexOf(const Str& s) { return hexBytes(s.data(), s.length()); }

// The translation of 漢字 (8A BF 8E 9A) read ｶﾝｼﾞ (B6 DD BC DE), kana かんじ
// (82 A9 82 F1 82 B6), braille of four cells; 字 is a candidate word.
CandidateIndexInfo kanji() {
    CandidateIndexInfo info;
    // The reading and hkidx are set before the build and append calls. Those calls receive no
    // reading of their own, so they have to take it from the record to get from a text byte to the
    // other layers.
    info.setHk(S(fromHex("B6 DD BC DE")));
    const unsigned short codes[] = {0, 0, 1, 1};
    const unsigned short hkidx[] = {0, 0, 2, 2};
    // Indexed by reading byte, with a fifth entry for the end of the reading: bytes 2 and 3 both
    // start at cell 2, and the end is cell 4.
    const unsigned short hkToBraille[] = {0, 1, 2, 2, 4};
    info.setCeFromEngine(codes, 4);
    info.setHkidx(hkidx, 4);
    info.buildZkce(codes, 6);
    info.buildBrce(hkToBraille, 5, 4, codes);
    info.appendBridx(hkToBraille, 5, 4);
    info.appendZkidx(6);
    return info;
}

} // namespace

TEST(CandidateIndexInfo, BuildsTheRecordOfATranslation) {
    CandidateIndexInfo info = kanji();
    Forms f = formsOf(info);
    EXPECT_EQ(hexBytes(f.hk), "B6 DD BC DE");
    EXPECT_EQ(f.hkidx, "0,0,2,2");
    EXPECT_EQ(f.zkidx, "0,0,4,4,6") << "ｶ and ﾝ widen; ｼﾞ merges into one kana";
    // Text byte 2 sits at reading offset 2, and hkToBraille[2] is 2. The closing 4 is the braille
    // length.
    EXPECT_EQ(f.bridx, "0,0,2,2,4");
    EXPECT_EQ(f.ce, "4,2:1,3:1");
    // Text bytes 2 and 3 are both flagged but share reading offset 2, which is kana offset 4, so a
    // single item remains. The braille list shrinks to one item in the same way.
    EXPECT_EQ(f.zkce, "6,4:1");
    EXPECT_EQ(f.brce, "4,2:1");
    EXPECT_TRUE(info.hasCandidates());
    EXPECT_TRUE(info.fitsLengths(4, 6, 4));
}

TEST(CandidateIndexInfo, KanaOffsetsFollowTheWidening) {
    struct Case {
        const char* hk;       // hex
        std::vector<int32_t> hkidx;
        // Becomes the closing entry of zkidx, so the expected text has one number more than hkidx.
        unsigned kanaLength;
        const char* zkidx;
        const char* note;
    };
    // Widths add up from the start of the reading. In 41 B1 42 the ASCII byte takes one kana byte
    // and B1 takes two, so reading offset 2 becomes 1 + 2 = 3. In 8A B1 B1 the pair 8A B1 has to
    // be stepped over as one character, giving 2 for offset 2; widening its trail byte would give
    // 3. In the last case 7 becomes the end, 2, and -1 becomes 0.
    const Case cases[] = {
        {"B1 B2 B3", {0, 1, 2}, 6, "0,2,4,6", "ｱｲｳ: each widens"},
        {"CA DF CB DE CC", {0, 2, 4}, 6, "0,2,4,6", "ﾊﾟﾋﾞﾌ: marks merge"},
        {"B3 DE", {0, 1}, 4, "0,2,4", "ｳﾞ is no pair: two kana"},
        {"41 B1 42", {0, 1, 2}, 4, "0,1,3,4", "ASCII stays one byte"},
        {"8A BF B1", {0, 0, 2}, 4, "0,0,2,4", "a two-byte character stays"},
        {"95 5C B1", {0, 2}, 4, "0,2,4", "trail byte 5C is no kana"},
        {"8A B1 B1", {0, 2}, 4, "0,2,4", "trail byte B1 is no kana either"},
        {"B1", {0, 7, -1}, 2, "0,2,0,2", "entries past the end are clamped"},
    };
    for (const Case& c : cases) {
        CandidateIndexInfo info;
        info.setHk(S(fromHex(c.hk)));
        info.setHkidx(c.hkidx.data(), static_cast<unsigned>(c.hkidx.size()));
        info.appendZkidx(c.kanaLength);
        Str t;
        ASSERT_TRUE(info.zkidxText(&t));
        EXPECT_EQ(std::string(t.data(), t.length()), c.zkidx) << c.note;
    }
}

TEST(CandidateIndexInfo, FlagBytesFromCodesOrFromCe) {
    EXPECT_EQ(CandidateIndexInfo::flagOfEngineCode(1), 0x01);
    EXPECT_EQ(CandidateIndexInfo::flagOfEngineCode(2), 0x03);
    // Code 3 sets no flag, just like 0, so the flag does not simply grow with the code.
    EXPECT_EQ(CandidateIndexInfo::flagOfEngineCode(3), 0x00);
    EXPECT_EQ(CandidateIndexInfo::flagOfEngineCode(0), 0x00);

    // Without codes the text's flag bytes are used; a later text position
    // that lands on the same reading position overwrites.
    CandidateIndexInfo info;
    info.setHk(S(fromHex("B1 B2")));
    const int32_t hkidx[] = {0, 0, 1};
    info.setHkidx(hkidx, 3);
    const unsigned char ce[] = {0x01, 0x03, 0x04};
    info.setCe(ce, 3);
    // A null code table selects the bytes given to setCe. Text bytes 0 and 1 share reading offset
    // 0, so kana 0 ends up with the 3 of the later one; text byte 2 is at reading offset 1 and
    // puts 4 at kana 2.
    info.buildZkce(nullptr, 4);
    const unsigned short hkToBraille[] = {0, 1, 2};
    info.buildBrce(hkToBraille, 3, 2, nullptr);
    Forms f = formsOf(info);
    EXPECT_EQ(f.zkce, "4,0:3,2:4");
    EXPECT_EQ(f.brce, "2,0:3,1:4");

    // Indexes from a stale engine table or record never write outside.
    const int32_t wild[] = {-3, 99, 1};
    info.setHkidx(wild, 3);
    // One entry covers reading offset 0 alone, so offset 1 has no place in the table, and the
    // value 7 lies past the braille length 2.
    const unsigned short shortTable[] = {7};
    // With a kana length of 1, reading offset 1 would land on kana 2, past the end. The entry -3
    // is dropped here and not moved to 0, since otherwise its flag would show up as 0:1.
    info.buildZkce(nullptr, 1);
    info.buildBrce(shortTable, 1, 2, nullptr);
    info.appendBridx(shortTable, 1, 2);
    f = formsOf(info);
    EXPECT_EQ(f.zkce, "1");
    EXPECT_EQ(f.brce, "2");
    EXPECT_EQ(f.bridx, "2,2,2,2") << "unknown places map to the end";
}

TEST(CandidateIndexInfo, TextFormsRoundTrip) {
    struct Case { Forms in; bool ok; const char* note; };
    // The rules behind the table: an index is a comma-separated list of unsigned decimal numbers
    // up to 2147483647. With hkidx holding n entries, zkidx and bridx need n + 1, except that they
    // may be empty when n is 0. The leading count of ce must be n, that of zkce the last zkidx
    // entry and that of brce the last bridx entry. A flag item needs an index below its count and
    // a value of at most 255.
    const Case cases[] = {
        {{"", "", "0", "0", "0", "0", "0"}, true, "count 0"},
        {{"", "", "", "", "", "", ""}, true, "count 0 without lengths"},
        {{"\xb1\xb2", "0,1,1", "0,2,4,4", "0,1,2,2", "3", "4", "2"}, true, "ce 3 is three zero bytes"},
        {{"\xb1", "0,40000", "0,2,40002", "0,1,2", "2,1:3", "40002,40001:8", "2"}, true, "past 16 bits"},
        {{"", "0,-1", "0,1,2", "0,1,2", "2", "2", "2"}, false, "minus sign"},
        {{"", "0,1,2", "0,1,2", "0,1,2,3", "3", "2", "3"}, false, "zkidx with count entries"},
        {{"", "0,1,2", "0,1,2,2", "0,1,2,3", "3,3:1", "2", "3"}, false, "index 3 of three bytes"},
        {{"", "0,1,2", "0,1,2,2", "0,1,2,3", "4", "2", "3"}, false, "ce count is not the text count"},
        {{"", "0,1,2", "0,1,2,2", "0,1,2,3", "3", "5", "3"}, false, "zkce count is not the kana length"},
        {{"", "0,,2", "0,1,2,2", "0,1,2,3", "3", "2", "3"}, false, "empty entry"},
        {{"", "0,1,2", "0,1,2,2", "0,1,2,3", "3,1:300", "2", "3"}, false, "flag value above a byte"},
        {{"", "0,1,2", "0,1,2,2", "0,1,2,3", "3,1", "2", "3"}, false, "item without value"},
        {{"", "", "4294967295", "0", "0", "4294967295", "0"}, false, "count from the file"},
        {{"", "2147483648", "0,0", "0,0", "1", "0", "0"}, false, "entry above 31 bits"},
        {{"", "4294967296", "0,0", "0,0", "1", "0", "0"}, false, "ten digits that wrap 32 bits to 0"},
        {{"", "0", "0,0", "0,0", "4294967297", "0", "0"}, false, "a count that wraps 32 bits to 1"},
        {{"", "0", "0,1", "0,1", "1", "1", "1,0:1,"}, false, "trailing comma"},
        {{"", "0,", "0,1", "0,1", "1", "1", "1"}, false, "trailing comma of an index"},
        {{"", "0", "0,1", "0,1x", "1", "1", "1"}, false, "a letter after the last index entry"},
        {{"", "0", "0,1", "00000000000,01", "1", "1", "1"}, true, "leading zeros, more than ten digits"},
        {{"", "0", "0,1", "0,1", "1,0:1:1", "1", "1"}, false, "a second colon in a flag item"},
        {{"", "0", "0,1", "0,1", "1,:1", "1", "1"}, false, "a flag item without index"},
        {{"", "0", "0,1", "0,1", "1,0:", "1", "1"}, false, "a flag item without value"},
        {{"", "0", "0,1", "0,1", "1x", "1", "1"}, false, "a letter after a flag count"},
        {{"", "0", "0,1", "0,1", "1", "1,0:1x", "1"}, false, "a letter after a flag value"},
        {{"", "0", "0,1", "0,1", "1", "1", "1,,0:1"}, false, "an empty flag item"},
        {{"", "0", "0,1", "0,1", "1,0:255", "1,0:0", "1"}, true, "the largest flag value, and a written 0"},
        {{"", "0", "0,1", "0,1", ",1", "1", "1"}, false, "no flag count"},
    };
    for (const Case& c : cases) {
        // Starts from a filled record, so that a refused parse has something to wipe and an
        // accepted one has old tables to replace.
        CandidateIndexInfo info = kanji();
        EXPECT_EQ(parse(&info, c.in), c.ok) << c.note;
        Forms out = formsOf(info);
        if (c.ok) {
            // An empty zkidx is accepted for count 0 but need not be written back as empty, so it
            // is not compared.
            if (!c.in.zkidx.empty()) {
                EXPECT_EQ(out.zkidx, c.in.zkidx) << c.note;
            }
            EXPECT_EQ(out.hkidx, c.in.hkidx) << c.note;
            EXPECT_EQ(out.hk, c.in.hk) << c.note;
            // The remaining texts are compared over a second round and not with the input, because
            // writing normalises them: a bridx of 00000000000,01 comes back as 0,1, and a flag
            // item with value 0 is left out.
            CandidateIndexInfo again;
            EXPECT_TRUE(parse(&again, out)) << c.note;
            Forms twice = formsOf(again);
            EXPECT_EQ(twice.ce, out.ce) << c.note;
            EXPECT_EQ(twice.zkce, out.zkce) << c.note;
            EXPECT_EQ(twice.bridx, out.bridx) << c.note;
        } else {
            // One bad text clears the whole record, including the reading, even where the other
            // texts were well formed.
            EXPECT_EQ(info.count(), 0u) << c.note;
            EXPECT_EQ(out.hkidx, "(absent)") << "cleared: " << c.note;
            EXPECT_EQ(out.ce, "(absent)") << c.note;
            EXPECT_EQ(out.hk, "") << c.note;
        }
    }
    CandidateIndexInfo empty;
    Forms f = formsOf(empty);
    // A record that was never filled still hands out a reading, the empty one, while its tables
    // are reported as absent.
    EXPECT_EQ(f.hk, "");
    EXPECT_EQ(f.zkidx, "(absent)");
    EXPECT_EQ(f.brce, "(absent)");
    CandidateIndexInfo info;
    Str one("1");
    EXPECT_FALSE(info.fromAttributes({&one, &one, nullptr, &one, &one, &one, &one})) << "a missing text";
}

TEST(CandidateIndexInfo, CountZeroWritesLengthsOnly) {
    CandidateIndexInfo info;
    info.setHk(S(""));
    // C++ has no arrays of length zero, hence the one unused element. Setting zero entries still
    // makes the table present, so hkidx is written as "" and not reported as absent.
    const int32_t none[1] = {0};
    info.setHkidx(none, 0);
    info.appendZkidx(0);
    // A null table is accepted when there is nothing to look up; the closing length is still
    // appended.
    info.appendBridx(nullptr, 0, 0);
    Forms f = formsOf(info);
    EXPECT_EQ(f.hkidx, "");
    EXPECT_EQ(f.zkidx, "0");
    EXPECT_EQ(f.bridx, "0");
}

TEST(CandidateIndexInfo, FitsOnlyTheLengthsItWasMadeFor) {
    CandidateIndexInfo info = kanji();
    struct Case { unsigned text, kana, braille; bool fits; };
    // The lengths are given in the order text, kana, braille. Each of the middle cases changes one
    // of them, so that each is seen to be checked on its own.
    const Case cases[] = {{4, 6, 4, true}, {5, 6, 4, false}, {4, 7, 4, false}, {4, 6, 3, false}, {0, 0, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(info.fitsLengths(c.text, c.kana, c.braille), c.fits) << c.text << c.kana << c.braille;
    CandidateIndexInfo bad;
    // Parsing accepts this record because its counts agree. Whether hkidx stays inside the reading
    // is checked by fitsLengths alone, so a caller that parses without fitting can hold offsets
    // past the end.
    EXPECT_TRUE(parse(&bad, {"\xb1", "0,5", "0,1,2", "0,1,2", "2", "2", "2"}));
    EXPECT_FALSE(bad.fitsLengths(2, 2, 2)) << "hkidx 5 lies past the reading";
}

TEST(CandidateIndexInfo, MapsBetweenLayers) {
    CandidateIndexInfo info;
    ASSERT_TRUE(parse(&info, {"", "0,1,2,3", "0,2,4,6,8", "0,1,1,3,4", "4", "8", "4"}));
    // Lower-case kinds go from a layer to the text, k from kana and b from braille. Upper-case
    // kinds go from the text to that layer.
    struct Case { char kind; int32_t in; int32_t out; };
    // Going back to the text takes the first entry that is not below the offset. The braille index
    // is 0,1,1,3,4, so cell 1 gives text 1, the earlier of two equal entries, and cell 2, which
    // has no entry of its own, gives text 3.
    const Case cases[] = {
        {'k', 5, 3},  // first t with zkidx[t] >= 5
        {'k', 0, 0},
        {'k', 9, 4},  // none: the count
        {'b', 1, 1},
        {'b', 2, 3},
        {'K', 2, 4},  // text 2 to kana
        {'K', 4, 8},  // text end to kana end
        {'K', 40, 8}, // past the record: clamped to its last entry
        {'B', 3, 3},
    };
    for (const Case& c : cases) {
        // The casts bring the branches to one signed type; without them a mix of signed and
        // unsigned would turn the result unsigned.
        int32_t got = c.kind == 'k'   ? static_cast<int32_t>(info.textOffsetOfKana(c.in))
                      : c.kind == 'b' ? static_cast<int32_t>(info.textOffsetOfBraille(c.in))
                      : c.kind == 'K' ? info.kanaOffsetOfText(static_cast<unsigned>(c.in))
                                      : info.brailleOffsetOfText(static_cast<unsigned>(c.in));
        EXPECT_EQ(got, c.out) << c.kind << c.in;
    }
    // With no tables there is nothing to clamp to, and both directions answer 0.
    CandidateIndexInfo absent;
    EXPECT_EQ(absent.kanaOffsetOfText(3), 0);
    EXPECT_EQ(absent.textOffsetOfBraille(3), 0u);
}

TEST(CandidateIndexInfo, CopiesAndClears) {
    CandidateIndexInfo a = kanji();
    CandidateIndexInfo b(a);
    a.clearBrce();
    // The flags are zeroed but the list stays, so its length is still written. The clear calls
    // further down drop their tables, and the texts become absent.
    EXPECT_EQ(formsOf(a).brce, "4");
    EXPECT_EQ(formsOf(b).brce, "4,2:1") << "a deep copy";
    b.clearKana();
    EXPECT_EQ(formsOf(b).zkidx, "(absent)");
    EXPECT_EQ(formsOf(b).zkce, "(absent)");
    EXPECT_FALSE(b.hasZkidx());
    b.clearBraille();
    EXPECT_FALSE(b.hasBridx());
    // Takes the flags over the text along with hkidx, as both are indexed by text byte.
    b.clearHalfKana();
    EXPECT_EQ(formsOf(b).hkidx, "(absent)");
    EXPECT_EQ(formsOf(b).ce, "(absent)");
    a.clear();
    Forms f = formsOf(a);
    EXPECT_EQ(f.hk, "");
    EXPECT_EQ(f.hkidx, "(absent)");
    EXPECT_EQ(a.count(), 0u);
}

TEST(CandidateIndexInfo, RemapsFlagsOverSpaceChanges) {
    // The two braille strings are walked side by side, and a difference that is just a space moves
    // the flags along. In the removal case the 4 belonged to the space and is lost, while the byte
    // after it becomes 2 | 8 = 10.
    struct Case { const char* oldB; const char* newB; std::vector<unsigned char> oldFlags; const char* brce; };
    const Case cases[] = {
        {"AB", "A B", {1, 2}, "3,0:1,1:8,2:2"},       // inserted: old first, 0x08, old second
        {"A B", "AB", {1, 4, 2}, "2,0:1,1:10"},       // removed: the space's byte dropped, 0x08 or-ed
        {"AB", "AB", {3, 0}, "2,0:3"},
        {"ABC", "AXC", {1, 1, 1}, "3,0:1"},            // another difference ends the walk
        {"AB", "A B", {}, "3,1:8"},                    // no old flags: only the marks
    };
    for (const Case& c : cases) {
        CandidateIndexInfo info;
        // An empty vector leaves the record without a braille list, so the case also shows that
        // remapBrce creates one with the length of the new braille.
        if (!c.oldFlags.empty())
            info.setBrce(c.oldFlags.data(), static_cast<unsigned>(c.oldFlags.size()));
        info.remapBrce(S(c.oldB), S(c.newB));
        EXPECT_EQ(formsOf(info).brce, c.brce) << c.oldB << " -> " << c.newB;
    }
}

TEST(CandidateIndexInfo, CarriesTheRecordOverWordDivision) {
    // Text XY read ｱｲ (あい), braille AB; correction splits the braille.
    CandidateIndexInfo info;
    ASSERT_TRUE(parse(&info, {"\xb1\xb2", "0,1", "0,2,4", "0,1,2", "2,1:1", "4,2:1,3:1", "2,1:1"}));
    // Leads from an old braille cell to its reading offset. The new space stands before B, cell 1,
    // so it enters the reading at offset 1 and the kana at offset 2, behind the two bytes of the
    // first character.
    const unsigned short brailleToHk[] = {0, 1};
    Str newKana;
    info.carryOver(S("AB"), S("A B"), brailleToHk, 2, S(fromHex("82 A0 82 A2")), &newKana);
    EXPECT_EQ(hexOf(newKana), "82 A0 20 82 A2");
    Forms f = formsOf(info);
    EXPECT_EQ(hexBytes(f.hk), "B1 20 B2");
    // Entries behind the inserted space move up by one: hkidx 1 becomes 2, zkidx 2,4 becomes 3,5
    // and bridx 1,2 becomes 2,3.
    EXPECT_EQ(f.hkidx, "0,2");
    EXPECT_EQ(f.zkidx, "0,3,5");
    EXPECT_EQ(f.bridx, "0,2,3");
    EXPECT_EQ(f.brce, "3,1:8,2:1");
    // The space gets the mark 8 in the kana flags, and the two flagged bytes of the second
    // character move from 2 and 3 to 3 and 4. The text has not changed, so its own flags stay as
    // they were.
    EXPECT_EQ(f.zkce, "5,2:8,3:1,4:1");
    EXPECT_EQ(f.ce, "2,1:1");
    EXPECT_TRUE(info.fitsLengths(2, 5, 3));

    // And back: the space goes again.
    const unsigned short back[] = {0, 1, 2};
    // newKana is both the kana going in and the place for the result, so carryOver has to work
    // with one string in both roles.
    info.carryOver(S("A B"), S("AB"), back, 3, newKana, &newKana);
    f = formsOf(info);
    EXPECT_EQ(hexBytes(f.hk), "B1 B2");
    EXPECT_EQ(hexOf(newKana), "82 A0 82 A2");
    EXPECT_EQ(f.hkidx, "0,1");
    EXPECT_EQ(f.zkidx, "0,2,4");
    EXPECT_EQ(f.bridx, "0,1,2");
    EXPECT_TRUE(info.fitsLengths(2, 4, 2));
}

TEST(CandidateIndexInfo, CarryOverIgnoresAWildMap) {
    CandidateIndexInfo info;
    ASSERT_TRUE(parse(&info, {"\xb1\xb2", "0,1", "0,2,4", "0,1,2", "2", "4", "2"}));
    // Cell 1, where the space goes in, maps to 500 in a reading of two bytes. No space is put into
    // the reading, and nothing is written at that offset.
    const unsigned short wild[] = {0xFFFF, 500};
    Str newKana;
    info.carryOver(S("AB"), S("A B"), wild, 2, S(fromHex("82 A0 82 A2")), &newKana);
    EXPECT_EQ(hexBytes(info.hkText().data(), info.hkText().length()), "B1 B2") << "no place in the reading";
    // Even without a map the kana has to be handed out, here unchanged, because the caller goes on
    // with newKana.
    info.carryOver(S("AB"), S("A B"), nullptr, 0, S(fromHex("82 A0 82 A2")), &newKana);
    EXPECT_EQ(hexOf(newKana), "82 A0 82 A2");
}

TEST(CandidateIndexInfo, NumbersOfTheTextForms) {
    // Index and flags have unrelated lengths in these cases: each setter takes its own count, and
    // the two texts are written independently.
    struct Case { std::vector<int32_t> index; std::vector<unsigned char> flags; const char* hkidx; const char* ce; };
    // The smallest 32-bit number is spelled as a subtraction because 2147483648 does not fit an
    // int. Negative entries are written with their sign, although parsing refuses a minus sign.
    const Case cases[] = {
        {{5}, {0, 0}, "5", "2"},
        {{0}, {0}, "0", "1"},
        {{0, 7, 10, 99, 100}, {0, 1, 0, 3, 255}, "0,7,10,99,100", "5,1:1,3:3,4:255"},
        {{-3, 2147483647, -2147483647 - 1}, {9, 0, 10}, "-3,2147483647,-2147483648", "3,0:9,2:10"},
        // Runs of unflagged bytes longer than a word, flags on either side
        // of a word's edge and in the bytes after the last whole word.
        {{1000, 999, 65536}, {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 4}, "1000,999,65536",
         "20,0:1,8:2,16:3,19:4"},
        {{0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, "0", "17,16:5"},
        {{0}, {0, 0, 0, 0, 0, 0, 0, 6, 7}, "0", "9,7:6,8:7"},
        {{0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "0", "24"},
    };
    for (const Case& c : cases) {
        CandidateIndexInfo info;
        info.setHkidx(c.index.data(), static_cast<unsigned>(c.index.size()));
        info.setCe(c.flags.data(), static_cast<unsigned>(c.flags.size()));
        Forms f = formsOf(info);
        EXPECT_EQ(f.hkidx, c.hkidx);
        EXPECT_EQ(f.ce, c.ce);
    }
    // A long record, compared with the numbers printed one by one.
    std::vector<int32_t> index;
    std::vector<unsigned char> flags;
    std::string hkidx, ce = "3000";
    for (int i = 0; i < 3000; ++i) {
        // Spreads the entries over -50000 to 50002, so that signs and digit counts vary. The
        // largest product, 2999 * 7919, stays well within an int.
        index.push_back(i * 7919 % 100003 - 50000);
        flags.push_back(static_cast<unsigned char>(i % 5 == 0 ? i % 256 : 0));
        hkidx += (i ? "," : "") + std::to_string(index.back());
        // Tests the stored byte and not i % 5: at i = 1280 the value 1280 % 256 is 0, so no item
        // may be written although i is a multiple of 5.
        if (flags.back())
            ce += "," + std::to_string(i) + ":" + std::to_string(flags.back());
    }
    CandidateIndexInfo info;
    info.setHkidx(index.data(), 3000);
    info.setCe(flags.data(), 3000);
    Forms f = formsOf(info);
    EXPECT_EQ(f.hkidx, hkidx);
    EXPECT_EQ(f.ce, ce);
}

namespace {

// The counterpart of parse for the call that takes the layer lengths along and does both checks at
// once.
bool parseFitting(CandidateIndexInfo* info, const Forms& f, unsigned text, unsigned kana, unsigned braille) {
    Str hk = S(f.hk), a = S(f.hkidx), b = S(f.zkidx), c = S(f.bridx), d = S(f.ce), e = S(f.zkce), g = S(f.brce);
    return info->fromAttributesFitting({&hk, &a, &b, &c, &d, &e, &g}, text, kana, braille);
}

} // namespace

TEST(CandidateIndexInfo, ParsingForTheLayersAgreesWithParsingThenFitting) {
    const Forms records[] = {
        {"\xb1\xd2", "0,1", "0,1,2", "0,1,2", "2,1:1", "2,1:1", "2"},
        {"\xb1\xd2", "0,1", "0,2,4", "0,1,3", "2,0:3", "4,0:3,1:3", "3,2:1"},
        {"", "", "0", "0", "", "0", "0"},
        {"", "", "", "", "", "", ""},
        {"\xb1", "0", "0,2", "0,1", "1", "2", "1"},
        {"\xb1", "0", "0,2", "0,1", "", "2", "1"},
        {"\xb1", "0", "0,2", "0,1", "1", "", ""},
        {"\xb1", "1", "0,2", "0,1", "1", "2", "1"},
        {"\xb1", "2", "0,2", "0,1", "1", "2", "1"},
        {"\xb1", "0", "3,2", "0,1", "1", "2", "1"},
        {"\xb1", "0", "0,2", "0,1,1", "1", "2", "1"},
        {"\xb1", "0,", "0,2", "0,1", "1", "2", "1"},
        {"\xb1", ",0", "0,2", "0,1", "1", "2", "1"},
        {"\xb1\xb1", "0,,1", "0,2", "0,1", "1", "2", "1"},
        {"\xb1", "0", "0,0000000000002", "0,1", "1", "2", "1"},
        {"\xb1", "0", "0,2147483648", "0,1", "1", "2", "1"},
        {"\xb1", "0", "0,2", "0,1x", "1", "2", "1"},
        {"\xb1", "0", "0,2", "0,1", "1,0:256", "2", "1"},
        {"\xb1", "0", "0,2", "0,1", "1,1:1", "2", "1"},
        {"\xb1", "0", "0,2", "0,1", "2", "2", "1"},
    };
    // Every record against every small set of layer lengths, so that each
    // bound is met from both sides.
    for (const Forms& r : records) {
        for (unsigned text = 0; text <= 3; ++text) {
            for (unsigned kana = 0; kana <= 5; ++kana) {
                for (unsigned braille = 0; braille <= 4; ++braille) {
                    CandidateIndexInfo apart, together;
                    // The reference result: the lengths are asked about only after a successful
                    // parse, since a refused record has been cleared.
                    const bool expected = parse(&apart, r) && apart.fitsLengths(text, kana, braille);
                    const bool got = parseFitting(&together, r, text, kana, braille);
                    // Names the record and the three lengths in each message, because the loops
                    // give 120 combinations per record.
                    const std::string where = r.hkidx + "|" + r.zkidx + "|" + r.bridx + "|" + r.ce + "|" + r.zkce +
                                              "|" + r.brce + " at " + std::to_string(text) + "," +
                                              std::to_string(kana) + "," + std::to_string(braille);
                    // Stops at the first disagreement, since the comparisons below assume that
                    // both ways gave the same verdict.
                    ASSERT_EQ(expected, got) << where;
                    Forms f = formsOf(together);
                    if (got) {
                        Forms e = formsOf(apart);
                        EXPECT_EQ(e.hkidx, f.hkidx) << where;
                        EXPECT_EQ(e.zkidx, f.zkidx) << where;
                        EXPECT_EQ(e.bridx, f.bridx) << where;
                        EXPECT_EQ(e.ce, f.ce) << where;
                        EXPECT_EQ(e.zkce, f.zkce) << where;
                        EXPECT_EQ(e.brce, f.brce) << where;
                        EXPECT_EQ(apart.count(), together.count()) << where;
                    } else {
                        // Not compared with apart, which stays filled when just the lengths
                        // disagree. The combined call has to clear its record in that case too.
                        EXPECT_EQ(f.hkidx, "(absent)") << "cleared: " << where;
                        EXPECT_EQ(f.brce, "(absent)") << "cleared: " << where;
                        EXPECT_EQ(together.count(), 0u) << where;
                    }
                }
            }
        }
    }
}
