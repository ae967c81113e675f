/*
 * Maps paragraph style types to their XML names, display names and default layout values. All
 * three tables are indexed by the type number, so their order must match the type constants. They
 * differ in length: None has defaults and a display name but no XML name, and types 13 to 15 have
 * a display name only. The digits ending some display names are written as \x31 and so on, because
 * a plain digit after a hex escape would be read as part of it.
 */
#include "editor/model/tree/ParaStyle.h"

#include <cstring>

namespace {

// The position in this list is the type number typeOfXmlName returns: "li2" gives 5.
const char* const kXmlNames[ParaStyle::kNamedTypes] = {
    "h1", "h2", "h3", "h4", "li1", "li2", "li3", "title", "center", "right", "hr", "index"};

// Shift_JIS display names of types 0 to 15.
const char* const kDisplayNames[] = {
    "\x8c\xa9\x8f\x6f\x82\xb5\x31", // 見出し1
    "\x8c\xa9\x8f\x6f\x82\xb5\x32", // 見出し2
    "\x8c\xa9\x8f\x6f\x82\xb5\x33", // 見出し3
    "\x8c\xa9\x8f\x6f\x82\xb5\x34", // 見出し4
    "\x83\x8a\x83\x58\x83\x67\x31", // リスト1
    "\x83\x8a\x83\x58\x83\x67\x32", // リスト2
    "\x83\x8a\x83\x58\x83\x67\x33", // リスト3
    "\x83\x5e\x83\x43\x83\x67\x83\x8b", // タイトル
    "\x92\x86\x89\x9b\x91\xb5\x82\xa6", // 中央揃え
    "\x89\x45\x8a\xf1\x82\xb9", // 右寄せ
    "\x90\x85\x95\xbd\x90\xfc", // 水平線
    "\x96\xda\x8e\x9f", // 目次
    "\x82\xc8\x82\xb5", // なし
    "\x83\x77\x83\x62\x83\x5f", // ヘッダ
    "\x83\x74\x83\x62\x83\x5e", // フッタ
    "\x90\xdc\x82\xe8\x90\xfc", // 折り線
};
const char kUnknownStyle[] = "\x95\x73\x96\xbe\x83\x58\x83\x5e\x83\x43\x83\x8b"; // 不明スタイル

struct Defaults {
    int pind, lhind, lbind;
    const char* intro; // Shift_JIS
    int restart, startnum;
};

// Indexed by type 0 to 12; the bullet is the middle dot of Shift_JIS.
const Defaults kDefaults[] = {
    {10, 12, 0, "", 0, 1},                                       // h1
    {8, 10, 0, "", 0, 1},                                        // h2
    {6, 8, 0, "", 0, 1},                                         // h3
    {4, 6, 0, "", 0, 1},                                         // h4
    {2, 0, 0, "\x81\x45 ", 0, 1},                                 // li1: "・ "
    {2, 0, 0, "\x81\x45\x81\x45 ", 0, 1},                         // li2: "・・ "
    {2, 0, 0, "\x81\x45\x81\x45\x81\x45 ", 0, 1},                 // li3: "・・・ "
    {10, 12, 0, "", 0, 1},                                       // title
    {0, 0, 0, "", 0, 1},                                         // center
    {0, 0, 0, "", 0, 1},                                         // right
    {0, 0, 0, "", 0, 1},                                         // hr
    {0, 0, 0, "2", 1, 2},                                        // index
    {0, 0, 0, "", 0, 1},                                         // none
};

} // namespace

ParaStyle::ParaStyle(int styleType) { setDefaults(styleType); }

// A type outside the defaults table takes None's values but keeps its own number: setDefaults(14)
// stores type 14 with None's indents.
void ParaStyle::setDefaults(int styleType) {
    const Defaults& d = kDefaults[(styleType >= 0 && styleType <= None) ? styleType : None];
    type = styleType;
    pind = d.pind;
    lhind = d.lhind;
    lbind = d.lbind;
    intro.assign(d.intro);
    restart = d.restart;
    startnum = d.startnum;
    ruleNumber = 0;
}

// Gives null for None and anything outside the named types, so callers must test the result before
// using it as a string.
const char* ParaStyle::xmlName(int styleType) {
    return (styleType >= 0 && styleType < kNamedTypes) ? kXmlNames[styleType] : nullptr;
}

int ParaStyle::typeOfXmlName(const KBL::TSubString<char>& name) {
    for (int t = 0; t < kNamedTypes; ++t)
        if (name.equals(kXmlNames[t]))
            return t;
    // An unknown name is not reported separately; it reads as None.
    return None;
}

int ParaStyle::typeOfXmlName(const char* name) {
    // Null is caught before a string is built from it.
    if (!name)
        return None;
    KBL::TString<char> text(name);
    return typeOfXmlName(text);
}

const char* ParaStyle::displayName(int index) {
    // The count comes from the table itself, so an added name is in range at once. Index 15 gives
    // the last entry, while 16 and -1 give the unknown-style text.
    const int n = static_cast<int>(sizeof kDisplayNames / sizeof kDisplayNames[0]);
    return (index >= 0 && index < n) ? kDisplayNames[index] : kUnknownStyle;
}
