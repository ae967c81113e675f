/*
 * Finds and replaces text in one layer, paragraph by paragraph. A search turns its start into a
 * paragraph and a byte offset, copies the layer text into a string, looks for the needle in the
 * part that counts and turns the hit back into two positions, which become the selection.
 * Replacing types over that selection through the editor, so the text has to be read again
 * afterwards. The target editor, its model and its layer are set together when an editor becomes
 * active and forgotten together when its document closes.
 */
#include "editor/engine/editing/SearchController.h"

#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/editing/EditorServices.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/Mp.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

#include <memory>

namespace {

// The gap from 0xA0 to 0xDF holds the half-width katakana, which are single bytes in Shift_JIS and
// so move a search on by one.
bool isLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Only a-z fold: the C runtime's table would follow whatever locale the
// process runs in.
struct UpperTable {
    unsigned char map[256];
    UpperTable() {
        for (int i = 0; i < 256; ++i)
            map[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
    }
};

const UpperTable kUpper;

// The bytes of s with single-byte characters folded; both bytes of a
// double-byte character stay as they are.
std::string folded(const char* s, unsigned n) {
    std::string out(s, n);
    for (unsigned i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (isLeadByte(c)) {
            // Together with the loop's own step this passes over the trail byte, which may have
            // the value of a letter: in 0x83 0x61 the 0x61 must not become 0x41.
            ++i;
            continue;
        }
        out[i] = static_cast<char>(kUpper.map[c]);
    }
    return out;
}

// Starting offsets are character starts: a lead byte moves on by two.
template <class Equal> unsigned search(const char* needle, unsigned nl, const char* text, unsigned tl, Equal eq) {
    if (nl > tl)
        return 0;
    // The bound keeps text[at + k] inside the text for every k below nl. An empty needle matches
    // at once and gives 1, even in empty text, which is why searchStart and replaceAll turn it
    // away first.
    for (unsigned at = 0; at + nl <= tl;) {
        unsigned k = 0;
        while (k < nl && eq(static_cast<unsigned char>(needle[k]), text, at, k))
            ++k;
        if (k == nl)
            return at + 1;
        // Looking for 0x41 in 0x83 0x41 0x41, the first 0x41 is a trail byte and is stepped over,
        // so the result is 3 and not 2.
        at += isLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    }
    return 0;
}

unsigned findIn(const KBL::TSubString<char>& needle, const KBL::TSubString<char>& text, bool matchCase) {
    return matchCase ? findSubstring(needle, text) : findSubstringIgnoreCase(needle, text);
}

std::string layerTextOf(DocumentModel& m, KBL::Element* para, int layer) {
    KBL::TString<char> t;
    getNodeText(m.layerElement(para, layer), &t);
    return std::string(t.data(), t.length());
}

// The paragraph a search starts in, with the start's offset into the
// paragraph's layer text; null when there is nothing to search.
KBL::Element* searchStart(DocumentModel* m, int layer, const KBL::BufferPointer& start,
                          const KBL::TSubString<char>& needle, unsigned* offset) {
    if (!m || !start.node || needle.length() == 0)
        return nullptr;
    KBL::Element* para = m->enclosingPara(start.node);
    if (para)
        *offset = layerOffsetOf(m->layerElement(para, layer), start);
    return para;
}

KBL::TString<char> view(const std::string& s) { return KBL::TString<char>(s.data(), static_cast<unsigned>(s.size())); }

// The match's two ends in the paragraph's layer element.
bool matchPositions(DocumentModel& m, KBL::Element* para, int layer, unsigned offset, unsigned length, Mp* first,
                    Mp* end) {
    KBL::Element* le = m.layerElement(para, layer);
    // Both ends are looked up before either output is written, so on failure first and end keep
    // what they held.
    std::unique_ptr<KBL::BufferPointer> a(bufferPointerAt(le, offset)), b(bufferPointerAt(le, offset + length));
    if (!a || !b)
        return false;
    first->set(PT_NORMAL, a.get(), para, 0, 0);
    end->set(PT_NORMAL, b.get(), para, 0, 0);
    return true;
}

// The last of the non-overlapping matches found from the left; 0 when none.
unsigned lastMatch(const KBL::TSubString<char>& needle, const std::string& text, bool matchCase) {
    unsigned found = 0, from = 0;
    // The scan runs from the left because only from there is it known which bytes start a
    // character. With AA in AAAAA the hits are 1 and 3; from is then 4, the loop stops and 3 is
    // returned, although a match also begins at 4.
    while (from + needle.length() <= text.size()) {
        std::string rest = text.substr(from);
        unsigned at = findIn(needle, view(rest), matchCase);
        if (!at)
            break;
        // at is 1-based within rest, so the sum is 1-based within text; the next line goes back to
        // a 0-based offset behind the match.
        found = from + at;
        from = found - 1 + needle.length();
        // An empty needle would leave from where it is and the loop would never end.
        if (needle.length() == 0)
            break;
    }
    return found;
}

void selectMatch(Editor& e, const Mp& first, const Mp& end) {
    e.documentModel()->setSelection(e.layer(), first, end);
    e.syncSelections();
    e.notifySelectionAndRefresh();
}

} // namespace

unsigned char foldAsciiUpper(unsigned char c) { return kUpper.map[c]; }

unsigned findSubstring(const KBL::TSubString<char>& needle, const KBL::TSubString<char>& text) {
    return search(needle.data(), needle.length(), text.data(), text.length(),
                  [&](unsigned char n, const char* t, unsigned at, unsigned k) {
                      return static_cast<unsigned char>(t[at + k]) == n;
                  });
}

unsigned findSubstringIgnoreCase(const KBL::TSubString<char>& needle, const KBL::TSubString<char>& text) {
    // The needle is folded once here, while the text is folded byte by byte as it is compared and
    // needs no folded copy.
    const std::string upper = folded(needle.data(), needle.length());
    // Each comparison starts on a character, so whether a text byte is a
    // trail byte is known from the bytes compared before it.
    bool trail = false;
    return search(upper.data(), needle.length(), text.data(), text.length(),
                  [&](unsigned char n, const char* t, unsigned at, unsigned k) {
                      // The flag is carried from one call to the next. This works because search
                      // asks for k from 0 upwards without gaps and begins each new attempt at 0
                      // again.
                      if (k == 0)
                          trail = false;
                      unsigned char c = static_cast<unsigned char>(t[at + k]);
                      bool raw = trail || isLeadByte(c);
                      // A trail byte may itself lie in the lead range; in 0x83 0x83 the second
                      // byte closes the character and must not open another.
                      trail = !trail && isLeadByte(c);
                      return (raw ? c : kUpper.map[c]) == n;
                  });
}

void SearchController::setActiveEditWin(Editor* editor) {
    // A null editor leaves the last target in place, so the dialogs can go on working on it.
    if (!editor || editor == target)
        return;
    target = editor;
    targetModel = editor->documentModel();
    targetLayer_ = editor->layer();
}

void SearchController::documentClosed(const Document* document) {
    // The target is dereferenced here, so this has to be called while its editor still exists.
    // Closing another document changes nothing.
    if (target && target->owner() == document) {
        target = nullptr;
        targetModel = nullptr;
        targetLayer_ = 0;
    }
}

bool SearchController::findForward(int layer, const KBL::BufferPointer& start, const KBL::TSubString<char>& needle,
                                   bool matchCase, Mp* first, Mp* end) {
    unsigned from = 0;
    KBL::Element* para = searchStart(targetModel, layer, start, needle, &from);
    if (!para)
        return false;
    DocumentModel& m = *targetModel;
    for (; para; para = m.nextPara(para), from = 0) {
        std::string text = layerTextOf(m, para, layer);
        // substr throws when its start lies beyond the end. The continue still runs the loop's
        // step, which goes to the next paragraph and sets from back to 0.
        if (from > text.size())
            continue;
        std::string rest = text.substr(from);
        if (unsigned at = findIn(needle, view(rest), matchCase))
            return matchPositions(m, para, layer, from + at - 1, needle.length(), first, end);
    }
    return false;
}

bool SearchController::findBackward(int layer, const KBL::BufferPointer& start, const KBL::TSubString<char>& needle,
                                    bool matchCase, Mp* first, Mp* end) {
    unsigned before = 0;
    KBL::Element* para = searchStart(targetModel, layer, start, needle, &before);
    if (!para)
        return false;
    DocumentModel& m = *targetModel;
    std::string text = layerTextOf(m, para, layer);
    // Cutting the text at the start lets through only matches that end there or earlier. This
    // applies to the first paragraph alone; the ones before it are read whole.
    text = text.substr(0, before < text.size() ? before : text.size());
    for (;;) {
        if (unsigned at = lastMatch(needle, text, matchCase))
            return matchPositions(m, para, layer, at - 1, needle.length(), first, end);
        para = m.prevPara(para);
        if (!para)
            return false;
        text = layerTextOf(m, para, layer);
    }
}

bool SearchController::findNext(const KBL::TSubString<char>& needle, bool matchCase, bool up) {
    if (!target)
        return false;
    DocumentModel& m = *targetModel;
    // Braille cells have no case of their own: the braille layer always
    // searches with letters folded.
    if (targetLayer_ == 2)
        matchCase = false;
    Mp first, last;
    m.getOrderedSelection(targetLayer_, &first, &last);
    // A search starts in the body only.
    if (first.ptype != PT_NORMAL) {
        target->errorBeep();
        return false;
    }
    // Going down starts at the selection's end and going up at its beginning, so the match
    // selected by the previous search is not found again. When the second end is unset, first
    // serves both directions.
    const Mp& start = last.ptype == PT_NONE ? first : (up ? first : last);
    if (!start.bp || !start.bp->node || !start.bp->node->getParentNode()) {
        target->errorBeep();
        return false;
    }
    Mp a, b;
    bool found = up ? findBackward(targetLayer_, *start.bp, needle, matchCase, &a, &b)
                    : findForward(targetLayer_, *start.bp, needle, matchCase, &a, &b);
    if (!found) {
        target->errorBeep();
        return false;
    }
    selectMatch(*target, a, b);
    return true;
}

bool SearchController::replaceText(const KBL::TSubString<char>& replacement) {
    return target && target->insertTextUnlessReadOnly(replacement);
}

int SearchController::replaceAllInTarget(const KBL::TSubString<char>& needle, const KBL::TSubString<char>& replacement,
                                         bool matchCase) {
    return target ? replaceAll(targetLayer_, needle, replacement, matchCase) : 0;
}

int SearchController::replaceAll(int layer, const KBL::TSubString<char>& needle, const KBL::TSubString<char>& replacement,
                                 bool matchCase) {
    if (!target || needle.length() == 0)
        return 0;
    // The editor for the layer asked for may be a different one from the target, though it belongs
    // to the same document.
    Editor* e = target->owner()->editor(layer);
    if (!e)
        return 0;
    if (layer == 2)
        matchCase = false;
    DocumentModel& m = *targetModel;
    EditUndo* undo = e->undoHistory();
    // This mark and the one after the loop enclose all the replacements, so that they can be
    // undone as one group. The closing mark is set even when a replacement was refused.
    if (undo)
        undo->addMark();
    int count = 0;
    bool refused = false;
    for (KBL::Element* para = m.firstPara(); para && !refused; para = m.nextPara(para)) {
        // The search resumes behind what went in, so a replacement that
        // holds the needle is not searched again.
        unsigned from = 0;
        for (;;) {
            // Read anew on each round, since the last replacement changed the paragraph.
            std::string text = layerTextOf(m, para, layer);
            if (from > text.size())
                break;
            std::string rest = text.substr(from);
            unsigned at = findIn(needle, view(rest), matchCase);
            if (!at)
                break;
            Mp a, b;
            if (!matchPositions(m, para, layer, from + at - 1, needle.length(), &a, &b)) {
                refused = true;
                break;
            }
            selectMatch(*e, a, b);
            if (!e->insertTextUnlessReadOnly(replacement)) {
                // Ends both loops. Replacements made before the refusal stay in the text and are
                // counted.
                refused = true;
                break;
            }
            ++count;
            // With needle ab, replacement abc and text xab, at is 2 and from becomes 4, just
            // behind the new xabc.
            from += at - 1 + replacement.length();
        }
    }
    if (undo)
        undo->addMark();
    if (count == 0)
        e->errorBeep();
    return count;
}
