#ifndef EDITOR_ENGINE_EDITING_SEARCHCONTROLLER_H
#define EDITOR_ENGINE_EDITING_SEARCHCONTROLLER_H

#include "kbl/base/TString.h"

#include <string>

class Document;
class DocumentModel;
class Editor;
class Mp;

namespace KBL {
class BufferPointer;
}

// Byte searches in Shift_JIS text: the 1-based position of the first match,
// 0 when there is none. A match starts only where a character starts, so a
// match never begins on the second byte of a double-byte character.
unsigned findSubstring(const KBL::TSubString<char>& needle, const KBL::TSubString<char>& text);
// The same with the ASCII letters a-z folded to A-Z (by the editor's own
// table: other single bytes and double-byte characters, full-width letters
// among them, compare as they are).
unsigned findSubstringIgnoreCase(const KBL::TSubString<char>& needle, const KBL::TSubString<char>& text);
// The ASCII upper case of a single-byte character.
unsigned char foldAsciiUpper(unsigned char c);

// Find and replace in the layer of the editor that last had the focus. One
// serves the whole application; the find and replace dialogs keep their
// texts here. A search looks at each paragraph's layer text as one string,
// does not wrap around the document's end or start, and beeps when it finds
// nothing; a replacement is typed like an input-method string, so it is
// translated, laid out and recorded for undo.
//
// The controller holds no editor beyond its document's life: a closing
// document tells it (documentClosed), and it forgets the target then.
class SearchController {
public:
    SearchController() = default;
    ~SearchController() = default;
    SearchController(const SearchController&) = delete;
    SearchController& operator=(const SearchController&) = delete;

    // The layer window of editor became the active one.
    void setActiveEditWin(Editor* editor);
    void documentClosed(const Document* document);
    Editor* targetEditor() const { return target; }
    int targetLayer() const { return targetLayer_; }

    // The search dialog's find button: selects the next match after the
    // selection (before it when up); false, after a beep, when none.
    bool findNext(const KBL::TSubString<char>& needle, bool matchCase, bool up);
    bool findNextForReplace(const KBL::TSubString<char>& needle, bool matchCase, bool up) {
        return findNext(needle, matchCase, up);
    }
    // Replaces whatever is selected in the target now.
    bool replaceText(const KBL::TSubString<char>& replacement);
    int replaceAllInTarget(const KBL::TSubString<char>& needle, const KBL::TSubString<char>& replacement,
                           bool matchCase);
    // Replaces every match in the body of the target's document in the
    // layer; the number of replacements.
    int replaceAll(int layer, const KBL::TSubString<char>& needle, const KBL::TSubString<char>& replacement,
                   bool matchCase);

    // The first match at or after start (forward) or the last one wholly
    // before it (backward) in the layer, as two body positions.
    bool findForward(int layer, const KBL::BufferPointer& start, const KBL::TSubString<char>& needle,
                     bool matchCase, Mp* first, Mp* end);
    bool findBackward(int layer, const KBL::BufferPointer& start, const KBL::TSubString<char>& needle,
                      bool matchCase, Mp* first, Mp* end);

    // The texts the dialogs show when they open again.
    std::string replaceSearchText, replaceReplacementText;
    std::string brailleReplaceSearchText, brailleReplaceReplacementText;
    std::string searchText, brailleSearchText;

private:
    Editor* target = nullptr;
    DocumentModel* targetModel = nullptr;
    int targetLayer_ = 0;
};

#endif
