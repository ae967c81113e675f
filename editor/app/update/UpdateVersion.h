#ifndef EDITOR_APP_UPDATE_UPDATEVERSION_H
#define EDITOR_APP_UPDATE_UPDATEVERSION_H

#include <cstdint>

// Dotted version texts such as "6.1.0" or "6.1.0b1" as numbers that order
// as the maker numbers its releases. A part "N", "NaM" is worth
// (N * 100 + L) * 100 + M, L being the letter's place in the alphabet and 99
// without a letter, so that 1a and 1b2 rank below a plain 1.
struct VersionRecord {
    bool valid;
    std::uint32_t parts[3]; // first, second, third part
};

// The value of the part that starts at *cursor, ending at the next "." or at
// `end`; *cursor is left behind the "." (or at `end`). A character that is
// neither digit, letter nor "." clears record->valid and ends the part,
// *cursor then standing behind that character. Values saturate instead of
// wrapping, so that an absurdly long number still ranks high.
std::uint32_t parseVersionPart(const char** cursor, const char* end, VersionRecord* record);

// Sets the valid flag and reads up to three parts, stopping after a part
// that cleared the flag. Parts the text does not supply are 0.
void parseVersionText(VersionRecord* record, const char* text);

// Negative when a is older, positive when newer, 0 when equal: the first
// pair of parts that differ decides. The valid flag is not consulted.
std::int32_t compareVersionRecords(const VersionRecord& a, const VersionRecord& b);

#endif
