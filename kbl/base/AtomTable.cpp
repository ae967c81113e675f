/*
 * Turns text into a unique stored string. A lookup tries the two recent entries for the text's
 * hash, then searches the tree with the shared probe, and adds a copy only if that fails too; the
 * result then enters the recent entries.
 */
#include "kbl/base/AtomTable.h"

#include <cstring>

namespace KBL {

namespace {

unsigned slotOf(const char* p, unsigned n, unsigned slots) {
    unsigned h = 2166136261u ^ n;
    for (unsigned i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
    // The mask works as a remainder only while slots is a power of two.
    return (h ^ (h >> 15)) & (slots - 1);
}

} // namespace

AtomTable::AtomTable() {
    for (unsigned i = 0; i < kRecentSlots; ++i)
        recent[i] = nullptr;
}

AtomTable::~AtomTable() {
    Iterator<TString<char>>* it = this->iterator();
    while (TString<char>* s = it->next())
        delete s;
    delete it;
    this->clear();
}

const TString<char>* AtomTable::keyOf(TString<char>* s) const { return s; }

int AtomTable::compareKeys(const TString<char>* a, const TString<char>* b) const {
    if (a == b)
        return 0;
    return a->compare(*b);
}

const TString<char>* AtomTable::intern(const TSubString<char>& text) {
    return internText(text.data(), text.length());
}

const TString<char>* AtomTable::intern(const char* text) {
    return internText(text, static_cast<unsigned>(std::strlen(text)));
}

const TString<char>* AtomTable::internText(const char* text, unsigned length) {
    // Clearing the low bit selects a pair: hashes 76 and 77 both use entries 76 and 77.
    const unsigned slot = slotOf(text, length, kRecentSlots) & ~1u;
    for (unsigned i = slot; i < slot + 2; ++i) {
        const TString<char>* seen = recent[i];
        if (seen && seen->length() == length && (length == 0 || std::memcmp(seen->data(), text, length) == 0))
            return seen;
    }
    probe.assign(text, length);
    const TString<char>* atom = internProbe();
    // The newer atom moves back one entry; the older drops out of this cache but stays in the
    // tree.
    recent[slot + 1] = recent[slot];
    recent[slot] = atom;
    return atom;
}

const TString<char>* AtomTable::internProbe() {
    if (TString<char>* found = this->find(&probe))
        return found;
    // The tree needs its own copy, since the next lookup that misses the recent entries overwrites
    // probe.
    TString<char>* atom = new TString<char>(probe);
    this->add(atom);
    return atom;
}

} // namespace KBL
