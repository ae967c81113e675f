#ifndef KBL_BASE_TSTRING_H
#define KBL_BASE_TSTRING_H

#include "kbl/base/Object.h"

namespace KBL {

// Strings in three code-unit widths: char (bytes), unsigned short (UTF-16)
// and unsigned int (UCS-4). The templates are instantiated for these only.
//
// TStringPtr points at a string object and an offset, TSubString adds an end
// and is a read-only view of a range of another string's text, and TString
// owns a growable buffer and is its own view. Positions and lengths count
// units; only a string's capacity counts bytes.

template <class T> class TStringPtr : public Object {
public:
    TStringPtr(const TStringPtr<T>* t, unsigned s) : target(t), start(s) {}
    virtual ~TStringPtr() {}

    // Address of the first unit: the target's text plus start units.
    virtual T* data() const { return target->data() + start; }
    virtual unsigned offset() const { return start; }
    virtual T* pointerAt(unsigned i) const { return data() + i; }

protected:
    TStringPtr() : target(this), start(0) {}

    // What a view made of this one looks at: the same target. A string
    // answers itself, its word here holding its buffer instead.
    virtual const TStringPtr<T>* viewTarget() const { return target; }

    // A view names the string whose text it shows; a string, which is its
    // own target, keeps the address of its units in the same word, so that
    // each of the many strings of a tree is a pointer smaller. A string
    // whose units fit in that word keeps them there instead.
    union {
        const TStringPtr<T>* target;
        T* buffer;
        T inlineUnits[sizeof(void*) / sizeof(T)];
    };
    unsigned start;
};

template <class T> class TSubString : public TStringPtr<T> {
public:
    // A view of src's text from `from`, `count` units long, cut back to the
    // end of src. It holds no copy: it is valid while its target lives and
    // its text does not change.
    TSubString(const TSubString<T>& src, unsigned from, unsigned count);
    TSubString(const TSubString<T>& src, unsigned from);
    // A copy views the same text; copying a string gives a view of it.
    TSubString(const TSubString<T>& other);
    TSubString<T>& operator=(const TSubString<T>& other);

    virtual unsigned length() const { return end - this->start; }
    virtual T* endPointer() const { return this->data() + length(); }

    // The first differing unit decides (bytes compare as signed 8-bit
    // values, wider units unsigned); a prefix orders before the longer text.
    int compare(const T* s) const;
    int compare(const TSubString<T>& other) const;
    bool equals(const T* s) const { return compare(s) == 0; }
    // As compare, with A to Z folded to a to z first.
    int compareNoCase(const T* s) const;
    int compareNoCase(const TSubString<T>& other) const;

    // Position of the first occurrence plus 1, or 0. An empty pattern gives 1.
    unsigned find(const TSubString<T>& pattern) const;
    // The same by a Horspool search; an empty pattern gives 0 here.
    unsigned findFast(const TSubString<T>& pattern) const;

    // Decimal value with one optional leading sign; anything else gives 0.
    // No overflow check: the value wraps in 32 bits.
    int toInt() const;
    // Decimal value when every unit is a digit, else 0.
    unsigned toUInt() const;

protected:
    TSubString() : end(0) {}

    unsigned end;
};

template <class T> class TString : public TSubString<T> {
public:
    TString();
    explicit TString(const TSubString<T>* view);
    explicit TString(const TSubString<T>& view) : TString(&view) {}
    TString(const TString<T>& other);
    TString(const T* p, unsigned n);
    TString(const T* s);
    // An empty string that takes no buffer until text goes in: for the many
    // strings of a tree that stay empty (the value of every element). Its
    // capacity reads 0 until then. Its units are those of its own word,
    // all zero, so that its text reads as an empty terminated string.
    struct Unallocated {};
    explicit TString(Unallocated) : capacity(0) {
        this->buffer = nullptr;
        this->start = this->end = 0;
    }
    ~TString() override;

    T* data() const override { return units() + this->start; }
    unsigned offset() const override { return 0; }
    T* pointerAt(unsigned i) const override { return units() + this->start + i; }
    unsigned length() const override { return this->end - this->start; }
    T* endPointer() const override { return units() + this->end; }

    // Size of the buffer in bytes.
    unsigned getCapacity() const { return capacity; }
    // Units that fit behind the text before the buffer is full.
    unsigned tailRoom() const { return capacityUnits() - this->end; }
    // Makes room behind the text for `more` units, so that appending them,
    // at once or in pieces, neither reallocates nor moves the text. Writers
    // that append a unit at a time call it with growing steps of their own;
    // the string's growth by itself stays exact.
    void reserve(unsigned more);

    void assign(const TSubString<T>& view);
    void assign(const T* p, unsigned n);
    void assign(const T* s);
    TString<T> operator=(const TSubString<T>& view);
    TString<T> operator=(const TString<T>& other);

    void append(const TSubString<T>& view);
    void append(const T* s);
    void append(const T* p, unsigned n);
    void append(T unit);

    bool insert(unsigned pos, T unit);
    bool insert(unsigned pos, const T* s);
    bool insert(unsigned pos, const TSubString<T>& view);

    bool erase(unsigned pos, unsigned n);
    void clear() { this->start = this->end = 0; }

    // Writes a 0 unit behind the text and returns data(). The terminator is
    // not part of the text; any later change may overwrite it.
    T* cStr();

    bool chopLast(T unit);
    bool chopFirst(T unit);

protected:
    const TStringPtr<T>* viewTarget() const override { return this; }

private:
    using TStringPtr<T>::buffer;
    using TStringPtr<T>::inlineUnits;

    // Up to this capacity the units live in the string's own pointer word:
    // most values of a tree (a number, "yes") are that short, and each would
    // otherwise take a block of its own.
    static const unsigned kInlineBytes = sizeof(void*);
    bool isInline() const { return capacity <= kInlineBytes; }
    T* units() const { return isInline() ? const_cast<T*>(inlineUnits) : buffer; }

    unsigned capacityUnits() const { return capacity / sizeof(T); }
    // Reallocates the buffer to exactly `units` units (at least 1 byte),
    // moving the units between the word and a block as the size asks.
    void reallocTo(unsigned units);
    void initFrom(const T* p, unsigned n);
    void initEmpty();
    bool overlapsBuffer(const T* p, unsigned n) const;
    void appendUnits(const T* p, unsigned n);
    bool insertUnits(unsigned pos, const T* p, unsigned n);

    // Invariants: start <= end <= capacity in units; capacity is at least 1
    // byte, or 0 for an empty string that has no buffer of its own yet.
    // Up to kInlineBytes the units are those of the base's word (all zero
    // for capacity 0, where nothing is ever written), above it the word
    // holds the address of a block of capacity bytes. Units before start
    // are the front gap.
    unsigned capacity;
};

typedef TString<char> String;
typedef TSubString<char> SubString;
typedef TString<unsigned short> WString;
typedef TSubString<unsigned short> WSubString;
typedef TString<unsigned int> UString;
typedef TSubString<unsigned int> USubString;

extern template class TStringPtr<char>;
extern template class TStringPtr<unsigned short>;
extern template class TStringPtr<unsigned int>;
extern template class TSubString<char>;
extern template class TSubString<unsigned short>;
extern template class TSubString<unsigned int>;
extern template class TString<char>;
extern template class TString<unsigned short>;
extern template class TString<unsigned int>;

} // namespace KBL

#endif
