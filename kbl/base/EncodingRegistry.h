#ifndef KBL_BASE_ENCODINGREGISTRY_H
#define KBL_BASE_ENCODINGREGISTRY_H

#include "kbl/base/AVLDict.h"

namespace KBL {

// Encoding ids: 0 none, 1 to 39 the convertible encodings, 40 to 42 the
// detectors; 23 is Shift_JIS, the encoding of every parsed document.
enum EncodingId {
    ENC_NONE = 0,
    ENC_US_ASCII = 1,
    ENC_UCS2 = 2,
    ENC_UCS4 = 4,
    ENC_UTF8 = 7,
    ENC_UTF8N = 8,
    ENC_UTF16N = 10,
    ENC_UTF16BE = 13,
    ENC_UTF16LE = 14,
    ENC_ISO2022JP = 21,
    ENC_EUCJP = 22,
    ENC_SJIS = 23,
    ENC_CP932 = 37,
    ENC_EUCJPMS = 38,
    ENC_JA_DETECTOR = 40,
    ENC_XML_DETECTOR = 41,
    ENC_HTML_DETECTOR = 42
};

struct CenDictionaryEntry {
    int id;
    const char* name;
};

struct EncodingInfo {
    int id;
    int width; // 1, 2, 4 native units; 0 big-endian forms; 8 detectors
};

// 61 names in table order, then {0, null}.
extern const CenDictionaryEntry encodingNameTable[62];
// 42 records in id order, then {0, 0}.
extern const EncodingInfo encodingInfoTable[43];

// The names of the table, looked up without regard to ASCII letter case.
// Its entries are the static records of the name table: neither copied nor
// freed.
class CenDictionary : public AVLDict<CenDictionaryEntry, char> {
public:
    const char* keyOf(CenDictionaryEntry* entry) const override { return entry->name; }
    int compareKeys(const char* a, const char* b) const override;
};

// Built by the code-conversion module hook and read-only afterwards; null
// before the start, dangling after the stop.
extern CenDictionary* encodingNames;

// Creates the dictionary into `encodingNames` and adds the table's records
// in table order.
void buildEncodingNameDictionary();

// The id of a 0-terminated name, 0 when unknown (blanks are not trimmed).
int findEncodingId(const char* name);

// The width of the first record with this id; 0 for an unknown id.
int getEncodingWidth(int id);

// Compares byte by byte with A-Z folded to a-z; the first difference of
// the folded bytes, as unsigned values, is the answer.
int compareEncodingNames(const char* a, const char* b);

} // namespace KBL

#endif
