#ifndef EDITOR_ENGINE_EDITOR_H
#define EDITOR_ENGINE_EDITOR_H

#include "kbl/base/TString.h"

#include <vector>

class BrailleTranslator;
class CandidateIndexInfo;
class Document;
class DocumentModel;
class EditUndo;
class LayerFormatter;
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

protected:
    // The rule of a paragraph: its lang over the document's default.
    int ruleOf(const KBL::Element* para) const;
    void paraRange(KBL::Element** first, KBL::Element** last, int* ptype);

    Document* owner_;
    unsigned char pendingLeadByte = 0;
};

class KanjiEditor : public Editor {
public:
    using Editor::Editor;
    int layer() const override { return 0; }
};

class HiraganaEditor : public Editor {
public:
    using Editor::Editor;
    int layer() const override { return 1; }
};

class BrailleEditor : public Editor {
public:
    using Editor::Editor;
    int layer() const override { return 2; }
    bool autoSetInfoLang(KBL::Element*) override { return false; }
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

#endif
