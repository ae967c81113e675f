#include "kbl/base/AtomTable.h"

namespace KBL {

AtomTable::~AtomTable() {
    Iterator<TString<char>>* it = this->iterator();
    while (TString<char>* s = it->next())
        delete s;
    delete it;
    this->clear();
}

const TString<char>* AtomTable::keyOf(TString<char>* s) const { return s; }

int AtomTable::compareKeys(const TString<char>* a, const TString<char>* b) const {
    return a->compare(*b);
}

const TString<char>* AtomTable::intern(const TSubString<char>& text) {
    probe.assign(text);
    return internProbe();
}

const TString<char>* AtomTable::intern(const char* text) {
    probe.assign(text);
    return internProbe();
}

const TString<char>* AtomTable::internProbe() {
    if (TString<char>* found = this->find(&probe))
        return found;
    TString<char>* atom = new TString<char>(probe);
    this->add(atom);
    return atom;
}

} // namespace KBL
