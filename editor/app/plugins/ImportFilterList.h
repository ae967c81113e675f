#ifndef EDITOR_APP_PLUGINS_IMPORTFILTERLIST_H
#define EDITOR_APP_PLUGINS_IMPORTFILTERLIST_H

#include <cstddef>
#include <string>

// Filter lists in the form of the platform's file dialogs: UTF-16 strings,
// each with its terminator, in pairs (description, pattern list), the whole
// list ended by one more terminator. A pattern list is one or more patterns
// "*.ext" separated by ';'. Here a list is held in a std::u16string that
// carries all its terminators; the empty list is one terminator.

// Units including both terminators; an empty list is 1.
std::size_t filterListLength(const std::u16string& list);
// The number of strings plus one.
std::size_t filterListStringCount(const std::u16string& list);
// The number of (description, pattern) pairs.
std::size_t filterListPairCount(const std::u16string& list);
// The list of the first followed by the second.
std::u16string concatFilterLists(const std::u16string& first, const std::u16string& second);

// Copies a list given by a pointer from outside (a plug-in), reading at
// most `maxUnits` units: a list that ends without its final terminator
// within them keeps its whole pairs only, and a description without its
// pattern is dropped. A null pointer gives the empty list.
std::u16string copyFilterList(const char16_t* list, std::size_t maxUnits);

// The index of the first pair whose pattern list's first or second pattern
// has the extension `extension` (without the dot), compared without regard
// to ASCII case over the whole extension; -1 when none has.
int findFilterByExtension(const std::u16string& list, const std::u16string& extension);

// The pattern list of pair `index` (from 0); empty when there is no such pair.
std::u16string filterPatternAt(const std::u16string& list, std::size_t index);

#endif
