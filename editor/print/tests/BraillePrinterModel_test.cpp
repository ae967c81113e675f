/*
 * Pins the printer model table and the functions that look things up in it. A second copy of the
 * expected values, one row per id, is compared with the table and with the group tests such as
 * isDogMulti. The table stores its names in Shift_JIS, so expected names are written as UTF-16
 * literals and converted before comparing. The remaining tests cover ids outside the table, the
 * lists of paper and method choices built from a row, and the mapping of stored indexes to paper
 * codes and side modes.
 */
#include "editor/print/BraillePrinterModel.h"

#include "editor/model/common/CodePage932.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Uses the program's own converter, so a mistake in utf16ToSjis would show up here as wrong names.
std::string sjis(const char16_t* text) {
    KBL::TString<unsigned short> wide;
    for (const char16_t* p = text; *p != 0; ++p)
        wide.append(static_cast<unsigned short>(*p));
    KBL::TString<char> out;
    utf16ToSjis(wide.cStr(), &out);
    return std::string(out.data(), out.length());
}

std::vector<std::string> sjisList(std::vector<const char16_t*> names) {
    std::vector<std::string> out;
    for (const char16_t* n : names)
        out.push_back(sjis(n));
    return out;
}

// Copies the pointers into strings, because comparing vectors of const char* would compare
// addresses and not text.
std::vector<std::string> strings(const std::vector<const char*>& names) {
    return std::vector<std::string>(names.begin(), names.end());
}

// An expected row has no id of its own: its position in kModels is the id, so a row inserted or
// moved shifts the ones after it.
struct ModelRow {
    const char16_t* name;
    int paperLengthList, methodList, inkColumnLimit, lineKind;
    const char* groups; // I ink line, K kana line, B BMP320 buffers, D DOG-Multi, U BT-201, E Emprint
};

const ModelRow kModels[] = {
    {u"NABCC(generic)", 0, 3, 0, 2, ""},
    {u"ET・ジュリエット インターポイント", 6, 2, 0, 2, ""},
    {u"ET ・ジュリエット インターライン", 6, 2, 0, 2, ""},
    {u"エベレスト・BASIC-D インターポイント", 0, 2, 0, 2, ""},
    {u"エベレスト・BASIC-D インターライン", 0, 2, 0, 2, ""},
    {u"バーサポイントU", 6, 0, 0, 2, ""},
    {u"バーサポイントJ", 6, 1, 0, 2, ""},
    {u"ESA721", 0, 1, 0, 2, ""},
    {u"BT5000", 0, 0, 0, 2, ""},
    {u"BT3000", 0, 1, 0, 2, ""},
    {u"TP32", 0, 1, 0, 2, ""},
    {u"ブレイロコメット", 6, 1, 0, 2, ""},
    {u"ティールベータX3", 6, 0, 0, 2, ""},
    {u"BT2000", 0, 1, 0, 2, ""},
    {u"BT2000仮名付き", 0, 0, 64, 1, "IK"},
    {u"BMP320", 2, 1, 0, 2, ""},
    {u"BMP320墨字付き", 2, 0, 64, 0, "IB"},
    {u"BMP320仮名付き", 2, 0, 64, 1, "IKB"},
    {u"DOG-Multi", 5, 1, 0, 2, "D"},
    {u"DOG-Multi墨字付き", 5, 0, 64, 0, "ID"},
    {u"DOG-Multi仮名付き", 5, 0, 64, 1, "IKD"},
    {u"BT-201", 2, 1, 0, 2, "U"},
    {u"BT-201墨字付き", 2, 0, 64, 0, "IU"},
    {u"BT-201仮名付き", 2, 0, 64, 1, "IKU"},
    {u"ESA919", 2, 2, 0, 2, ""},
    {u"Tiger（レガシー）", 0, 3, 0, 2, ""},
    {u"Emprint", 10, 0, 0, 2, "E"},
    {u"Emprint墨字付き", 10, 0, 0, 0, "E"},
    {u"Emprint仮名付き", 10, 0, 0, 1, "KE"},
    {u"Tiger Max/Cub/Cub Jr.", 10, 0, 0, 2, "E"},
    {u"DOG-Multi Super", 5, 1, 0, 2, "D"},
    {u"DOG-Multi Super墨字付き", 5, 0, 64, 0, "ID"},
    {u"DOG-Multi Super仮名付き", 5, 0, 64, 1, "IKD"},
    {u"ESA300Pro", 0, 1, 0, 2, ""},
    {u"INDEX BASIC-D V4 インターポイント", 0, 2, 0, 2, ""},
    {u"INDEX BASIC-D V4 インターライン", 0, 2, 0, 2, ""},
};

bool has(const char* groups, char g) { return std::string(groups).find(g) != std::string::npos; }

TEST(BraillePrinterModel, TableRowsAndGroupsInIdOrder) {
    // Fatal, because the loop below indexes kModels up to kPrinterModelCount and would run past
    // its end if the table had more rows.
    ASSERT_EQ(static_cast<int>(sizeof kModels / sizeof kModels[0]), kPrinterModelCount);
    for (int id = 0; id < kPrinterModelCount; ++id) {
        const ModelRow& r = kModels[id];
        const BraillePrinterModel* m = printerModelById(id);
        ASSERT_NE(nullptr, m) << id;
        // The lookup must return the table's own entry, not a copy.
        EXPECT_EQ(&printerModelTable[id], m);
        EXPECT_EQ(sjis(r.name), m->name) << id;
        EXPECT_EQ(r.paperLengthList, m->paperLengthList) << id;
        EXPECT_EQ(r.methodList, m->methodList) << id;
        EXPECT_EQ(r.inkColumnLimit, m->inkColumnLimit) << id;
        EXPECT_EQ(r.lineKind, m->lineKind) << id;
        EXPECT_NE(nullptr, m->sequences) << id;
        EXPECT_EQ(has(r.groups, 'I'), hasInkLine(id)) << id;
        EXPECT_EQ(has(r.groups, 'K'), printerHasKanaLine(id)) << id;
        EXPECT_EQ(has(r.groups, 'B'), isBmp320Ink(id)) << id;
        EXPECT_EQ(has(r.groups, 'D'), isDogMulti(id)) << id;
        EXPECT_EQ(has(r.groups, 'U'), isBt201Model(id)) << id;
        EXPECT_EQ(has(r.groups, 'E'), isEmprintFamily(id)) << id;
        // Only the ink and kana variants of DOG-Multi Super draw images; the plain one, 30, does
        // not.
        EXPECT_EQ(id == 31 || id == 32, drawsInkImages(id)) << id;
    }
    // One entry beyond the last model, with a null name, ends the table.
    EXPECT_EQ(nullptr, printerModelTable[kPrinterModelCount].name);
}

TEST(BraillePrinterModel, IdsOutsideTheTable) {
    // The ids lie just below the table, on its end entry, just beyond that and far below. 36
    // matters most: an entry exists there, but it is no model and the lookup must give null.
    for (int id : {-1, 36, 37, -100}) {
        EXPECT_EQ(nullptr, printerModelById(id)) << id;
        EXPECT_FALSE(hasInkLine(id) || printerHasKanaLine(id) || isBmp320Ink(id) || isDogMulti(id) ||
                     isBt201Model(id) || isEmprintFamily(id))
            << id;
    }
    // The highest valid id, checked so that the upper bound is not one too strict.
    EXPECT_EQ(sjis(u"INDEX BASIC-D V4 インターライン"), printerModelById(35)->name);
}

TEST(BraillePrinterModel, PaperAndMethodChoices) {
    const std::vector<std::string> def = sjisList({u"プリンタ既定値"});
    struct Case {
        int id;
        std::vector<const char16_t*> papers;
        std::vector<const char16_t*> methods;
    };
    // For these ids a paperLengthList of 0 to 6 means the default plus that many lengths: id 18
    // has 5 and so gets six entries, ending at １４. The 10 of id 26 gives the default alone. Method
    // lists 0 to 3 give single-sided alone, with manual duplex, with duplex, and with both.
    const Case kCases[] = {
        {0, {u"プリンタ既定値"}, {u"片面", u"手動両面", u"両面"}},
        {26, {u"プリンタ既定値"}, {u"片面"}},
        {15, {u"プリンタ既定値", u"１０", u"１１"}, {u"片面", u"手動両面"}},
        {18, {u"プリンタ既定値", u"１０", u"１１", u"１２", u"１３", u"１４"}, {u"片面", u"手動両面"}},
        {1, {u"プリンタ既定値", u"１０", u"１１", u"１２", u"１３", u"１４", u"１５"}, {u"片面", u"両面"}},
        {5, {u"プリンタ既定値", u"１０", u"１１", u"１２", u"１３", u"１４", u"１５"}, {u"片面"}},
    };
    for (const Case& c : kCases) {
        const BraillePrinterModel& m = *printerModelById(c.id);
        EXPECT_EQ(sjisList(c.papers), strings(paperLengthChoices(m))) << c.id;
        EXPECT_EQ(sjisList(c.methods), strings(methodChoices(m))) << c.id;
    }
    // Lists past the ends of the names: a size list of 13 stops at the four
    // sizes, a length list of 9 at the seven lengths; method list 4 is duplex only.
    BraillePrinterModel wide = *printerModelById(0);
    // Changes a local copy, so the shared table keeps its values for the other tests.
    wide.paperLengthList = 13;
    EXPECT_EQ(sjisList({u"プリンタ既定値", u"A4", u"B5", u"１０"}), strings(paperLengthChoices(wide)));
    wide.paperLengthList = 9;
    EXPECT_EQ(7u, paperLengthChoices(wide).size());
    wide.methodList = 4;
    EXPECT_EQ(sjisList({u"両面"}), strings(methodChoices(wide)));
}

TEST(BraillePrinterModel, PaperCodeAndSideMode) {
    // Stored index -> inches; 14 and 15 inches go as 14 and 15.
    const int kPaper[][2] = {{0, 0}, {1, 10}, {2, 11}, {3, 12}, {4, 13}, {5, 14}, {6, 15}, {7, 7}, {22, 22}, {-3, -3}};
    // Indexes 1 to 6 become the index plus 9, so 1 gives 10 and 6 gives 15. Zero and numbers
    // outside that range come back unchanged, negative ones included.
    for (const auto& p : kPaper)
        EXPECT_EQ(p[1], paperLengthCode(p[0])) << p[0];
    // The stored order is not the mode order: 0 and 1 give 1 and 2, but 2 gives 5, while 3 and 4
    // stay as they are. Numbers outside the list give -1.
    const int kSide[][2] = {{0, 1}, {1, 2}, {2, 5}, {3, 3}, {4, 4}, {5, -1}, {-1, -1}};
    for (const auto& s : kSide)
        EXPECT_EQ(s[1], sideMode(s[0])) << s[0];
}

} // namespace
