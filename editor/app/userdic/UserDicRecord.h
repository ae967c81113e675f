#ifndef EDITOR_APP_USERDIC_USERDICRECORD_H
#define EDITOR_APP_USERDIC_USERDICRECORD_H

#include <string>

namespace userdic {

const size_t kMaxWordBytes = 24;
const size_t kMaxReadingBytes = 32;

// One entry of the user dictionary, in Shift-JIS.
struct UserDicRecord {
    std::string word;    // two-byte characters only, at most kMaxWordBytes
    std::string reading; // stored form: "~" first, half-width, at most kMaxReadingBytes
    int partOfSpeech = 0; // 0-19
    int listPosition = -1; // its line in the list; -1 while it is being placed
};

// By word, then reading, then part of speech; negative, 0 or positive.
int compareRecords(const UserDicRecord& a, const UserDicRecord& b);

// The record's line of the list: the word padded with full-width spaces to
// 16 bytes, a full-width space, the reading's first 16 stored bytes shown in
// full width padded to 32 bytes, a full-width space, the part of speech.
std::string formatListLine(const UserDicRecord& record);

// The record's line of "user.org", without its line end: word, blank,
// reading, blank, code.
std::string orgLineOf(const UserDicRecord& record);

// A record from an accepted line of "user.org" (as the line reader gives
// it): the word without its one-byte characters, the reading made a stored
// one, the part of speech of the code after it.
UserDicRecord recordOfOrgLine(const std::string& line);

} // namespace userdic

#endif
