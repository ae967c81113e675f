#ifndef KBL_BASE_STRINGOFLOW_H
#define KBL_BASE_STRINGOFLOW_H

#include "kbl/base/Flow.h"

namespace KBL {

// Appends units of one width to a caller's string; the string's text stays
// and the units go behind it. The string is borrowed.
template <class T> class StringOFlow : public OFlow {
public:
    explicit StringOFlow(TString<T>* s) : OFlow(s != nullptr, UnitBit<T>::value), string(s) {}

    bool close() override;
    bool rewind() override;
    bool isAtStart() override { return string != nullptr && string->length() == 0; }

    using OFlow::put;
    void put(char c) override;
    void put(unsigned short c) override;
    void put(unsigned int c) override;
    using OFlow::write;
    void write(unsigned count, const char* units, unsigned* written) override;
    void write(unsigned count, const unsigned short* units, unsigned* written) override;
    void write(unsigned count, const unsigned int* units, unsigned* written) override;

    // The string's length while open, else 0.
    virtual unsigned length() { return string ? string->length() : 0; }

private:
    template <class U> void putUnit(U c);
    template <class U> void writeUnits(unsigned count, const U* units, unsigned* written);
    // Room for `more` units behind the text, grown in steps that at least
    // double the text, so that writing a long text costs linear time.
    void makeRoom(unsigned more);

    TString<T>* string; // null after close
};

extern template class StringOFlow<char>;
extern template class StringOFlow<unsigned short>;

} // namespace KBL

#endif
