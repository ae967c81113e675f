#ifndef EDITOR_APP_USERDIC_USERDICLIST_H
#define EDITOR_APP_USERDIC_USERDICLIST_H

#include "editor/app/userdic/UserDicRecord.h"

#include <vector>

namespace userdic {

// The records of the user dictionary and their list: the list holds every
// record once, in descending order of compareRecords (of equal records,
// the one placed first stands first). Records keep their slots in the
// table; a deleted record's slot takes the table's last record.
class UserDicList {
public:
    // The most records the dictionary holds.
    static const unsigned kMaxRecords = 65535;

    // Replaces the records by these, in this table order, and gives them
    // their list positions. At most kMaxRecords are taken.
    void load(const std::vector<UserDicRecord>& records);

    unsigned count() const { return static_cast<unsigned>(table.size()); }
    bool full() const { return count() >= kMaxRecords; }
    const UserDicRecord& atPosition(unsigned position) const { return table[order[position]]; }
    const UserDicRecord& atSlot(unsigned slot) const { return table[slot]; }
    unsigned slotAt(unsigned position) const { return order[position]; }

    // Adds a record at its place; answers its position. Nothing is added
    // when the list is full (answer -1).
    int add(const UserDicRecord& record);
    // Replaces the record at `position` and moves it to its place;
    // answers its new position.
    unsigned change(unsigned position, const UserDicRecord& record);
    // Removes the record at `position`.
    void remove(unsigned position);

    // Another record than the one at `except` (-1: none excepted) with the
    // same word and part of speech; -1 when there is none.
    int findSameWord(const UserDicRecord& record, int except) const;

    // The first position from `from` on whose record's word begins with
    // `word`, whose reading begins with `reading` (each when not empty) and
    // whose part of speech is `partOfSpeech` (unless kAnyPartOfSpeech); -1
    // when there is none.
    int search(const std::string& word, const std::string& reading, int partOfSpeech, unsigned from) const;

private:
    unsigned placeOf(const UserDicRecord& record) const;
    void insertAt(unsigned position, unsigned slot);
    void renumber(unsigned from, unsigned to);

    std::vector<UserDicRecord> table;
    std::vector<unsigned> order; // position -> slot
};

} // namespace userdic

#endif
