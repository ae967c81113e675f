/*
 * Keeps the dictionary's records in a table and shows them as a list sorted from greatest to
 * smallest. `order` maps a list position to a table slot, and each record's listPosition maps
 * back, so every change to `order` is followed by a renumbering of the positions it moved. Sorting
 * moves slot numbers and leaves the records where they are. Positions given to change and remove
 * must be valid, as they are not checked.
 */
#include "editor/app/userdic/UserDicList.h"

#include "editor/app/userdic/PartOfSpeech.h"

#include <algorithm>

namespace userdic {

// Covers `from` up to but not including `to`, and stops at the end of the list if `to` lies beyond
// it.
void UserDicList::renumber(unsigned from, unsigned to) {
    for (unsigned p = from; p < to && p < order.size(); ++p)
        table[order[p]].listPosition = static_cast<int>(p);
}

void UserDicList::load(const std::vector<UserDicRecord>& records) {
    // Records beyond kMaxRecords are dropped from the end of the input.
    size_t n = std::min<size_t>(records.size(), kMaxRecords);
    table.assign(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(n));
    order.resize(n);
    for (unsigned i = 0; i < n; ++i)
        order[i] = i;
    // The greatest first; equals keep their table order.
    std::stable_sort(order.begin(), order.end(),
                     [this](unsigned a, unsigned b) { return compareRecords(table[a], table[b]) > 0; });
    renumber(0, count());
}

// After every record that is not smaller.
unsigned UserDicList::placeOf(const UserDicRecord& record) const {
    // The list descends, so the comparison is turned round: the search stops at the first record
    // smaller than the new one. Among 9 7 7 3 a new 7 gets position 3, behind its equals. This
    // holds only while `order` is sorted.
    auto it = std::upper_bound(order.begin(), order.end(), record, [this](const UserDicRecord& r, unsigned slot) {
        return compareRecords(r, table[slot]) > 0;
    });
    return static_cast<unsigned>(it - order.begin());
}

void UserDicList::insertAt(unsigned position, unsigned slot) {
    order.insert(order.begin() + position, slot);
    renumber(position, count());
}

int UserDicList::add(const UserDicRecord& record) {
    if (full())
        return -1;
    unsigned position = placeOf(record);
    table.push_back(record);
    // The record was just pushed, so its slot is the table's last one.
    insertAt(position, count() - 1);
    return static_cast<int>(position);
}

unsigned UserDicList::change(unsigned position, const UserDicRecord& record) {
    unsigned slot = order[position];
    // The entry has to leave `order` before placeOf runs: with its new contents it could stand out
    // of sequence and mislead the binary search.
    order.erase(order.begin() + position);
    table[slot] = record;
    table[slot].listPosition = -1;
    unsigned place = placeOf(record);
    order.insert(order.begin() + place, slot);
    // Only the entries between the old and the new place have shifted. A move from 5 to 2
    // renumbers 2 to 5, which also replaces the -1 set above.
    renumber(std::min(place, position), std::max(place, position) + 1);
    return place;
}

void UserDicList::remove(unsigned position) {
    unsigned slot = order[position];
    order.erase(order.begin() + position);
    unsigned last = count() - 1;
    // The table is kept without gaps by moving its last record into the freed slot. With five
    // records and slot 1 removed, the record of slot 4 goes to slot 1 and the entry 4 in `order`
    // becomes 1. A slot number is therefore not a lasting handle to a record.
    if (slot != last) {
        table[slot] = table[last];
        auto moved = std::find(order.begin(), order.end(), last);
        *moved = slot;
    }
    table.pop_back();
    renumber(position, count());
}

int UserDicList::findSameWord(const UserDicRecord& record, int except) const {
    for (unsigned p = 0; p < order.size(); ++p) {
        // Lets a record being edited be left out of its own comparison; -1 leaves out none.
        if (static_cast<int>(p) == except)
            continue;
        const UserDicRecord& r = table[order[p]];
        if (r.partOfSpeech == record.partOfSpeech && r.word == record.word)
            return static_cast<int>(p);
    }
    return -1;
}

int UserDicList::search(const std::string& word, const std::string& reading, int partOfSpeech,
                        unsigned from) const {
    for (unsigned p = from; p < order.size(); ++p) {
        const UserDicRecord& r = table[order[p]];
        // Matches from the start of the word: "ab" finds "abc" but not "cab". An empty word or
        // reading sets no condition, and to continue a search the caller passes the found position
        // plus one as `from`.
        if (!word.empty() && r.word.compare(0, word.size(), word) != 0)
            continue;
        if (!reading.empty() && r.reading.compare(0, reading.size(), reading) != 0)
            continue;
        if (partOfSpeech != kAnyPartOfSpeech && r.partOfSpeech != partOfSpeech)
            continue;
        return static_cast<int>(p);
    }
    return -1;
}

} // namespace userdic
