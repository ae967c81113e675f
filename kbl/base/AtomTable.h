#ifndef KBL_BASE_ATOMTABLE_H
#define KBL_BASE_ATOMTABLE_H

#include "kbl/base/AVLDict.h"
#include "kbl/base/TString.h"

namespace KBL {

// Interned strings of one document. A string is stored once and its address
// is its identity (an atom): equal names compare by pointer. The table owns
// its strings and never removes one while it lives, so an atom stays valid
// and unchanged as long as the table.
class AtomTable : public AVLDict<TString<char>, TString<char>> {
public:
    AtomTable();
    AtomTable(const AtomTable&) = delete;
    AtomTable& operator=(const AtomTable&) = delete;
    ~AtomTable() override;

    // The stored string equal to the text, added as a copy when new.
    const TString<char>* intern(const TSubString<char>& text);
    const TString<char>* intern(const char* text);

    const TString<char>* keyOf(TString<char>* s) const override;
    int compareKeys(const TString<char>* a, const TString<char>* b) const override;

private:
    // Reused as the search key so that looking up a known name allocates
    // nothing.
    TString<char> probe;

    // The stored string equal to the probe, added as a copy when new.
    const TString<char>* internProbe();
    const TString<char>* internText(const char* text, unsigned length);

    // The atoms found last, two to each hash of their text: a document
    // names the same few elements and attributes over and over, and a hit
    // here costs a comparison or two instead of a walk of the tree. Atoms
    // are never removed while the table lives, so an entry never dangles.
    static const unsigned kRecentSlots = 128;
    const TString<char>* recent[kRecentSlots];
};

} // namespace KBL

#endif
