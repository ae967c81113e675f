/*
 * Translates encoding names into numeric ids, and ids into unit widths. Names are indexed from a
 * static table into a dictionary that ignores ASCII case, and findEncodingId searches that
 * dictionary. It has to be built before names can be found; until then every name reads as
 * unknown. Widths come from a second static table that is scanned directly and needs no set-up.
 */
#include "kbl/base/EncodingRegistry.h"

#include "kbl/base/Conversion.h"
#include "kbl/base/Modules.h"

namespace KBL {

// Several names may share an id. A new name goes before the closing {0, 0}, because the build loop
// stops at the first id 0, and the array size here and in the header grows with it.
const CenDictionaryEntry encodingNameTable[62] = {
    {1, "us-ascii"},
    {2, "ucs2-le"}, {2, "ucs2"},
    {3, "ucs2-be"},
    {4, "ucs4-le"}, {4, "ucs4"},
    {5, "ucs4-be"},
    {6, "utf-7"}, {6, "utf7"}, {6, "unicode-1-1-utf-7"},
    {7, "utf-8"}, {7, "utf8"},
    {8, "utf-8n"}, {8, "utf8n"},
    {9, "utf-16"},
    {10, "utf-16n"},
    {11, "utf-32"},
    {12, "utf-32n"},
    {13, "utf-16be"},
    {14, "utf-16le"},
    {15, "utf-16be+bom"},
    {16, "utf-16le+bom"},
    {17, "utf-32be"},
    {18, "utf-32le"},
    {19, "utf-32be+bom"},
    {20, "utf-32le+bom"},
    {21, "iso-2022-jp"},
    {22, "euc-jp"}, {22, "x-euc-jp"}, {22, "ujis"}, {22, "eucJP"},
    {23, "Shift_JIS"}, {23, "sjis"},
    {24, "iso-8859-1"},
    {25, "iso-8859-2"},
    {26, "iso-8859-3"},
    {27, "iso-8859-4"},
    {28, "iso-8859-5"},
    {29, "iso-8859-6"},
    {30, "iso-8859-7"},
    {31, "iso-8859-8"},
    {32, "iso-8859-9"},
    {33, "iso-8859-10"},
    {34, "iso-8859-13"},
    {35, "iso-8859-14"},
    {36, "iso-8859-15"},
    {37, "cp932"}, {37, "SJIS-open"}, {37, "SJIS-win"}, {37, "MS932"},
    {38, "EUC-JP-MS"}, {38, "eucJP-MS"}, {38, "eucJP-open"}, {38, "eucJP-win"},
    {39, "windows-1252"}, {39, "cp1252"}, {39, "MS1252"},
    {40, "ja-detector"}, {40, "ja-auto"},
    {41, "xml-detector"},
    {42, "html-detector"},
    {0, 0},
};

// A width of 0 is a real entry for the big-endian forms: id 13 gives 0 while id 14 gives 2. A
// caller of getEncodingWidth cannot tell such an id from an unknown one.
const EncodingInfo encodingInfoTable[43] = {
    {1, 1},  {2, 2},  {3, 0},  {4, 4},  {5, 0},  {6, 1},  {7, 1},  {8, 1},  {9, 2},  {10, 2}, {11, 4},
    {12, 4}, {13, 0}, {14, 2}, {15, 0}, {16, 2}, {17, 0}, {18, 4}, {19, 0}, {20, 4}, {21, 1}, {22, 1},
    {23, 1}, {24, 1}, {25, 1}, {26, 1}, {27, 1}, {28, 1}, {29, 1}, {30, 1}, {31, 1}, {32, 1}, {33, 1},
    {34, 1}, {35, 1}, {36, 1}, {37, 1}, {38, 1}, {39, 1}, {40, 8}, {41, 8}, {42, 8}, {0, 0},
};

CenDictionary* encodingNames = nullptr;

// The hook is registered from this unit: whatever looks names up links it,
// so the dictionaries are built whenever a program can use them.
static ModuleHookRegistration encodingHookRegistration(2, encodingModuleHook);

int CenDictionary::compareKeys(const char* a, const char* b) const { return compareEncodingNames(a, b); }

void buildEncodingNameDictionary()
{
    encodingNames = new CenDictionary();
    // The cast only satisfies the parameter type of add; the records are const and must not be
    // written through the dictionary.
    for (const CenDictionaryEntry* e = encodingNameTable; e->id; ++e)
        encodingNames->add(const_cast<CenDictionaryEntry*>(e));
}

int findEncodingId(const char* name)
{
    if (!encodingNames || !name)
        return 0;
    CenDictionaryEntry* e = encodingNames->find(name);
    return e ? e->id : 0;
}

int getEncodingWidth(int id)
{
    for (const EncodingInfo* p = encodingInfoTable; p->id; ++p)
        if (p->id == id)
            return p->width;
    return 0;
}

int compareEncodingNames(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // Going through unsigned char makes bytes from 128 up sort after ASCII whether or not
        // plain char is signed.
        unsigned ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        // "UTF8" against "utf-8" differs at the fourth byte, 56 - 45, giving 11. A prefix sorts
        // first: "utf-8" against "utf-8n" gives 0 - 110.
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
        // The bytes are equal here, so a 0 in one means both names have ended.
        if (!ca)
            return 0;
    }
}

} // namespace KBL
