/*
 * Translates between a layer window, which speaks of pages, slots and columns, and the editing
 * engine, which speaks of text positions. Queries go to the layer's formatter, while input and
 * cursor changes go to its editor; both are looked up again on every call and may be absent.
 * Without them queries give zero, false or empty results and input is dropped. Places count pages
 * from 1 and slots from 0, whereas the formatter counts a page's lines from 1, so slots are
 * shifted by one on the way in and out.
 */
#include "editor/app/layerview/EditorLayer.h"

#include "editor/engine/editing/Document.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/model/layout/Line.h"
#include "editor/model/layout/Page.h"
#include "kbl/base/TString.h"

// The document is kept by reference, the settings as a copy: later changes to the caller's
// settings do not show here.
EditorLayer::EditorLayer(Document& document, int layer, const Settings& settings)
    : doc(document), layerIndex(layer), shown(settings) {}

Editor* EditorLayer::editor() const { return doc.editor(layerIndex); }

Formatter* EditorLayer::formatter() const {
    Editor* e = editor();
    return e ? e->layout() : nullptr;
}

int EditorLayer::columnsPerLine() const {
    const Formatter* f = formatter();
    return f ? f->columnsPerLine() : 0;
}

int EditorLayer::linesPerPage() const {
    const Formatter* f = formatter();
    return f ? f->linesPerPage() : 0;
}

int EditorLayer::pageCount() const {
    const Formatter* f = formatter();
    return f ? static_cast<int>(f->pages.size()) : 0;
}

bool EditorLayer::hasSelection() const {
    const Formatter* f = formatter();
    return f && f->hasSelection();
}

EditWinLayer::Place EditorLayer::cursorPlace(bool selectionEnd) const {
    Place at;
    const Formatter* f = formatter();
    LayoutPlace p;
    // The position keeps its page and slot: no walk over the pages.
    if (!f || !f->selectionPlace(selectionEnd, &p) || p.page < 1)
        return at;
    at.page = p.page;
    at.slot = p.pageLine >= 1 ? p.pageLine - 1 : 0;
    at.column = p.column;
    return at;
}

bool EditorLayer::cursorOnDoubleByte() const {
    const Formatter* f = formatter();
    if (!f || f->sel_beg.ptype == PT_NONE || !f->sel_beg.textPosition())
        return false;
    const Line* l = f->sel_beg.line();
    if (!l)
        return false;
    KBL::TString<char> text;
    l->unitText(text);
    // An offset outside the text, such as a cursor after the last byte, has no character to test.
    const int at = f->sel_beg.offset_from_line_top;
    if (at < 0 || at >= static_cast<int>(text.length()))
        return false;
    const unsigned char c = static_cast<unsigned char>(text.data()[at]);
    // These are the lead byte ranges of Shift-JIS: 0x82 begins a two-byte character, while the
    // half-width katakana 0xB1 stands alone.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::vector<bool> EditorLayer::occupiedSlots(int pageIndex) const {
    const Formatter* f = formatter();
    const Page* pg = f ? f->page(pageIndex) : nullptr;
    std::vector<bool> out;
    if (!pg)
        return out;
    const int n = f->linesPerPage();
    out.reserve(static_cast<size_t>(n));
    // Line s lands in element s - 1, so the result is indexed by slot. It is empty when the page
    // does not exist.
    for (int s = 1; s <= n; ++s)
        out.push_back(pg->lineInSlot(s) != nullptr);
    return out;
}

std::string EditorLayer::slotText(int pageIndex, int slot) const {
    const Formatter* f = formatter();
    const Page* pg = f ? f->page(pageIndex) : nullptr;
    const Line* l = pg ? pg->lineInSlot(slot + 1) : nullptr;
    if (!l)
        return std::string();
    KBL::TString<char> text;
    l->textImage(text, 0);
    return std::string(text.data(), text.length());
}

void EditorLayer::setCursorAt(const Place& at) {
    const Formatter* f = formatter();
    Mp p;
    // When the place has no text position, the cursor stays where it was.
    if (f && editor() && f->positionAtColumn(at.page, at.slot + 1, at.column, &p))
        editor()->setCursor(p);
}

void EditorLayer::selectBetween(const Place& anchor, const Place& at) {
    const Formatter* f = formatter();
    Mp a, b;
    // Both ends are resolved before anything changes, so one bad end leaves the old selection
    // whole.
    if (!f || !editor() || !f->positionAtColumn(anchor.page, anchor.slot + 1, anchor.column, &a) ||
        !f->positionAtColumn(at.page, at.slot + 1, at.column, &b))
        return;
    // A plain click arrives with two equal places and must set the cursor, not an empty selection.
    if (a.equals(b))
        editor()->setCursor(b);
    else
        editor()->setSelection(a, b);
}

void EditorLayer::keyDown(unsigned key) {
    if (Editor* e = editor())
        e->keyDown(key);
}

void EditorLayer::keyUp(unsigned key) {
    if (Editor* e = editor())
        e->keyUp(key);
}

void EditorLayer::inputChar(unsigned char byte) {
    if (Editor* e = editor())
        e->inputChar(byte);
}

bool EditorLayer::imeResult(const std::string& bytes) {
    Editor* e = editor();
    if (!e)
        return false;
    // An empty result inserts nothing but still counts as handled; false means only that there is
    // no editor.
    if (!bytes.empty())
        e->insertTextUnlessReadOnly(KBL::TString<char>(bytes.data(), static_cast<unsigned>(bytes.size())));
    return true;
}

int EditorLayer::command(int id) { return dispatch ? dispatch(id) : 0; }
