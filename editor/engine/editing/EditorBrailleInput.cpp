/*
 * Turns key chords and typed bytes into braille on the braille layer. The input type setting, read
 * anew at each event, picks the route: six-key layouts gather a chord between key-down and key-up
 * and pass the finished cell to the base editor, while the kana type sends bytes through the
 * reading automaton into the caret's text node. That second route does the whole editing frame
 * itself, from undo and source mark to translation, layout and repaint.
 */
#include "editor/engine/editing/Editor.h"

#include "editor/engine/translation/BrailleAutomaton.h"
#include "editor/engine/editing/Document.h"
#include "editor/braille/BrailleCodes.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/Mp.h"
#include "editor/model/common/ShiftJisUtil.h"

#include "kbl/base/Buffer.h"
#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

namespace {

// The input type that types kana, letters, digits and symbols; every other
// one is a six-key layout (15 one without keys).
const int kKanaInput = 14;

} // namespace

BrailleEditor::BrailleEditor(Document* owner) : Editor(owner) { sixKey.clear(); }

BrailleEditor::~BrailleEditor() = default;

bool BrailleEditor::keyDown(unsigned key) {
    const int type = owner_->settings().tenjiInputType;
    if (type == kKanaInput)
        return true;
    sixKey.setLayout(type);
    sixKey.keyDown(key);
    return true;
}

bool BrailleEditor::keyUp(unsigned key) {
    const int type = owner_->settings().tenjiInputType;
    if (type == kKanaInput)
        return false;
    // The layout is taken on key-down only: the keys of a chord are released
    // under the layout they were pressed in.
    if (!sixKey.keyUp(key))
        return false;
    // The dots are read before clear() empties the chord for the next one.
    const char cell = dotsToNabcc(sixKey.chordDots);
    sixKey.clear();
    // The base version is called by name because this class's own inputChar swallows printable
    // bytes under a six-key layout, and the cell would be lost.
    return Editor::inputChar(static_cast<unsigned char>(cell));
}

bool BrailleEditor::inputChar(unsigned char c) {
    if (owner_->isReadOnly())
        return false;
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x21) {
        // Backspace, Enter and the blank cell work whatever the input type.
        if (byte == 8 || byte == 13 || byte == 0x20)
            return Editor::inputChar(byte);
        // Other control bytes are reported as handled but type nothing.
        return true;
    }
    if (owner_->settings().tenjiInputType != kKanaInput)
        return true; // six-key layouts type through the keys only
    // Half-width katakana are single bytes in this range and are widened first, so the automaton
    // gets the full-width form: 0xB1 becomes 0x83 0x41.
    if (byte >= 0xA1 && byte <= 0xDF) {
        const char half[2] = {static_cast<char>(byte), 0};
        KBL::Buffer full(4);
        unsigned n = halfKanaToKatakana(half, &full);
        inputBraille(reinterpret_cast<const char*>(full.block), n);
    } else {
        const char one = static_cast<char>(byte);
        inputBraille(&one, 1);
    }
    return true;
}

unsigned BrailleEditor::readAsKana(int rule, KBL::TString<char>& text, unsigned offset, const char* bytes,
                                   unsigned length) {
    BrailleKanaReader reader;
    if (!reader.typeIntoBraille(rule, text, offset, bytes, length))
        errorBeep();
    return offset;
}

void BrailleEditor::inputBraille(const char* bytes, unsigned length) {
    if (!isSelectionEditable(true)) {
        errorBeep();
        return;
    }
    if (owner_->isReadOnly())
        return;
    DocumentModel& m = *documentModel();
    // The selected text goes first, and the position is read only afterwards, since the deletion
    // moves the caret.
    if (m.endMp(layer()).ptype != PT_NONE)
        deleteSelectedText();
    Mp first, last;
    m.getOrderedSelection(layer(), &first, &last);
    KBL::Element* para = first.para;
    const int kind = first.ptype;
    if (!first.bp || !first.bp->node)
        return;
    beginParaUndo(kind, para, para);
    KBL::Node* node = first.bp->node;
    // The automaton works on a copy; the node changes only when the result is written back inside
    // the undo transaction. After a refused character, what was typed before it is still stored.
    KBL::TString<char> text(node->getNodeValue());
    unsigned offset = first.bp->offset;
    offset = readAsKana(ruleOf(para), text, offset, bytes, length);
    node->setNodeValue(text);
    // The caret is rebuilt from the returned offset, as one typed byte can add several cells or
    // none.
    KBL::BufferPointer at(node, offset);
    Mp caret(kind, &at, para, first.page_num, first.page_line_num);
    m.setCaret(layer(), caret);
    setSourceAttrAt(node);
    owner_->setModified(true);
    autoTranslateParagraph(para);
    syncSelections();
    // A body paragraph can shift what follows it, so layout restarts there; a header or footer
    // change lays out every layer.
    if (kind == PT_NORMAL)
        reformatFromParagraph(para);
    else if (kind == PT_HEADER || kind == PT_FOOTER)
        formatAllLayers();
    notifySelectionAndRefresh();
    endParaUndo(kind, para, para);
}
