/*
 * Carries text between a layer's selection and the system clipboard. Copying flattens the
 * selection to bytes, with CR LF between paragraphs, and writes the same bytes as plain text and
 * under the layer's own format. Pasting reads the one format the editor accepts and replays it as
 * insertText and splitParagraph calls inside a paragraph undo. The layer editors differ here only
 * in their format ids. With query set, copy, cut and paste only tell whether the command is
 * available.
 */
#include "editor/engine/editing/Editor.h"

#include "editor/engine/editing/Clipboard.h"
#include "editor/engine/editing/Document.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/Mp.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/Element.h"

namespace {

// Format ids live for the process; each name is registered once.
unsigned cachedFormat(unsigned* cache, const char* name) {
    // An id of 0 counts as not registered, so the next call tries again.
    if (!*cache)
        *cache = Clipboard::registerFormat(name);
    return *cache;
}

std::string layerText(DocumentModel& m, KBL::Element* para, int layer) {
    KBL::TString<char> t;
    getNodeText(m.layerElement(para, layer), &t);
    return std::string(t.data(), t.length());
}

} // namespace

// A block can be longer than its text: "ab", NUL, "xx" gives "ab", and a block without a NUL is
// taken whole.
std::string clipboardBlockText(const std::string& block) {
    std::string::size_type end = block.find('\0');
    return end == std::string::npos ? block : block.substr(0, end);
}

// Cuts the text at CR and hands the pieces to insert, with a split between them: "a\r\nb" becomes
// insert "a", split, insert "b". Empty text still makes one insert call, and a lone LF stays
// inside its piece. The first callback that returns false stops the run.
bool feedPastedText(const KBL::TSubString<char>& text, bool lineMode,
                    const std::function<bool(const KBL::TSubString<char>&)>& insert,
                    const std::function<bool()>& split) {
    const char* s = text.data();
    const unsigned n = text.length();
    unsigned pos = 0;
    do {
        unsigned end = pos;
        while (end < n && s[end] != '\r' && !(lineMode && s[end] == '\t'))
            ++end;
        if (!insert(KBL::TString<char>(s + pos, end - pos)))
            return false;
        if (end >= n)
            return true;
        pos = end + 1;
        // The scan stops at a TAB only in line mode. The TAB is dropped and no split follows;
        // continue goes to the loop condition, so a TAB as the last byte ends the run.
        if (s[end] == '\t')
            continue;
        if (pos < n && s[pos] == '\n')
            ++pos;
        if (!split())
            return false;
    } while (pos < n);
    return true;
}

unsigned Editor::clipboardFormat() {
    static unsigned id = 0;
    return cachedFormat(&id, "VR2002");
}

unsigned Editor::pasteFormat() { return clipboardFormat(); }

unsigned KanjiEditor::clipboardFormat() {
    static unsigned id = 0;
    return cachedFormat(&id, "VR2002-K");
}

// Plain text is written by every copy here and by other programs, so this layer can paste from
// both.
unsigned KanjiEditor::pasteFormat() { return Clipboard::kTextFormat; }

unsigned HiraganaEditor::clipboardFormat() {
    static unsigned id = 0;
    return cachedFormat(&id, "VR2002-H");
}

unsigned BrailleEditor::clipboardFormat() {
    static unsigned id = 0;
    return cachedFormat(&id, "VR2002-B");
}

bool Editor::canPaste() { return Clipboard::hasFormat(pasteFormat()); }

std::string Editor::selectedText() {
    DocumentModel& m = *documentModel();
    Mp first, last;
    m.getOrderedSelection(layer(), &first, &last);
    if (last.ptype == PT_NONE || !first.bp || !last.bp || !first.para || !last.para)
        return std::string();
    KBL::Element* pl = m.layerElement(first.para, layer());
    KBL::Element* ql = m.layerElement(last.para, layer());
    const unsigned a = layerOffsetOf(pl, *first.bp), b = layerOffsetOf(ql, *last.bp);
    if (first.para == last.para) {
        std::string t = layerText(m, first.para, layer());
        return a < b && b <= t.size() ? t.substr(a, b - a) : std::string();
    }
    // A selection from "ab|c" to "d|e" yields "c\r\nd"; feedPastedText turns that break back into
    // one split.
    std::string out = layerText(m, first.para, layer()).substr(a);
    out += "\r\n";
    for (KBL::Element* p = m.nextPara(first.para); p && p != last.para; p = m.nextPara(p))
        out += layerText(m, p, layer()) + "\r\n";
    return out + layerText(m, last.para, layer()).substr(0, b);
}

bool Editor::copyToClipboard() {
    if (documentModel()->endMp(layer()).ptype == PT_NONE)
        return false;
    std::string bytes = selectedText();
    bytes.push_back('\0');
    Clipboard::Block blocks[2] = {{Clipboard::kTextFormat, bytes}, {clipboardFormat(), bytes}};
    // Without a usable id of its own the layer writes the plain text block alone.
    return Clipboard::write(blocks, blocks[1].format && blocks[1].format != Clipboard::kTextFormat ? 2 : 1);
}

bool Editor::copy(bool query) {
    if (query)
        return documentModel()->endMp(layer()).ptype != PT_NONE;
    return copyToClipboard();
}

bool Editor::cut(bool query) {
    if (!isSelectionEditable(false)) {
        if (!query)
            errorBeep();
        return false;
    }
    if (query)
        return documentModel()->endMp(layer()).ptype != PT_NONE;
    // The text is deleted only after the copy has succeeded, so a failed write loses nothing.
    return copyToClipboard() && deleteSelectedText();
}

bool Editor::paste(bool query) {
    if (query)
        return canPaste() && isSelectionEditable(true);
    return pasteFromClipboard();
}

bool Editor::pasteFromClipboard() {
    if (!isSelectionEditable(true)) {
        errorBeep();
        return false;
    }
    const unsigned format = pasteFormat();
    if (!canPaste())
        return false;
    DocumentModel& m = *documentModel();
    Mp first, last;
    m.getOrderedSelection(layer(), &first, &last);
    const bool lineMode = first.ptype != PT_NORMAL;
    std::string block;
    // Read before the undo opens and the selection goes: a failed read leaves the document as it
    // was.
    if (!Clipboard::read(format, &block))
        return false;
    const std::string text = clipboardBlockText(block);
    KBL::Element* startPara = first.para;
    beginParaUndo(first.ptype, startPara, last.ptype != PT_NONE ? last.para : startPara);
    // The result is ignored because deleteSelectedText also returns false when there is simply no
    // selection.
    deleteSelectedText();
    bool complete = feedPastedText(
        KBL::TString<char>(text.data(), static_cast<unsigned>(text.size())), lineMode,
        [this](const KBL::TSubString<char>& segment) { return insertText(segment); },
        [this]() { return splitParagraph(); });
    // Runs even when the feed stopped early, since the pieces inserted until then stay in the
    // document.
    formatAllLayers();
    Mp now, nowLast;
    m.getOrderedSelection(layer(), &now, &nowLast);
    endParaUndo(now.ptype, startPara, now.para);
    notifySelectionAndRefresh();
    return complete;
}
