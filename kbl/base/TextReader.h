#ifndef KBL_BASE_TEXTREADER_H
#define KBL_BASE_TEXTREADER_H

#include "kbl/base/Collection.h"
#include "kbl/base/IFilter.h"

namespace KBL {

// Turns an input flow of units of width T into tokens for hand-written
// parsers. It refills its pushback stack from the source in blocks, counts
// the line feeds it reads, and compares units as plain numbers.
//
// Every operation returning a TString<T>* returns a new string that the
// caller deletes. The source is borrowed.
template <class T> class TextReader : public PushbackIFilter<T> {
public:
    explicit TextReader(IFlow* source);
    ~TextReader() override;

    // Empties the stack, resets the line count and rewinds the source.
    bool rewind() override;

    // The next unit, refilling the stack from the source when it is empty
    // and counting line feeds. Code 1 at the end of input.
    T readUnit() override;
    // count units through readUnit; the end of input passes on with `got` set.
    void readUnits(unsigned count, T* units, unsigned* got) override;

    virtual int setLineCount(int value) { return lineCounter = value; }
    virtual int lineCount() { return lineCounter; }
    // Pushes a unit back; a line feed takes one off the line count.
    virtual void putBack(T unit);

    // Everything up to the end of input; never null.
    virtual TString<T>* readAll();
    using IFlow::readLine;
    // One line with its line feed; a 0 unit and a carriage return are
    // ordinary units. Null at the end of input.
    virtual TString<T>* readLine();
    // The text before the next delimiter, which is consumed. The end of
    // input passes on as code 1 and the text read is lost.
    virtual TString<T>* readUntil(T delimiter);
    // The text before the first delimiter found of those listed up to a null
    // pointer; code 10 for an empty list or an empty delimiter.
    virtual TString<T>* readUntil(const T* const* delimiters);
    virtual TString<T>* readUntil(const List<TString<T>>& delimiters);
    // One delimiter; code 10 when it is empty.
    virtual TString<T>* readUntil(const T* delimiter, unsigned length);
    virtual TString<T>* readUntil(const T* delimiter);
    virtual TString<T>* readUntil(const TSubString<T>& delimiter);
    // Consumes the text when it comes next, else leaves the input as it was.
    virtual bool readIf(const T* text);
    virtual bool readIf(const TSubString<T>& text);
    // The 1-based index of the first word read completely, or 0 with the
    // input restored.
    virtual unsigned readOneOf(const T* const* words);
    virtual unsigned readOneOf(const List<TString<T>>& words);
    virtual bool readIf(T unit);
    // The run of the unit, or of units in the set; the first other unit
    // stays unread.
    virtual TString<T>* readWhile(T unit);
    virtual TString<T>* readWhileIn(const TSubString<T>& set);
    virtual TString<T>* readWhileIn(const T* set);
    virtual TString<T>* readWhileIn(const T* set, unsigned count);

    enum { READ_AHEAD_UNITS = 16384 };

private:
    struct Key {
        const T* units;
        unsigned length;
    };
    TString<T>* readUntilAny(const Key* keys, unsigned n);
    unsigned readOneOfKeys(const Key* keys, unsigned n);
    bool readIfUnits(const T* text, unsigned length);

    int lineCounter; // line feeds read and not put back; may go below 0
    T* readAhead;    // owned; landing area of a refill
    unsigned readAheadSize;
};

extern template class TextReader<char>;
extern template class TextReader<unsigned short>;
extern template class TextReader<unsigned int>;

} // namespace KBL

#endif
