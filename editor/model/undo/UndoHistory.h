#ifndef EDITOR_MODEL_UNDO_UNDOHISTORY_H
#define EDITOR_MODEL_UNDO_UNDOHISTORY_H

#include <ctime>
#include <deque>
#include <functional>

class DocumentModel;
struct LayoutPlace;

namespace KBL {
class Document;
class Element;
class Node;
} // namespace KBL

// The undo history of one document, kept inside the document's own tree:
// `undo` holds `undoinfo` (with `ptr`, the 1-based number of the
// transaction undo reverts next, 0 for nothing) and `undobody` (the
// `transaction` elements in the order they were begun). A command opens a
// transaction before it changes anything (the state about to change is
// copied into `before`) and closes it when done (the new state goes into
// `after`). Transactions nest; only the outermost is recorded.
//
// Who deletes whom: the model owns the history; the elements belong to the
// model's tree. The history only points at them, and forgets them when the
// model's tree is replaced (detach).
class UndoHistory {
public:
    // Transaction kinds; the index is the kind number, the letter its `type`.
    enum Kind : int {
        KindEmpty = 0,     // "e": nothing to undo
        KindSelection = 1, // "s"
        KindParaEdit = 2,  // "p"
        KindBodyAttr = 3,  // "b"
        KindLayerInfo = 4, // "l"
        KindParaAttr = 5,  // "a"
        KindLayerAttr = 6, // "c"
        KindMark = 7       // "m"
    };
    // The local time a transaction begins; replaceable so that tests are exact.
    typedef std::function<std::tm()> Clock;

    // maxCount 0: unlimited.
    UndoHistory(DocumentModel* model, bool enabled, unsigned maxCount);
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Binds the history to the `undo` elements of the model's tree, making
    // those that are missing (`ptr` 0); anything in `undobody` that is not
    // a transaction is dropped.
    // Every operation binds on first use when this has not been called.
    void attach();
    // Forgets the elements and any open transaction: the tree is going.
    void detach();

    bool isEnabled() const { return enabled; }
    unsigned maxCount() const { return maximum; }
    void setClock(Clock clock);

    // ---- recording: each begin is matched by the end of the same kind with
    // the layer and position kind of the begin.
    void beginSelection(int layer);
    void endSelection(int layer);
    // first null: no paragraphs saved; last null: to the end of the container.
    void beginParaEdit(int layer, int ptype, KBL::Element* first, KBL::Element* last);
    // The paragraphs as they are after the change; null when it removed them.
    void endParaEdit(int layer, int ptype, KBL::Element* first, KBL::Element* last);
    void beginBodyAttrChange();
    void endBodyAttrChange();
    void beginLayerInfoChange(int layer);
    void endLayerInfoChange(int layer);
    void beginParaAttrChange(int ptype, KBL::Element* first, KBL::Element* last);
    void endParaAttrChange(int ptype, KBL::Element* first, KBL::Element* last);
    void beginLayerAttrChange(int layer, int ptype, KBL::Element* first, KBL::Element* last);
    void endLayerAttrChange(int layer, int ptype, KBL::Element* first, KBL::Element* last);
    // A complete mark transaction, recorded even when the history is
    // disabled: marks bracket a group that undo and redo treat as one step.
    void addMark();
    // Leaves one nesting level; at the outermost removes the open
    // transaction. For a command that gives up after it began.
    void cancelTransaction();

    // The nesting depth of begin/end pairs; 0 between commands.
    int depth() const { return depth_; }
    // No transaction open: what every command leaves behind.
    bool isBalanced() const { return depth_ == 0 && !current; }

    // ---- navigation and replay support
    unsigned count();
    // The n-th transaction from 1; null for 0 and beyond the end.
    KBL::Element* transactionAt(unsigned n);
    int currentIndex();
    void setCurrentIndex(int n);
    KBL::Element* undoTarget() { return transactionAt(indexOrZero(currentIndex())); }
    KBL::Element* redoTarget() { return transactionAt(indexOrZero(currentIndex()) + 1); }
    void beginReplay() {
        replaying = true;
        forgetParaIndex();
    }
    // Moves ptr one step back (undo) or forward (redo), within the history.
    void endReplay(bool undo);
    // Replayed steps are recorded untrimmed so that ptr keeps its meaning
    // during a step; after a whole step the oldest transactions beyond the
    // maximum go and ptr follows them.
    void trimAfterReplay();
    bool isReplaying() const { return replaying; }
    // Removes every transaction; ptr 0. An open transaction goes too.
    void clear();
    // A changed enabled flag clears the history; a changed maximum applies
    // from the next finished transaction on.
    void configure(bool enabled, unsigned maximum);

    // ---- helpers
    // "k", "h", "b"; empty for any other layer.
    static const char* layerCode(int layer);
    static char kindLetter(int kind);
    // The index among the `para` children of the paragraph's parent; 0
    // when it has none.
    unsigned siblingIndex(const KBL::Node* para) const;
    // The index-th `para` child of the container of a position kind; null
    // when there is none.
    KBL::Element* elementAt(int ptype, unsigned index) const;
    // A new `selection` element (the caller's) of a layer in layout terms;
    // a null start records zeros, a null end records a caret.
    KBL::Element* selectionRecord(int layer, const LayoutPlace* start, const LayoutPlace* end);
    // A new `body` element carrying a copy of the body's attributes.
    KBL::Element* copyBodyAttributes();
    // A deep copy of the layer's info element; null when it has none.
    KBL::Element* cloneLayerInfo(int layer);

    DocumentModel* model() const { return owner; }

private:
    static unsigned indexOrZero(int n) { return n > 0 ? static_cast<unsigned>(n) : 0u; }
    bool ensureBound();
    // Rebuilds the list of transactions when `undobody` changed behind it.
    void syncIndex();
    void begin(int kind, int layer, int ptype, KBL::Element* first, KBL::Element* last);
    void end(int layer, int ptype, KBL::Element* first, KBL::Element* last);
    KBL::Element* appendTransaction(int kind);
    void finish();
    // Removes the oldest transactions beyond the maximum; their number.
    unsigned trim();
    void removeOldest(unsigned n);
    KBL::Element* newElement(int nameId);
    void saveState(KBL::Element* part, int kind, int layer, int ptype, KBL::Element* first, KBL::Element* last);
    KBL::Element* selectionRecordOf(int layer);
    int ptypeOfContainer(const KBL::Node* container) const;
    void saveRange(KBL::Element* part, int kind, int layer, int ptype, KBL::Element* first, KBL::Element* last);
    void setTime(KBL::Element* transaction);
    // The index of a transaction's first paragraph among its siblings. An
    // edit run (typing into one paragraph) saves the same paragraph at both
    // ends of every transaction, and walking the paragraphs before it each
    // time would make an edit dearer the longer the document; so the last
    // answer is kept. It stays right because the paragraphs before a
    // transaction's first one do not change while it runs, and nothing
    // changes the tree between transactions; the paragraph's parent and
    // previous paragraph are checked as well. A transaction of unknown
    // range, a replay and a new tree drop it.
    unsigned paraIndex(const KBL::Element* para);
    void forgetParaIndex() { indexed = IndexedPara(); }

    bool enabled;
    unsigned maximum;
    DocumentModel* owner;
    KBL::Document* document = nullptr;
    KBL::Element* undo = nullptr;
    KBL::Element* undoinfo = nullptr;
    KBL::Element* undobody = nullptr;
    bool replaying = false;
    KBL::Element* current = nullptr;
    KBL::Element* currentBefore = nullptr;
    KBL::Element* currentAfter = nullptr;
    int currentKind = 0;
    int depth_ = 0;
    Clock clock;
    // The transactions of `undobody` in order, so that count and
    // transactionAt cost nothing per step; checked against the first and
    // last child before use.
    std::deque<KBL::Element*> index;
    struct IndexedPara {
        const KBL::Node* para = nullptr;
        const KBL::Node* parent = nullptr;
        const KBL::Node* previous = nullptr; // its previous `para` sibling
        unsigned index = 0;
    };
    IndexedPara indexed;
};

// Brackets one command's change: begins on construction; end() records the
// state after the change; leaving the scope without end() cancels the
// level, so an exception or an early return never leaves the depth raised.
class UndoScope {
public:
    UndoScope(UndoHistory* history, int kind, int layer = 0, int ptype = 0, KBL::Element* first = nullptr,
              KBL::Element* last = nullptr);
    ~UndoScope();
    UndoScope(const UndoScope&) = delete;
    UndoScope& operator=(const UndoScope&) = delete;

    // Ends with the begin's arguments.
    void end();
    // Ends a paragraph kind with the paragraphs as they now are.
    void end(KBL::Element* first, KBL::Element* last);

private:
    UndoHistory* history;
    int kind;
    int layer;
    int ptype;
    KBL::Element* first;
    KBL::Element* last;
    bool open;
};

#endif
