#ifndef EDITOR_MODEL_TREE_CANDIDATEINDEXINFO_H
#define EDITOR_MODEL_TREE_CANDIDATEINDEXINFO_H

#include "kbl/base/TString.h"

#include <cstdint>
#include <vector>

// A paragraph's index between its three layers and its reading-candidate
// flags, as the translation engine reported them at the last translation:
// for every byte of the text layer where its reading starts in the engine's
// half-width kana reading (`hkidx`), in the kana layer (`zkidx`) and in the
// braille layer (`bridx`); and one flag byte per byte of the text, kana and
// braille layer (`ce`, `zkce`, `brce`).
//
// Entries are 32-bit so that offsets past 32,767 bytes do not wrap. Every
// array may be absent, which is not the same as empty: an absent array is
// written as no attribute. The record never trusts its input: every index
// read from an array is checked before it is used, and a record whose
// counts do not fit the paragraph's layers is refused (`fitsLengths`).
class CandidateIndexInfo {
public:
    // Flag byte bits.
    enum : unsigned char {
        CandidateWord = 0x01, // belongs to a word with reading candidates
        SecondKind = 0x02,    // with CandidateWord: the engine's second kind
        ReadingFixed = 0x04,  // a reading was chosen for this word
        SpaceChanged = 0x08   // word division inserted or removed a space here
    };

    // The seven attribute texts in the order of the native format.
    struct Texts {
        const KBL::TSubString<char>* hk;
        const KBL::TSubString<char>* hkidx;
        const KBL::TSubString<char>* zkidx;
        const KBL::TSubString<char>* bridx;
        const KBL::TSubString<char>* ce;
        const KBL::TSubString<char>* zkce;
        const KBL::TSubString<char>* brce;
    };

    CandidateIndexInfo() = default;
    CandidateIndexInfo(const CandidateIndexInfo& other) { assign(other); }
    CandidateIndexInfo& operator=(const CandidateIndexInfo& other) {
        if (this != &other)
            assign(other);
        return *this;
    }
    ~CandidateIndexInfo() = default;

    void assign(const CandidateIndexInfo& other);
    void clear();
    void clearHalfKana(); // hkidx and ce
    void clearKana();     // zkidx and zkce
    void clearBraille();  // bridx and brce
    void clearBrce();     // every brce byte 0

    void setHk(const KBL::TSubString<char>& text) { hk.assign(text); }
    void setHk(const char* p, unsigned n) { hk.assign(p, n); }
    // Copies n entries and makes n the count; null leaves hkidx absent and
    // the count 0. The 16-bit form takes the engine's table, read unsigned.
    void setHkidx(const int32_t* entries, unsigned n);
    void setHkidx(const unsigned short* entries, unsigned n);
    void setCe(const unsigned char* bytes, unsigned n) { setFlags(&ce, bytes, n); }
    void setZkce(const unsigned char* bytes, unsigned n) { setFlags(&zkce, bytes, n); }
    void setBrce(const unsigned char* bytes, unsigned n) { setFlags(&brce, bytes, n); }
    // ce from the engine's candidate codes: 1 gives 0x01, 2 gives 0x03,
    // anything else 0.
    void setCeFromEngine(const unsigned short* codes, unsigned n);
    static unsigned char flagOfEngineCode(unsigned code);
    bool hasCandidates() const;

    // zkidx from hkidx and hk: each reading start moved to where it lands in
    // the full-width kana made from hk; the last entry is the kana length.
    void appendZkidx(unsigned kanaLength);
    // bridx[i] = hkToBraille[hkidx[i]]; the last entry is the braille length.
    // hkToBraille has n entries (one per byte of hk, plus the end).
    void appendBridx(const unsigned short* hkToBraille, unsigned n, unsigned brailleLength);
    // The flag bytes of the kana and braille layers from the text's flags:
    // from the engine's codes when given, else from ce.
    void buildZkce(const unsigned short* codes, unsigned kanaLength);
    void buildBrce(const unsigned short* hkToBraille, unsigned n, unsigned brailleLength,
                   const unsigned short* codes);
    // Carries brce from the braille the flags were made for to the same
    // braille with spaces inserted or removed by word-division correction.
    void remapBrce(const KBL::TSubString<char>& oldBraille, const KBL::TSubString<char>& newBraille);
    // The whole record carried over such a correction: brce as remapBrce,
    // hk with the same spaces inserted or removed (found through
    // brailleToHk, one entry per old braille byte, 0xFFFF for none), hkidx
    // moved with them, the new kana made from the new hk into newKana, zkce
    // carried from oldKana to it, and zkidx and bridx renumbered.
    void carryOver(const KBL::TSubString<char>& oldBraille, const KBL::TSubString<char>& newBraille,
                   const unsigned short* brailleToHk, unsigned mapCount, const KBL::TSubString<char>& oldKana,
                   KBL::TString<char>* newKana);

    // The attribute texts; false with an empty text when the array is absent.
    bool hkString(KBL::TString<char>* out) const;
    bool hkidxText(KBL::TString<char>* out) const;
    bool zkidxText(KBL::TString<char>* out) const;
    bool bridxText(KBL::TString<char>* out) const;
    bool ceText(KBL::TString<char>* out) const;
    bool zkceText(KBL::TString<char>* out) const;
    bool brceText(KBL::TString<char>* out) const;
    // Parses the seven texts; any malformed text (or a missing one) clears
    // the record and answers false.
    bool fromAttributes(const Texts& texts);
    // Whether the record describes texts of these lengths: the count and ce
    // match the text, zkce the kana and brce the braille, the index arrays
    // have count + 1 entries ending at the layer's length, and every entry
    // lies inside its target.
    bool fitsLengths(unsigned textLength, unsigned kanaLength, unsigned brailleLength) const;
    // fromAttributes and fitsLengths together, as a loaded paragraph needs
    // them: each entry is checked as it is read, and a record whose count
    // is not the text's is refused before the rest is read.
    bool fromAttributesFitting(const Texts& texts, unsigned textLength, unsigned kanaLength, unsigned brailleLength);

    unsigned count() const { return count_; }
    const KBL::TString<char>& hkText() const { return hk; }
    // The arrays, null when absent.
    const int32_t* hkidxData() const { return dataOf(hkidx); }
    const int32_t* zkidxData() const { return dataOf(zkidx); }
    const int32_t* bridxData() const { return dataOf(bridx); }
    const unsigned char* ceData() const { return dataOf(ce); }
    const unsigned char* zkceData() const { return dataOf(zkce); }
    const unsigned char* brceData() const { return dataOf(brce); }
    unsigned ceCount() const { return ce.size(); }
    unsigned zkceCount() const { return zkce.size(); }
    unsigned brceCount() const { return brce.size(); }
    bool hasZkidx() const { return zkidx.present; }
    bool hasBridx() const { return bridx.present; }

    // zkidx[t] or bridx[t] with t clamped to the count; 0 when absent.
    int32_t kanaOffsetOfText(unsigned t) const { return entryAt(zkidx, t); }
    int32_t brailleOffsetOfText(unsigned t) const { return entryAt(bridx, t); }
    // The first t below the count whose zkidx (bridx) entry is at least the
    // offset; the count when there is none or the array is absent.
    unsigned textOffsetOfKana(int32_t offset) const { return firstAtLeast(zkidx, offset); }
    unsigned textOffsetOfBraille(int32_t offset) const { return firstAtLeast(bridx, offset); }

private:
    template <class T> struct Slot {
        bool present = false;
        std::vector<T> items;
        unsigned size() const { return static_cast<unsigned>(items.size()); }
        void reset() {
            present = false;
            items.clear();
        }
        // Copies n entries; null leaves the slot absent.
        template <class U> void assign(const U* from, unsigned n) {
            reset();
            if (!from)
                return;
            present = true;
            items.assign(from, from + n);
        }
    };
    typedef Slot<int32_t> Index;
    typedef Slot<unsigned char> Flags;

    template <class T> static const T* dataOf(const Slot<T>& s) {
        return s.present ? s.items.data() : nullptr;
    }
    static void setFlags(Flags* slot, const unsigned char* bytes, unsigned n);
    int32_t entryAt(const Index& a, unsigned t) const;
    unsigned firstAtLeast(const Index& a, int32_t offset) const;
    // One flag per hk byte from the text's flags, into *out.
    void flagsPerHk(const unsigned short* codes, std::vector<unsigned char>* out) const;
    // The kana offset of each hk offset 0 .. hk length, into *out.
    void kanaOffsetsOfHk(std::vector<int32_t>* out) const;

    Index hkidx;
    Index zkidx;
    Index bridx;
    unsigned count_ = 0;
    KBL::TString<char> hk;
    Flags ce;
    Flags zkce;
    Flags brce;
};

#endif
