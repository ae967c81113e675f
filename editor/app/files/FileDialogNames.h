#ifndef EDITOR_APP_FILES_FILEDIALOGNAMES_H
#define EDITOR_APP_FILES_FILEDIALOGNAMES_H

#include <string>

// The names the file dialogs show and give back, without the dialog.

// The longest name the dialog's extension rule makes, in characters.
constexpr std::size_t kMaxDialogNameLength = 259;

// The initial name as the dialog shows it: without its extension (from the
// first dot after the last backslash on).
std::u16string dialogInitialName(const std::u16string& name);

// The chosen name with the extension of the selected filter's pattern list
// appended when the name (the part after the last backslash) has none: the
// first pattern's extension only ("*.html;*.htm" gives ".html"), and
// nothing for a pattern that names no one extension ("*.*", "*"), nor when
// the name would exceed kMaxDialogNameLength.
std::u16string nameWithFilterExtension(const std::u16string& chosen, const std::u16string& patterns);

// The pattern list of the filter at `position` (counted from 1, as the
// dialog counts) of a filter list; empty when there is none.
std::u16string selectedFilterPatterns(const std::u16string& filterList, int position);

#endif
