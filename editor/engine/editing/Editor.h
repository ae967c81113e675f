#ifndef EDITOR_ENGINE_EDITING_EDITOR_H
#define EDITOR_ENGINE_EDITING_EDITOR_H

#include "editor/engine/editing/SixKeyInput.h"
#include "kbl/base/TString.h"

#include <functional>
#include <string>
#include <vector>

class BrailleTranslator;
class CandidateIndexInfo;
class Document;
class DocumentModel;
class EditUndo;
class Formatter;
class LayerFormatter;
class Page;
class Bp;
class Ep;
class Mp;
struct ReadingCandidate;

namespace KBL {
class BufferPointer;
class Element;
class Node;
} // namespace KBL

// The editor of one layer of a document. It holds no text of its own: every
// command changes the model's tree inside an undo transaction, marks the
// edited layer as a source, lets the other layers follow by translation,
// lays the layers out again and asks the view to repaint. A refused command
// beeps (when the setting says so), changes nothing and answers false.
class Editor {
public:
    explicit Editor(Document* owner) : owner_(owner) {}
    virtual ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    virtual int layer() const = 0;
    virtual bool keyDown(unsigned key);
    virtual bool keyUp(unsigned key);
    virtual bool autoSetInfoLang(KBL::Element* para);

    // ---- accessors
    Document* owner() const { return owner_; }
    DocumentModel* documentModel() const;
    LayerFormatter* formatter() const;
    BrailleTranslator* translator() const;
    EditUndo* undoHistory() const;

    // ---- shared services
    void errorBeep();
    void beginParaUndo(int ptype, KBL::Element* first, KBL::Element* last);
    void endParaUndo(int ptype, KBL::Element* first, KBL::Element* last);
    void beginCursorUndo();
    void endCursorUndo();
    void formatAllLayers();
    void reformatFromParagraph(KBL::Element* para);
    void reformatRange(KBL::Element* a, KBL::Element* b);
    void formatLayer();
    void syncSelections();
    void notifySelectionAndRefresh();
    bool reformatAndRedraw();
    bool isSelectionEditable(bool ruleCheck);
    bool selectionTouchesRuby();
    bool inputControlChar(int c);

    // ---- ruby and node helpers of the insertion and deletion commands
    bool moveCaretOutOfRuby();
    bool unwrapRubyAtSelectionEnds();
    void collectNodesBetween(std::vector<KBL::Node*>* collection, const KBL::BufferPointer* from,
                             const KBL::BufferPointer* to);
    void joinParagraphs(KBL::Element* first, KBL::Element* second);

    // Inserts Shift_JIS bytes at the caret of this layer through the whole
    // editing frame; false (after the beep) when refused.
    bool insertText(const KBL::TSubString<char>& bytes);

    // ---- source mark
    bool hasSourceAttr(const KBL::Element* layerElement) const;
    bool setSourceAttr(KBL::Element* layerElement);
    bool clearSourceAttr(KBL::Element* layerElement);
    bool setSourceAttrAt(const KBL::Node* node);
    bool clearSourceAttrAt(const KBL::Node* node);
    bool hasSourceAttrAt(const KBL::Node* node) const;
    bool setSourceAttrOnSelection();
    bool clearSourceAttrOnSelection();
    // Every laid-out line from the selection's first to its last position
    // belongs to a source.
    bool selectionHasSourceAttr();

    // ---- paragraph creation: this layer is filled and marked as a source
    KBL::Element* appendParagraph(const KBL::TSubString<char>& text, int style = -1);
    KBL::Element* insertParagraph(KBL::Element* ref, bool after, const KBL::TSubString<char>& text,
                                  int style = -1);
    KBL::Element* insertParagraphWithAttr(KBL::Element* ref, bool after, const KBL::TSubString<char>& text,
                                          int style, const char* tag);
    void fillNewParagraph(KBL::Element* para, const KBL::TSubString<char>& text, int style);

    // ---- translation
    bool translateParagraph(KBL::Element* para, bool* stateChanged = nullptr);
    bool autoTranslateParagraph(KBL::Element* para);
    bool translateSelection();
    bool translateDocument(bool withDialogs);
    void setLayerText(KBL::Element* layerElement, const KBL::TSubString<char>& bytes);
    void readCarriedBrailleState(KBL::Element* para, unsigned short state[3]);
    void storeBrailleState(KBL::Element* brailleElement, const unsigned short state[3]);
    bool updateBrailleState(KBL::Element* brailleElement);

    // ---- reading candidates and corpus correction
    // The candidates of the multi-candidate word at p (a position of this
    // layer in para, with its line unit); with two or more they go to the
    // document with the word's text-layer position and the answer is true.
    bool prepareCandidates(const Bp& p, KBL::Element* para);
    // Fixes the chosen reading on the word at e (text layer).
    void applyCandidate(const Ep& e, const ReadingCandidate& entry);
    // Takes a fixed reading away again.
    void removeReadingInfo(const Ep& e);
    void correctParagraphByCorpus(KBL::Element* para);

    // ---- blank and break removal (always on the text layer)
    void removeBlanksAndBreaks(bool wholeDocument, bool removeChars, bool removeLineBreaks, bool halfWidth,
                               bool fullWidth, bool tabs, bool keepBlanks, int lineOption);

    // ---- cursor movement (EditorMotion.cpp). Each move answers true when
    // it set the cursor; a refused move beeps and answers false.
    // The layer's layout; null while the model has no layout engine.
    Formatter* layout() const;
    void clearAllSelectionMarks();
    void updateAllSelections();
    // The one road by which the cursor changes; it removes any selection.
    void setCursor(const Mp& pos);
    bool moveToParagraph(KBL::Element* para, bool start);
    bool moveToDocumentStart();
    bool moveToDocumentEnd();
    bool moveToPage(int displayNumber);
    bool moveToPageLine(Page* page, int n);
    bool moveToPreviousPage();
    bool moveToNextPage();
    bool moveToPreviousPageTop();
    bool moveToNextPageTop();
    bool moveToParagraphStart();
    bool moveToParagraphEnd();
    bool moveToLineStart();
    bool moveToLineEnd();
    bool moveForward();
    bool moveBackward();
    bool moveUp();
    bool moveDown();
    bool moveToPreviousParagraph();
    bool moveToNextParagraph();
    bool moveToHeader();
    bool moveToFooter();
    bool moveToNextWord();
    bool moveToPreviousWord();
    void relocateCursor();

    // ---- selection (EditorSelection.cpp)
    // Sets start a (the anchor) and end b; refuses silently what cannot be
    // a selection.
    void setSelection(const Mp& a, const Mp& b);
    // After an undo or redo: the caret and the selection's end onto places
    // where typing goes in (off a list paragraph's generated mark, back
    // inside the text).
    void settleSelectionAfterStep();
    bool selectAll();
    bool selectParagraph();
    bool clearSelection();
    bool extendSelectionForward();
    bool extendSelectionBackward();
    bool extendSelectionUp();
    bool extendSelectionDown();

    // ---- text input, deletion and paragraph split (EditorInput.cpp)
    bool insertTextUnlessReadOnly(const KBL::TSubString<char>& bytes);
    // One typed byte; a lead byte waits for its trail byte.
    virtual bool inputChar(unsigned char c);
    bool deleteSelectedText();
    bool deleteSelection(bool query);
    bool deleteChar();
    bool deleteBackward();
    bool splitParagraph();
    // Corrects the braille word division of every paragraph; a cancelled
    // run is undone.
    bool correctDocumentByCorpus();

    // ---- clipboard
    // The format a copy writes beside plain text, and the one paste takes.
    virtual unsigned clipboardFormat();
    virtual unsigned pasteFormat();
    bool canPaste();
    bool copy(bool query);
    bool cut(bool query);
    bool paste(bool query);
    bool copyToClipboard();
    bool pasteFromClipboard();
    // The selected text of this layer, paragraphs joined by CR LF.
    std::string selectedText();

protected:
    // The rule of a paragraph: its lang over the document's default.
    int ruleOf(const KBL::Element* para) const;
    // The same with the paragraph and its rule already at hand.
    void readCarriedBrailleState(KBL::Element* para, int rule, unsigned short state[3]);
    bool updateBrailleState(KBL::Element* para, KBL::Element* brailleElement, int rule);
    void paraRange(KBL::Element** first, KBL::Element** last, int* ptype);
    // What follows a source mark newly put on a layer of the paragraph.
    void markedSource(KBL::Element* para);
    // The style of a paragraph just made (none when out of the named ones).
    void styleNewParagraph(KBL::Element* para, int style);

    Document* owner_;
    unsigned char pendingLeadByte = 0;
};

class KanjiEditor : public Editor {
public:
    using Editor::Editor;
    int layer() const override { return 0; }
    unsigned clipboardFormat() override;
    unsigned pasteFormat() override;
};

class HiraganaEditor : public Editor {
public:
    using Editor::Editor;
    int layer() const override { return 1; }
    unsigned clipboardFormat() override;
};

// The braille layer also takes six-key chords and, with the kana input
// type, kana, letters, digits and symbols that become braille as typed.
class BrailleEditor : public Editor {
public:
    explicit BrailleEditor(Document* owner);
    ~BrailleEditor() override;
    int layer() const override { return 2; }
    bool autoSetInfoLang(KBL::Element*) override { return false; }
    unsigned clipboardFormat() override;
    bool keyDown(unsigned key) override;
    bool keyUp(unsigned key) override;
    bool inputChar(unsigned char c) override;
    // Types kana, letters, digits or symbols at the caret as braille cells.
    void inputBraille(const char* bytes, unsigned length);
    // Types the bytes into text at offset by the reading automaton of the
    // rule; the offset after what went in (a character it cannot type
    // beeps and ends the typing there).
    unsigned readAsKana(int rule, KBL::TString<char>& text, unsigned offset, const char* bytes, unsigned length);

private:
    SixKeyInput sixKey;
};

// The offset of the character before pos in a Shift_JIS string; -1 at 0.
int prevCharOffset(const char* text, int pos);

// Prepares the word at p for a fixed reading put in after it (see the
// translation of a paragraph with rubies).
void realignRubyCandidates(unsigned p, BrailleTranslator& translator, const KBL::TSubString<char>& text,
                           CandidateIndexInfo& info, int rule, KBL::TString<char>* kana,
                           KBL::TString<char>* braille);

// The blank removals of one Shift_JIS string; each answers whether it
// removed anything.
bool removeHalfWidthSpaces(KBL::TString<char>* s);
bool removeSpacesAroundWideChars(KBL::TString<char>* s);
bool removeFullWidthSpaces(KBL::TString<char>* s);
bool removeTabs(KBL::TString<char>* s);

// The text a clipboard block holds: its bytes up to the first NUL, and
// never beyond the block, which another program may have left unterminated.
std::string clipboardBlockText(const std::string& block);

// Feeds a pasted text to the editor as insertions and paragraph splits. In
// body text each CR (and one LF after it) splits the paragraph and a lone LF
// or a TAB is text; on a header or footer line a TAB is dropped and a line
// break still asks for a split, which such lines refuse. Stops at the first
// refused step; true when the whole text went in.
bool feedPastedText(const KBL::TSubString<char>& text, bool lineMode,
                    const std::function<bool(const KBL::TSubString<char>&)>& insert,
                    const std::function<bool()>& split);

#endif
