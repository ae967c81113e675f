#include "editor/testsupport/EditingSession.h"

#include "editor/engine/Editor.h"
#include "editor/model/CodePage932.h"
#include "editor/model/DocumentModel.h"
#include "editor/model/ModelNames.h"
#include "editor/model/TreeHelpers.h"
#include "editor/model/UndoHistory.h"
#include "editor/model/UndoRecord.h"
#include "editor/model/UndoReplay.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <memory>
#include <sstream>

bool SessionUndo::undo() {
    if (!*modelRef)
        return false;
    UndoReplay replay(*modelRef);
    return replay.undo() == UndoReplay::Applied;
}

int SessionUndo::transactions() const {
    if (!*modelRef)
        return 0;
    UndoHistory* h = (*modelRef)->undoHistory();
    int n = 0;
    for (unsigned i = 1; i <= h->count(); ++i)
        if (UndoRecord(*modelRef, h->transactionAt(i)).kind() != UndoHistory::KindMark)
            ++n;
    return n;
}

std::string sjisOf(const std::string& utf8) {
    KBL::TString<unsigned short> wide;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp, n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if (c < 0xE0) {
            cp = c & 0x1F;
            n = 2;
        } else if (c < 0xF0) {
            cp = c & 0x0F;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        for (unsigned k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        wide.append(static_cast<unsigned short>(cp));
        i += n;
    }
    KBL::TString<char> out;
    utf16ToSjis(KBL::TSubString<unsigned short>(wide), &out);
    return std::string(out.data(), out.length());
}

EditingSession::EditingSession(const std::string& xml, BrailleTranslator* translator) : undo(&modelPtr) {
    open(makeModel(xml), translator);
}

EditingSession::EditingSession(std::unique_ptr<DocumentModel> model, BrailleTranslator* translator)
    : undo(&modelPtr) {
    open(std::move(model), translator);
}

void EditingSession::open(std::unique_ptr<DocumentModel> m, BrailleTranslator* translator) {
    modelPtr = m.get();
    if (!m)
        return;
    undo.setHistory(m->undoHistory());
    Document::Services s;
    s.translator = translator;
    s.settings = &settings;
    s.undo = &undo;
    s.beeper = &beeper;
    s.view = &view;
    s.progress = &progress;
    s.readyFlag = &ready;
    s.coverDialog = &coverDialog;
    // An editor always finds a text node in a layer, as in a paragraph the
    // editor made; XML text like <k></k> parses to none.
    KBL::Element* containers[] = {m->bodyElement(), m->headerElement(), m->footerElement()};
    for (KBL::Element* c : containers)
        for (KBL::Element* p = firstChildElement(c, m->name(ModelName::para)); p; p = m->nextPara(p))
            for (int layer = 0; layer < 3; ++layer)
                if (KBL::Element* le = m->layerElement(p, layer))
                    if (!le->getFirstChild())
                        le->appendChild(m->dom()->createTextNode(nullptr));
    doc.reset(new Document(std::move(m), s));
}

EditingSession::~EditingSession() = default;

std::string EditingSession::bodyDump() const {
    return doc && modelPtr->bodyElement() ? dumpTree(modelPtr->bodyElement()) : std::string("(none)");
}

std::string EditingSession::treeDump() const {
    if (!doc)
        return "(none)";
    // The lines of the undo element and of everything below it go.
    std::istringstream in(dumpTree(modelPtr->dom()));
    std::string out, line;
    size_t skipDeeperThan = std::string::npos;
    while (std::getline(in, line)) {
        size_t indent = line.find_first_not_of(' ');
        if (skipDeeperThan != std::string::npos) {
            if (indent > skipDeeperThan)
                continue;
            skipDeeperThan = std::string::npos;
        }
        if (line.compare(indent, std::string::npos, "undo") == 0) {
            skipDeeperThan = indent;
            continue;
        }
        out += line + "\n";
    }
    return out;
}

KBL::Element* EditingSession::paraAt(int index) const {
    KBL::Element* p = modelPtr->firstPara();
    while (p && index-- > 0)
        p = modelPtr->nextPara(p);
    return p;
}

bool EditingSession::placeAt(int para, int offset, Mp* out) const {
    KBL::Element* p = paraAt(para);
    KBL::Element* le = modelPtr->layerElement(p, active);
    if (!le || offset < 0)
        return false;
    std::unique_ptr<KBL::BufferPointer> bp(bufferPointerAt(le, static_cast<unsigned>(offset)));
    if (!bp)
        return false;
    out->set(PT_NORMAL, bp.get(), p, 0, 0);
    return true;
}

bool EditingSession::run(const std::string& script) {
    if (!doc) {
        error_ = "the document is not well-formed";
        return false;
    }
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (!step(line)) {
            if (error_.empty())
                error_ = "step failed: " + line;
            return false;
        }
    }
    return true;
}

bool EditingSession::step(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    Editor* e = doc->editor(active);
    if (verb == "layer") {
        words >> active;
        return active >= 0 && active < 3;
    }
    if (verb == "caret" || verb == "select") {
        int p = 0, o = 0;
        Mp a;
        words >> p >> o;
        if (!placeAt(p, o, &a))
            return false;
        if (verb == "caret") {
            modelPtr->setCaret(active, a);
            return true;
        }
        Mp b;
        words >> p >> o;
        if (!placeAt(p, o, &b))
            return false;
        modelPtr->setSelection(active, a, b);
        return true;
    }
    if (verb == "type") {
        std::string text = line.size() > 5 ? line.substr(5) : std::string();
        std::string bytes = sjisOf(text);
        e->insertText(KBL::TString<char>(bytes.data(), static_cast<unsigned>(bytes.size())));
        return true;
    }
    if (verb == "key") {
        std::string key;
        words >> key;
        bool shift = key.compare(0, 6, "Shift+") == 0;
        if (shift)
            key = key.substr(6);
        Mp beg, end;
        modelPtr->getSelection(active, &beg, &end);
        const Mp& moving = shift && end.ptype != PT_NONE ? end : beg;
        if (!moving.bp)
            return false;
        KBL::Element* le = modelPtr->layerElement(moving.para, active);
        KBL::TString<char> text;
        getNodeText(le, &text);
        int at = static_cast<int>(layerOffsetOf(le, *moving.bp));
        if (key == "Left") {
            int prev = prevCharOffset(text.data(), at);
            if (prev < 0) {
                e->errorBeep();
                return true;
            }
            at = prev;
        } else if (key == "Right") {
            if (at >= static_cast<int>(text.length())) {
                e->errorBeep();
                return true;
            }
            unsigned char c = static_cast<unsigned char>(text.data()[at]);
            at += ((c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
        } else if (key == "Home") {
            at = 0;
        } else if (key == "End") {
            at = static_cast<int>(text.length());
        } else {
            error_ = "the session knows no key " + key;
            return false;
        }
        std::unique_ptr<KBL::BufferPointer> bp(bufferPointerAt(le, static_cast<unsigned>(at)));
        Mp placed(PT_NORMAL, bp.get(), moving.para, 0, 0);
        if (shift)
            modelPtr->setSelection(active, beg, placed);
        else
            modelPtr->setCaret(active, placed);
        return true;
    }
    if (verb == "translate")
        return e->translateSelection();
    if (verb == "translate-all")
        return e->translateDocument(true);
    if (verb == "undo")
        return undo.undo();
    if (verb == "src")
        return e->setSourceAttrOnSelection() || true;
    if (verb == "unsrc")
        return e->clearSourceAttrOnSelection() || true;
    if (verb == "ctrl") {
        int c = 0;
        words >> c;
        return e->inputControlChar(c);
    }
    if (verb == "set") {
        std::string what, value;
        words >> what >> value;
        bool on = value == "on";
        if (what == "autotrans")
            settings.autoTrans = on;
        else if (what == "beep")
            settings.errorBeep = on;
        else if (what == "infolang")
            settings.autoSetInfoLang = on;
        else
            return false;
        return true;
    }
    error_ = "the session knows no step " + verb;
    return false;
}
