#ifndef LEGACY_BRFILES_ENGLISHRULES_H
#define LEGACY_BRFILES_ENGLISHRULES_H

// The rule table of grade 2 English back-translation: braille ASCII keys,
// their upper-case English text and the condition under which a key is
// read as that text where it stands.

#include "legacy/brfiles/KanaTables.h"

#include <cstdint>
#include <string>
#include <vector>

namespace legacy {

struct EnglishRule {
    char key[6];   // braille ASCII, NUL-padded
    char text[111];
    std::int32_t condition;
};

// Sorted by key in descending byte order (the viewer's copy has one record
// placed by hand), ending with a record whose first byte is ESC.
const std::vector<EnglishRule>& englishRuleTable(TableVariant variant = TableVariant::Converter);

// Whether a key of keyLength bytes at position at of text meets the
// condition there.
bool englishConditionHolds(int condition, const std::string& text, size_t at, size_t keyLength);

} // namespace legacy

#endif
