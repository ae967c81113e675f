/*
 * Drives an editor from a text script, for tests. A constructor makes a model from XML or takes a
 * finished one, and open joins it to the session's own services in a Document. run reads the
 * script line by line; step carries out the verbs it knows, hands keys to keyStep and the
 * remaining verbs to inputStep. A failing step ends the run with a reason in error_, while answers
 * of the editor and the search are kept in lastResult and lastReplaced for later script lines to
 * compare. The layer verb picks the layer that the editing steps after it work on.
 */
#include "editor/testsupport/EditingSession.h"

#include "editor/engine/editing/Clipboard.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/model/common/CodePage932.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/model/undo/UndoRecord.h"
#include "editor/model/undo/UndoReplay.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/BufferPointer.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

// *modelRef is read at each call: the session passes the address of its modelPtr before it has a
// model. Without a model there is nothing to undo and the answer is false.
bool SessionUndo::undo() {
    return *modelRef && stepBack(true);
}

int SessionUndo::transactions() const {
    if (!*modelRef)
        return 0;
    UndoHistory* h = (*modelRef)->undoHistory();
    int n = 0;
    // Transactions are numbered from 1, so the last one is count() itself. Marks are left out of
    // the number.
    for (unsigned i = 1; i <= h->count(); ++i)
        if (UndoRecord(*modelRef, h->transactionAt(i)).kind() != UndoHistory::KindMark)
            ++n;
    return n;
}

// Decodes UTF-8 to 16-bit units and has those converted. For あ the bytes E3 81 82 give 3, then
// 0xC1, then 0x3042. The input is taken to be well-formed UTF-8.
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
        // The size test keeps a sequence cut off at the end of the text from reading past it.
        for (unsigned k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        wide.append(static_cast<unsigned short>(cp));
        i += n;
    }
    KBL::TString<char> out;
    utf16ToSjis(KBL::TSubString<unsigned short>(wide), &out);
    return std::string(out.data(), out.length());
}

EditingSession::EditingSession(const std::string& xml, BrailleTranslator* translator, bool laidOut)
    : undo(&modelPtr), laidOut_(laidOut) {
    EngineModelParts parts(translator);
    open(laidOut ? makeModel(xml, &parts) : makeModel(xml), translator);
}

EditingSession::EditingSession(std::unique_ptr<DocumentModel> model, BrailleTranslator* translator)
    : undo(&modelPtr) {
    open(std::move(model), translator);
}

void EditingSession::open(std::unique_ptr<DocumentModel> m, BrailleTranslator* translator) {
    // Kept as a plain pointer because the model itself moves into the Document below. It is null
    // when there is no model; doc then stays empty, which run and the dumps test for.
    modelPtr = m.get();
    if (!m)
        return;
    undo.setHistory(m->undoHistory());
    Document::Services s;
    // The services are addresses of the session's own members, so a script step that changes a
    // setting reaches the editor without further calls.
    s.translator = translator;
    s.settings = &settings;
    s.undo = &undo;
    s.beeper = &beeper;
    s.view = &view;
    s.progress = &progress;
    s.readyFlag = &ready;
    s.search = &search;
    s.coverDialog = &coverDialog;
    // Has to come before the Document is made, since m is empty once moved.
    giveLayersTexts(*m);
    doc.reset(new Document(std::move(m), s));
    if (!laidOut_)
        return;
    // Laid out as an opened document is, carets at the top.
    modelPtr->moveCaretsToTop();
    layOut(*modelPtr);
}

void EditingSession::showSelection() {
    modelPtr->syncSelections(active);
    // The cast gives null for a layer without a formatter of this kind, so a session that is not
    // laid out passes through here unharmed.
    for (int layer = 0; layer < 3; ++layer)
        if (Formatter* f = dynamic_cast<Formatter*>(modelPtr->formatter(layer)))
            f->updateSelection();
}

EditingSession::~EditingSession() = default;

std::string EditingSession::bodyDump() const {
    return doc && modelPtr->bodyElement() ? dumpTree(modelPtr->bodyElement()) : std::string("(none)");
}

// Leaves the undo records out, so that a tree can be compared before and after an edit is undone
// although the history differs.
std::string EditingSession::treeDump() const {
    if (!doc)
        return "(none)";
    // The lines of the undo element and of everything below it go.
    std::istringstream in(dumpTree(modelPtr->dom()));
    std::string out, line;
    // npos means that nothing is being skipped; otherwise this is the indent of the undo line, and
    // deeper lines are dropped until one at that indent or less.
    size_t skipDeeperThan = std::string::npos;
    while (std::getline(in, line)) {
        size_t indent = line.find_first_not_of(' ');
        if (skipDeeperThan != std::string::npos) {
            if (indent > skipDeeperThan)
                continue;
            // The line that ends the skip goes on to the test below, so a second undo element
            // right after the first is dropped as well.
            skipDeeperThan = std::string::npos;
        }
        // Compares the whole rest of the line, so a name that merely begins with undo does not
        // start a skip.
        if (line.compare(indent, std::string::npos, "undo") == 0) {
            skipDeeperThan = indent;
            continue;
        }
        out += line + "\n";
    }
    return out;
}

// Counts from 0 and gives null past the last paragraph; a negative index gives the first one.
KBL::Element* EditingSession::paraAt(int index) const {
    KBL::Element* p = modelPtr->firstPara();
    while (p && index-- > 0)
        p = modelPtr->nextPara(p);
    return p;
}

// The place is looked up in the active layer, so the same numbers mean another place after a layer
// step. On false, *out is left as it was.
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

// Stops at the first step that fails. Empty lines and lines beginning with # are passed over.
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
            // A step that gave its own reason keeps it; the line is quoted only when there is
            // none.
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
    // Fetched before the verb is looked at: the layer step changes active afterwards, and the next
    // line gets the new layer's editor.
    Editor* e = doc->editor(active);
    if (verb == "layer") {
        words >> active;
        if (active < 0 || active >= 3)
            return false;
        doc->setActiveLayer(active);
        return true;
    }
    // caret takes a paragraph and an offset, select two such pairs: "select 0 2 1 5" runs from
    // offset 2 of paragraph 0 to offset 5 of paragraph 1.
    if (verb == "caret" || verb == "select") {
        int p = 0, o = 0;
        Mp a;
        words >> p >> o;
        if (!placeAt(p, o, &a))
            return false;
        // A first place that cannot be found returns above and leaves the old marks alone.
        e->clearAllSelectionMarks();
        if (verb == "caret") {
            modelPtr->setCaret(active, a);
            showSelection();
            return true;
        }
        Mp b;
        words >> p >> o;
        if (!placeAt(p, o, &b))
            return false;
        modelPtr->setSelection(active, a, b);
        showSelection();
        return true;
    }
    if (verb == "type") {
        // Cut from the line rather than read as words, so that spaces in the text are kept; 5 is
        // the length of "type ".
        std::string text = line.size() > 5 ? line.substr(5) : std::string();
        std::string bytes = sjisOf(text);
        e->insertText(KBL::TString<char>(bytes.data(), static_cast<unsigned>(bytes.size())));
        return true;
    }
    if (verb == "key") {
        std::string key;
        words >> key;
        return keyStep(e, key);
    }
    // Unlike type, which inserts the text in one call, this sends it byte by byte, so a
    // double-byte character arrives as two calls of inputChar.
    if (verb == "input") {
        std::string bytes = sjisOf(line.size() > 6 ? line.substr(6) : std::string());
        for (char c : bytes)
            e->inputChar(static_cast<unsigned char>(c));
        return true;
    }
    // Sends hexadecimal bytes without conversion: "bytes 82 a0" is あ in two calls, and "bytes 82"
    // a lead byte alone.
    if (verb == "bytes") {
        std::string hex;
        while (words >> hex)
            e->inputChar(static_cast<unsigned char>(std::strtoul(hex.c_str(), nullptr, 16)));
        return true;
    }
    if (verb == "page") {
        int n = 0;
        words >> n;
        e->moveToPage(n);
        return true;
    }
    if (verb == "corpus") {
        e->correctDocumentByCorpus();
        return true;
    }
    if (verb == "cancel-after") {
        words >> progress.cancelAfter;
        return true;
    }
    if (verb == "translate")
        return e->translateSelection();
    if (verb == "translate-all")
        return e->translateDocument(true);
    // A laid-out session undoes through the document, a bare one through the session's undo
    // object.
    if (verb == "undo")
        return laidOut_ ? doc->redoOrUndo(true) : undo.undo();
    // The editor's answer is dropped: the step passes even if it was false. The same holds for
    // unsrc.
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
        // Any value but "on" counts as off, a missing one too.
        bool on = value == "on";
        if (what == "autotrans")
            settings.autoTrans = on;
        else if (what == "beep")
            settings.errorBeep = on;
        else if (what == "infolang")
            settings.autoSetInfoLang = on;
        else if (what == "permitup")
            settings.permitUpToHeader = on;
        else if (what == "permitdown")
            settings.permitDownToHeader = on;
        else if (what == "copyattr")
            settings.copyParaAttr = on;
        else if (what == "screenreader")
            settings.screenReader = on ? 1 : 0;
        else
            return inputStep(verb, words, line) && error_.empty();
        return true;
    }
    // inputStep returns true for a verb it knows and reports a failure in error_, so both have to
    // be looked at; false with no message means the verb is unknown.
    if (inputStep(verb, words, line))
        return error_.empty();
    if (!error_.empty())
        return false;
    error_ = "the session knows no step " + verb;
    return false;
}

bool EditingSession::keyStep(Editor* e, const std::string& key) {
    // The keys work on the layout; a session without one would only beep.
    if (!laidOut_) {
        error_ = "key " + key + " needs a laid-out session";
        return false;
    }
    // The commands share this signature, so one table can hold them. Their answer is not looked
    // at: a key that cannot move the caret still passes.
    typedef bool (Editor::*Command)();
    static const std::map<std::string, Command> commands = {
        {"Left", &Editor::moveBackward},
        {"Right", &Editor::moveForward},
        {"Up", &Editor::moveUp},
        {"Down", &Editor::moveDown},
        {"Home", &Editor::moveToLineStart},
        {"End", &Editor::moveToLineEnd},
        {"PageUp", &Editor::moveToPreviousPage},
        {"PageDown", &Editor::moveToNextPage},
        {"Ctrl+Left", &Editor::moveToPreviousWord},
        {"Ctrl+Right", &Editor::moveToNextWord},
        {"Ctrl+Up", &Editor::moveToPreviousParagraph},
        {"Ctrl+Down", &Editor::moveToNextParagraph},
        {"Ctrl+Home", &Editor::moveToDocumentStart},
        {"Ctrl+End", &Editor::moveToDocumentEnd},
        {"Ctrl+PageUp", &Editor::moveToPreviousPageTop},
        {"Ctrl+PageDown", &Editor::moveToNextPageTop},
        {"Ctrl+0", &Editor::moveToHeader},
        {"Ctrl+9", &Editor::moveToFooter},
        {"Ctrl+A", &Editor::selectAll},
        {"Ctrl+B", &Editor::clearSelection},
        {"Ctrl+D", &Editor::selectParagraph},
        {"Ctrl+Shift+Left", &Editor::moveToParagraphStart},
        {"Ctrl+Shift+Right", &Editor::moveToParagraphEnd},
        {"Shift+Left", &Editor::extendSelectionBackward},
        {"Shift+Right", &Editor::extendSelectionForward},
        {"Shift+Up", &Editor::extendSelectionUp},
        {"Shift+Down", &Editor::extendSelectionDown},
        {"Delete", &Editor::deleteChar},
    };
    // These keys go in as character codes, the same way as typed bytes.
    static const std::map<std::string, unsigned char> chars = {{"Enter", 13}, {"Back", 8}, {"Tab", 9}};
    auto c = commands.find(key);
    if (c != commands.end()) {
        (e->*(c->second))();
        return true;
    }
    auto ch = chars.find(key);
    if (ch != chars.end()) {
        e->inputChar(ch->second);
        return true;
    }
    error_ = "the session knows no key " + key;
    return false;
}

namespace {

// The text of a step after its first `words` words.
std::string restOf(const std::string& line, int words) {
    // restOf("find down case abc", 3) moves at to 5, 10 and 15 and gives "abc". Words must be
    // divided by a single space, as a second one would count as another word; a line with too few
    // words gives an empty text.
    std::string::size_type at = 0;
    for (int i = 0; i < words && at != std::string::npos; ++i) {
        at = line.find(' ', at);
        if (at != std::string::npos)
            ++at;
    }
    return at == std::string::npos ? std::string() : line.substr(at);
}

// Works on code page 932 bytes, after sjisOf. A backslash before a character with no meaning of
// its own gives that character, so two give one; a backslash at the very end is kept.
std::string unescaped(const std::string& s) {
    std::string out;
    for (std::string::size_type i = 0; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // A trail byte may be 0x5C: double-byte characters are copied whole.
        if (((b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < s.size()) {
            out += s.substr(i++, 2);
            continue;
        }
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == '0')
            out += '\0';
        else if (c == 'x' && i + 2 < s.size()) {
            // i stands on the x and the two digits follow: \x41 gives the byte 0x41. Text that
            // does not begin as a hexadecimal number makes stoi throw.
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

KBL::TString<char> bytesView(const std::string& s) {
    // The length is passed along, so a NUL inside the bytes does not end the text.
    return KBL::TString<char>(s.data(), static_cast<unsigned>(s.size()));
}

// A single character stands for its own code, so "5" is 0x35 and not 5. Longer names are read as
// numbers, with 0x for hexadecimal: "0x25" is 37. Other text makes stoul throw.
unsigned keyCode(const std::string& k) {
    if (k == "comma")
        return 0xBC;
    if (k.size() == 1)
        return static_cast<unsigned char>(k[0]);
    return static_cast<unsigned>(std::stoul(k, nullptr, 0));
}

} // namespace

// Steps of the clipboard, search and character input.
bool EditingSession::inputStep(const std::string& verb, std::istringstream& words, const std::string& line) {
    Editor* e = doc->editor(active);
    if (verb == "copy" || verb == "cut" || verb == "paste") {
        // A false answer does not fail the step. It waits for a result step, so a script can also
        // check that a copy is refused.
        lastResult = verb == "copy" ? e->copy(false) : verb == "cut" ? e->cut(false) : e->paste(false);
        return true;
    }
    if (verb == "clipboard" || verb == "clipboard-block") {
        // Programs end plain text with a NUL, and the system may take the
        // last byte of an unterminated one for it; a block of a registered
        // format is passed on as it is.
        Clipboard::Block block = {Clipboard::kTextFormat, unescaped(sjisOf(restOf(line, 1))) + '\0'};
        if (verb == "clipboard-block") {
            std::string name;
            // The verb is already read, so this takes the format's name; the block is then the
            // line after two words instead of one.
            words >> name;
            block = {Clipboard::registerFormat(name.c_str()), unescaped(sjisOf(restOf(line, 2)))};
        }
        if (!Clipboard::write(&block, 1))
            error_ = "the clipboard could not be written";
        return true;
    }
    if (verb == "result" || verb == "replaced") {
        std::string want;
        words >> want;
        std::string got = verb == "result" ? (lastResult ? "true" : "false") : std::to_string(lastReplaced);
        // Compared as text: "replaced 3" passes only if the last count prints as 3. A mismatch is
        // reported through error_, which step turns into a failure.
        if (got != want)
            error_ = "the last answer was " + got + ", not " + want + " (" + line + ")";
        return true;
    }
    if (verb == "find" || verb == "replace-all") {
        std::string direction, match;
        if (verb == "find")
            words >> direction;
        words >> match;
        // Set before each search, as a layer step may have changed the editor since the last one.
        search.setActiveEditWin(e);
        if (verb == "find") {
            // The needle is the rest of the line and may hold spaces; replace-all reads its two
            // texts as words, so they may not.
            std::string needle = sjisOf(restOf(line, 3));
            // Only the exact words "case" and "up" turn these flags on; anything else counts as
            // off.
            lastResult = search.findNext(bytesView(needle), match == "case", direction == "up");
            return true;
        }
        std::string needle, replacement;
        words >> needle >> replacement;
        needle = sjisOf(needle);
        replacement = sjisOf(replacement);
        lastReplaced = search.replaceAllInTarget(bytesView(needle), bytesView(replacement), match == "case");
        return true;
    }
    if (verb == "replace") {
        search.setActiveEditWin(e);
        lastResult = search.replaceText(bytesView(sjisOf(restOf(line, 1))));
        return true;
    }
    if (verb == "char") {
        std::string n;
        words >> n;
        // Base 0 takes decimal and hexadecimal alike: 65 and 0x41 are the same character.
        lastResult = e->inputChar(static_cast<int>(std::stoul(n, nullptr, 0)));
        return true;
    }
    if (verb == "chars") {
        std::string bytes = sjisOf(restOf(line, 1));
        lastResult = true;
        // inputChar stands before the &&, so the remaining bytes are still sent after one is
        // refused; lastResult ends true only if every byte was accepted.
        for (char c : bytes)
            lastResult = e->inputChar(static_cast<unsigned char>(c)) && lastResult;
        return true;
    }
    if (verb == "keydown" || verb == "keyup") {
        std::string k;
        words >> k;
        lastResult = verb == "keydown" ? e->keyDown(keyCode(k)) : e->keyUp(keyCode(k));
        return true;
    }
    if (verb == "set") {
        // Only the settings the steps above need; the other ones are
        // answered before.
        std::string what, value;
        // step has already taken the name and value out of words, so the line is read again from
        // its start. The first read into what takes the verb, and the second replaces it with the
        // name.
        std::istringstream again(line);
        again >> what >> what >> value;
        if (what == "input")
            settings.tenjiInputType = std::stoi(value);
        else if (what == "readonly")
            modelPtr->fileFormat().readOnly = value == "on" ? 1 : 0;
        else
            return false;
        return true;
    }
    return false;
}
