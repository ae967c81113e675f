/*
 * Takes half-width spaces, full-width spaces, tabs and paragraph breaks out of the text layer,
 * over the selection or the whole document. The string functions share one filter that steps
 * through Shift_JIS by whole characters, and each reports whether it removed anything, so
 * unchanged text nodes cause no edit. The editor method walks the paragraphs once, cleaning
 * characters first and then deciding whether the paragraph is joined or dropped. Each change has
 * its own undo transaction between two marks, while layout and automatic translation wait until
 * the walk is over.
 */
#include "editor/engine/editing/EditorInternals.h"

using namespace editor_internals;

// Removing blanks and line breaks from a selection or the whole document.

namespace {

// Rewrites s keeping the bytes keep() accepts; characters are whole
// (a lead byte with its trail byte).
template <class Keep> bool filterChars(KBL::TString<char>* s, Keep keep) {
    KBL::TString<char> out;
    const unsigned char* d = reinterpret_cast<const unsigned char*>(s->data());
    unsigned n = s->length();
    bool removed = false;
    for (unsigned i = 0; i < n;) {
        // A lead byte that ends the string has no trail byte and counts as one byte, so a width of
        // 2 guarantees that d[i + 1] can be read.
        unsigned w = isLead(d[i]) && i + 1 < n ? 2 : 1;
        if (keep(d, n, i, w))
            out.append(s->data() + i, w);
        else
            removed = true;
        i += w;
    }
    if (removed)
        s->assign(view(out));
    return removed;
}

// Whether the character before (after) the run of blanks at i is double-byte.
bool wideBefore(const unsigned char* d, unsigned i) {
    while (i > 0 && d[i - 1] == ' ')
        --i;
    return i >= 2 && isLead(d[i - 2]);
}

// The end of the string counts as wide, so a trailing run of blanks goes too.
bool wideOrEndAfter(const unsigned char* d, unsigned n, unsigned i) {
    while (i < n && d[i] == ' ')
        ++i;
    return i >= n || isLead(d[i]);
}

} // namespace

bool removeHalfWidthSpaces(KBL::TString<char>* s) {
    return filterChars(s, [](const unsigned char* d, unsigned, unsigned i, unsigned w) { return w == 2 || d[i] != ' '; });
}

// Every blank of a run gets the same answer, because both tests skip to the run's edges in the
// unmodified input. A run is dropped when either neighbour is double-byte or nothing follows it;
// "a  b" keeps both its blanks.
bool removeSpacesAroundWideChars(KBL::TString<char>* s) {
    return filterChars(s, [](const unsigned char* d, unsigned n, unsigned i, unsigned w) {
        if (w == 2 || d[i] != ' ')
            return true;
        return !(wideBefore(d, i) || wideOrEndAfter(d, n, i));
    });
}

bool removeFullWidthSpaces(KBL::TString<char>* s) {
    return filterChars(s, [](const unsigned char* d, unsigned, unsigned i, unsigned w) {
        // 0x81 0x40 is the Shift_JIS full-width space.
        return !(w == 2 && d[i] == 0x81 && d[i + 1] == 0x40);
    });
}

bool removeTabs(KBL::TString<char>* s) {
    return filterChars(s, [](const unsigned char* d, unsigned, unsigned i, unsigned w) { return w == 2 || d[i] != '\t'; });
}

void Editor::removeBlanksAndBreaks(bool wholeDocument, bool removeChars, bool removeLineBreaks, bool halfWidth,
                                   bool fullWidth, bool tabs, bool keepBlanks, int lineOption) {
    DocumentModel& m = *documentModel();
    KBL::Element *first, *last;
    if (wholeDocument) {
        first = m.firstPara();
        last = m.lastPara();
    } else {
        Mp f, l;
        m.getOrderedSelection(0, &f, &l);
        if (f.ptype == PT_NONE || f.ptype == PT_FOLD || !f.para) {
            errorBeep();
            return;
        }
        // Lines of a header or footer are never joined or dropped; only their characters are
        // cleaned.
        if (f.ptype == PT_HEADER || f.ptype == PT_FOOTER || l.ptype == PT_HEADER || l.ptype == PT_FOOTER)
            removeLineBreaks = false;
        first = f.para;
        last = l.ptype != PT_NONE && l.para ? l.para : f.para;
    }
    if (!first)
        return;
    EditUndo* undo = undoHistory();
    if (undo) {
        undo->addMark();
        undo->beginSelection(0);
    }
    m.moveCaretsToPara(m.firstPara());
    if (undo)
        undo->endSelection(0);
    // Every change is its own transaction; the layout runs once at the end
    // instead of after each of them, which made the run grow with the
    // number of changes times the document size.
    KBL::Element* carry = nullptr;
    // The successor is fetched before the paragraph is worked on, since p may be deleted at the
    // end of the pass.
    for (KBL::Element* p = first; p;) {
        bool atLast = p == last;
        KBL::Element* next = atLast ? nullptr : m.nextPara(p);
        KBL::Element* k = m.textLayerElement(p);
        if (removeChars && k) {
            std::vector<KBL::Node*> texts;
            textNodesUnder(k, &texts);
            for (KBL::Node* t : texts) {
                KBL::TString<char> copy(t->getNodeValue());
                bool changed = false;
                // This runs before the full-width pass, and the order shows with keepBlanks: in
                // "a", half-width space, full-width space, "b" the half-width one goes because a
                // double-byte character follows it, and the next pass then leaves "ab".
                if (halfWidth)
                    changed = (keepBlanks ? removeSpacesAroundWideChars(&copy) : removeHalfWidthSpaces(&copy)) || changed;
                if (fullWidth)
                    changed = removeFullWidthSpaces(&copy) || changed;
                if (tabs)
                    changed = removeTabs(&copy) || changed;
                if (!changed)
                    continue;
                if (undo)
                    undo->beginParaEdit(0, PT_NORMAL, p, p);
                t->setNodeValue(copy);
                m.moveCaretsToPara(m.firstPara());
                if (undo)
                    undo->endParaEdit(0, PT_NORMAL, p, p);
            }
        }
        bool drop = false;
        if (removeLineBreaks && k) {
            // Measured after the character removal, so a paragraph whose blanks were all just
            // taken out counts as empty here.
            unsigned n = nodeTextLength(k);
            // Option 0 appends each later paragraph's text to the first and then drops the
            // paragraph: "AB", "C", "D" become "ABCD". The append and the removal are separate
            // undo edits.
            if (lineOption == 0) {
                if (p != first) {
                    if (undo)
                        undo->beginParaEdit(0, PT_NORMAL, first, first);
                    KBL::TString<char> text;
                    getNodeText(k, &text);
                    std::vector<KBL::Node*> texts;
                    textNodesUnder(m.textLayerElement(first), &texts);
                    if (!texts.empty()) {
                        KBL::TString<char> joined(texts.back()->getNodeValue());
                        joined.append(view(text));
                        texts.back()->setNodeValue(joined);
                    } else if (KBL::Element* fk = m.textLayerElement(first)) {
                        fk->appendChild(m.dom()->createTextNode(&text));
                    }
                    m.moveCaretsToPara(m.firstPara());
                    if (undo)
                        undo->endParaEdit(0, PT_NORMAL, first, first);
                    drop = true;
                }
            } else if (lineOption == 1) {
                drop = n == 0;
            } else if (lineOption == 2) {
                // Option 2 shrinks each run of empty paragraphs to its first one; carry is set
                // while inside such a run, and a paragraph with text ends it. Text, empty, empty,
                // empty, text becomes text, empty, text.
                if (n == 0) {
                    if (!carry)
                        carry = p;
                    else
                        drop = true;
                } else {
                    carry = nullptr;
                }
            }
        }
        // Asked anew on each pass because earlier removals change the answer; the last remaining
        // paragraph stays even when it is empty.
        bool only = m.firstPara() == p && m.lastPara() == p;
        if (drop && !only && p->getParentNode()) {
            if (undo)
                undo->beginParaEdit(0, PT_NORMAL, p, p);
            // The carets must leave p before it is deleted, and the first paragraph serves unless
            // p is that one itself.
            KBL::Element* keep = p == m.firstPara() ? m.nextPara(p) : m.firstPara();
            m.moveCaretsToPara(keep);
            p->getParentNode()->removeChild(p);
            delete p;
            // The edit closes with no paragraphs because p no longer exists.
            if (undo)
                undo->endParaEdit(0, PT_NORMAL, nullptr, nullptr);
        }
        p = next;
    }
    m.moveCaretsToPara(m.firstPara());
    m.formatAllLayers();
    if (owner_->settings().autoTrans)
        owner_->editor(0)->translateDocument(true);
    if (undo)
        undo->addMark();
}
