/*
 * Drives the undo history through begin and end pairs and compares what it writes into the
 * document's own undo element. The outermost begin adds a transaction with the state before the
 * change, and the matching end adds the state after it and moves ptr, the index of the last step
 * done, counted from 1. Nested pairs just change the depth. The later tests cover marks,
 * cancelling, scopes, trimming, replay, a change of tree, and the position recorded for a
 * paragraph when others before it come or go.
 */
#include "editor/model/undo/UndoHistory.h"

#include "editor/model/undo/UndoRecord.h"
#include "editor/model/undo/UndoReplay.h"

#include "editor/model/tests/UndoTestSupport.h"

#include "kbl/base/Element.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace undotest;

namespace {

// The dumps are compared as whole texts, so the time attribute has to be exactly this in the test
// models.
const char kTime[] = "time=\"2026/12/17 06:05:09\"";

std::string tx(const std::string& type) { return "transaction " + std::string(kTime) + " type=\"" + type + "\"\n"; }

// Builds the dump of one plain paragraph as dumpTree would print it, at two spaces a level. It
// knows no attribute but the id, so paragraphs with more have to be spelt out.
std::string paraDump(int id, const std::string& k, const std::string& h, const std::string& b, int indent) {
    std::string pad(static_cast<size_t>(indent) * 2, ' ');
    return pad + "para id=\"" + std::to_string(id) + "\"\n" + pad + "  k\n" + pad + "    \"" + k + "\"\n" + pad +
           "  h\n" + pad + "    \"" + h + "\"\n" + pad + "  b\n" + pad + "    \"" + b + "\"\n";
}

// A command gets a new five-paragraph model and must leave exactly one finished transaction.
struct KindCase {
    const char* note;
    std::function<void(DocumentModel&, UndoHistory&)> command;
    std::string expected; // the dump of the one transaction recorded
};

} // namespace

TEST(UndoHistory, RecordsEachKindOfTransaction) {
    const KindCase cases[] = {
        {"s: a caret becomes a selection",
         [](DocumentModel& m, UndoHistory& h) {
             select(m, 1, 0, 1);
             h.beginSelection(1);
             // A selection with two different ends is recorded with the extra end attributes; the
             // caret before it has none.
             select(m, 1, 0, 0, 4, 2);
             h.endSelection(1);
         },
         tx("s") + "  before\n    selection columnnum=\"1\" pagelinenum=\"1\" pagenum=\"1\" x=\"h\"\n" +
             "  after\n    selection columnnum=\"0\" endcolumnnum=\"2\" endpagelinenum=\"2\" endpagenum=\"2\" "
             "pagelinenum=\"1\" pagenum=\"1\" x=\"h\"\n"},
        {"p: one paragraph's text changes",
         [](DocumentModel& m, UndoHistory& h) {
             select(m, 0, 1, 2);
             h.beginParaEdit(0, PT_NORMAL, para(m, 1), para(m, 1));
             // The change has to come after the begin, which copies the paragraph: the before side
             // keeps "K2" while the tree already holds "K2x".
             setLayerText(m, para(m, 1), 0, "K2x");
             select(m, 0, 1, 3);
             h.endParaEdit(0, PT_NORMAL, para(m, 1), para(m, 1));
         },
         tx("p") + "  before para_pos=\"1\" ptype=\"1\"\n    selection columnnum=\"2\" pagelinenum=\"2\" pagenum=\"1\" x=\"k\"\n" +
             paraDump(2, "K2", "h2", "b2", 2) +
             "  after para_pos=\"1\" ptype=\"1\"\n    selection columnnum=\"3\" pagelinenum=\"2\" pagenum=\"1\" x=\"k\"\n" +
             paraDump(2, "K2x", "h2", "b2", 2)},
        {"p: no range saves the selection only",
         [](DocumentModel& m, UndoHistory& h) {
             select(m, 2, 3, 1);
             // Without a first paragraph there is nothing to copy or to place, so neither side
             // gets para_pos or ptype.
             h.beginParaEdit(2, PT_NORMAL, nullptr, nullptr);
             h.endParaEdit(2, PT_NORMAL, nullptr, nullptr);
         },
         tx("p") + "  before\n    selection columnnum=\"1\" pagelinenum=\"1\" pagenum=\"2\" x=\"b\"\n" +
             "  after\n    selection columnnum=\"1\" pagelinenum=\"1\" pagenum=\"2\" x=\"b\"\n"},
        {"p: a removed paragraph leaves the after side without a position",
         [](DocumentModel& m, UndoHistory& h) {
             select(m, 0, 0, 0);
             h.beginParaEdit(0, PT_NORMAL, para(m, 4), para(m, 4));
             KBL::Element* p = para(m, 4);
             // removeChild hands the node back to the caller, who deletes it. The end can't name
             // the paragraph any more and passes nulls.
             delete m.bodyElement()->removeChild(p);
             h.endParaEdit(0, PT_NORMAL, nullptr, nullptr);
         },
         tx("p") + "  before para_pos=\"4\" ptype=\"1\"\n    selection columnnum=\"0\" pagelinenum=\"1\" pagenum=\"1\" x=\"k\"\n" +
             paraDump(5, "K5", "h5", "b5", 2) +
             "  after\n    selection columnnum=\"0\" pagelinenum=\"1\" pagenum=\"1\" x=\"k\"\n"},
        {"p: no last paragraph runs to the end of the container",
         [](DocumentModel& m, UndoHistory& h) {
             // A first paragraph with a null last one means everything up to the container's end:
             // index 3 takes in ids 4 and 5, while the end, starting at index 4, takes in id 5
             // alone. No selection was set, so its numbers are 0.
             h.beginParaEdit(0, PT_NORMAL, para(m, 3), nullptr);
             h.endParaEdit(0, PT_NORMAL, para(m, 4), nullptr);
         },
         tx("p") + "  before para_pos=\"3\" ptype=\"1\"\n    selection columnnum=\"0\" pagelinenum=\"0\" pagenum=\"0\" x=\"k\"\n" +
             paraDump(4, "K4", "h4", "b4", 2) + paraDump(5, "K5", "h5", "b5", 2) +
             "  after para_pos=\"4\" ptype=\"1\"\n    selection columnnum=\"0\" pagelinenum=\"0\" pagenum=\"0\" x=\"k\"\n" +
             paraDump(5, "K5", "h5", "b5", 2)},
        {"p: a running head keeps its own position kind",
         [](DocumentModel& m, UndoHistory& h) {
             KBL::Element* head = firstChildElement(m.headerElement(), m.name(ModelName::para));
             // The command passes PT_NORMAL, yet the record says ptype 2: the kind follows from
             // where the paragraph stands, and its position is counted among the header's
             // children.
             h.beginParaEdit(0, PT_NORMAL, head, head);
             h.endParaEdit(0, PT_NORMAL, head, head);
         },
         tx("p") + "  before para_pos=\"0\" ptype=\"2\"\n    selection columnnum=\"0\" pagelinenum=\"0\" pagenum=\"0\" x=\"k\"\n" +
             "    para id=\"90\" page=\"global\"\n      k\n        \"H\"\n      h\n        \"h\"\n      b\n        \"B\"\n" +
             "  after para_pos=\"0\" ptype=\"2\"\n    selection columnnum=\"0\" pagelinenum=\"0\" pagenum=\"0\" x=\"k\"\n" +
             "    para id=\"90\" page=\"global\"\n      k\n        \"H\"\n      h\n        \"h\"\n      b\n        \"B\"\n"},
        {"b: the body's attributes",
         [](DocumentModel& m, UndoHistory& h) {
             h.beginBodyAttrChange();
             m.setLangAttr(m.bodyElement(), 5);
             // An attribute taken away is simply absent on the after side, so the saved set stands
             // for all the body's attributes and not just for the changed ones.
             m.removeAttr(m.bodyElement(), ModelName::tab);
             h.endBodyAttrChange();
         },
         tx("b") + "  before\n    body lang=\"2\" tab=\"8\"\n  after\n    body lang=\"5\"\n"},
        {"l: a deep copy of the layer's info",
         [](DocumentModel& m, UndoHistory& h) {
             h.beginLayerInfoChange(0);
             // The change is made to the element in the tree; the before side still says 32
             // because it holds a copy.
             m.setPcolsAttr(m.textInfoElement(), 40);
             h.endLayerInfoChange(0);
         },
         tx("l") + "  before\n    kinfo pcols=\"32\" plines=\"22\"\n  after\n    kinfo pcols=\"40\" plines=\"22\"\n"},
        {"a: the paragraphs' attributes, empty copies",
         [](DocumentModel& m, UndoHistory& h) {
             h.beginParaAttrChange(PT_NORMAL, para(m, 0), para(m, 1));
             // The range holds two paragraphs, and their copies have attributes but no layers,
             // since this kind leaves the text out.
             m.setAttr(para(m, 0), ModelName::marker, "m");
             m.setAttr(para(m, 1), ModelName::newpage, "yes");
             h.endParaAttrChange(PT_NORMAL, para(m, 0), para(m, 1));
         },
         tx("a") + "  before para_pos=\"0\" ptype=\"1\"\n    para id=\"1\"\n    para id=\"2\"\n" +
             "  after para_pos=\"0\" ptype=\"1\"\n    para id=\"1\" marker=\"m\"\n    para id=\"2\" newpage=\"yes\"\n"},
        {"c: one layer element's attributes per paragraph",
         [](DocumentModel& m, UndoHistory& h) {
             h.beginLayerAttrChange(2, PT_NORMAL, para(m, 2), para(m, 3));
             // Just the second paragraph changes, but both get an entry, so that the n-th entry
             // belongs to the paragraph at para_pos + n.
             m.setAttr(m.brailleLayerElement(para(m, 3)), ModelName::src, "yes");
             h.endLayerAttrChange(2, PT_NORMAL, para(m, 2), para(m, 3));
         },
         tx("c") + "  before para_pos=\"2\" ptype=\"1\"\n    b\n    b\n" +
             "  after para_pos=\"2\" ptype=\"1\"\n    b\n    b src=\"yes\"\n"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.note);
        auto m = bookModel(5);
        UndoHistory& h = *m->undoHistory();
        c.command(*m, h);
        // Must stop here on failure, as the dump below needs transaction 1. Its index is 1,
        // because index 0 stands for having nothing to undo.
        ASSERT_EQ(h.count(), 1u);
        EXPECT_EQ(h.currentIndex(), 1);
        EXPECT_TRUE(h.isBalanced());
        EXPECT_EQ(dumpTree(h.transactionAt(1)), c.expected);
    }
}

TEST(UndoHistory, OnlyTheOutermostBeginAndEndRecord) {
    auto m = bookModel(3);
    UndoHistory& h = *m->undoHistory();
    h.beginParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0));
    setLayerText(*m, para(*m, 0), 0, "A");
    h.beginParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0)); // a nested command
    h.beginSelection(0);
    // Three begins are open, but only the first has written anything.
    EXPECT_EQ(h.depth(), 3);
    setLayerText(*m, para(*m, 0), 0, "AB");
    h.endSelection(0);
    h.endParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0));
    // The transaction is in the history from its begin on, while ptr moves at the last end. An
    // open transaction thus shows as a count ahead of ptr.
    EXPECT_EQ(h.count(), 1u);
    EXPECT_EQ(h.currentIndex(), 0) << "nothing finished yet";
    setLayerText(*m, para(*m, 0), 0, "ABC");
    h.endParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0));
    ASSERT_EQ(h.count(), 1u);
    EXPECT_EQ(h.currentIndex(), 1);
    EXPECT_TRUE(h.isBalanced());
    {
        std::string d = dumpTree(h.transactionAt(1));
        EXPECT_NE(d.find("\"K1\""), std::string::npos) << "before is the state before the first change";
        EXPECT_NE(d.find("\"ABC\""), std::string::npos) << "after is the state after the last";
        // "AB" was the text when the nested pairs ended; finding it would mean that an inner end
        // had recorded a state.
        EXPECT_EQ(d.find("\"AB\""), std::string::npos);
        EXPECT_EQ(d.find("type=\"s\""), std::string::npos);
    }
}

TEST(UndoHistory, ThreeTypedCharactersAndTheirPointer) {
    auto m = bookModel(2);
    UndoHistory& h = *m->undoHistory();
    EXPECT_EQ(h.currentIndex(), 0);
    EXPECT_EQ(h.undoTarget(), nullptr) << "ptr 0: nothing to undo";
    EXPECT_EQ(h.transactionAt(0), nullptr);
    // Three edits of the same paragraph stay three transactions; the history doesn't join them.
    for (const char* text : {"K1a", "K1ab", "K1abc"}) {
        h.beginParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0));
        setLayerText(*m, para(*m, 0), 0, text);
        h.endParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0));
    }
    EXPECT_EQ(h.count(), 3u);
    EXPECT_EQ(h.currentIndex(), 3);
    EXPECT_EQ(h.undoTarget(), h.transactionAt(3));
    EXPECT_EQ(h.redoTarget(), nullptr);
    EXPECT_EQ(h.transactionAt(4), nullptr);
    // Moving ptr leaves the transactions in place: the one at ptr is next to undo, the one behind
    // it next to redo.
    h.setCurrentIndex(1);
    EXPECT_EQ(h.undoTarget(), h.transactionAt(1));
    EXPECT_EQ(h.redoTarget(), h.transactionAt(2));
    // ptr is kept in the tree as an attribute, so it travels with the document.
    EXPECT_EQ(dumpTree(m->undoInfoElement()), "undoinfo ptr=\"1\"\n");
}

namespace {

// Records one paragraph-edit transaction that changes nothing.
void edit(DocumentModel& m) {
    UndoHistory& h = *m.undoHistory();
    h.beginParaEdit(0, PT_NORMAL, para(m, 0), para(m, 0));
    h.endParaEdit(0, PT_NORMAL, para(m, 0), para(m, 0));
}

} // namespace

TEST(UndoHistory, MarksCancelAndTheDisabledHistory) {
    // types lists the type letters of the transactions from oldest to newest; ptr and depth are
    // the values left after the run.
    struct Case {
        const char* note;
        bool enabled;
        std::function<void(DocumentModel&, UndoHistory&)> run;
        const char* types;
        int ptr;
        int depth;
    };
    const Case cases[] = {
        {"a mark is a complete transaction", true, [](DocumentModel&, UndoHistory& h) { h.addMark(); }, "m", 1, 0},
        {"marks bracket a group", true,
         [](DocumentModel& m, UndoHistory& h) {
             // Marks take an index like other transactions, so two of them around two edits bring
             // ptr to 4.
             h.addMark();
             edit(m);
             edit(m);
             h.addMark();
         },
         "mppm", 4, 0},
        {"a mark inside an open transaction leaves it open", true,
         [](DocumentModel& m, UndoHistory& h) {
             h.beginParaEdit(0, PT_NORMAL, para(m, 0), para(m, 0));
             // The p stands before the m because it was added at its begin. The mark and the later
             // end each move ptr on, which gives 2.
             h.addMark();
             h.endParaEdit(0, PT_NORMAL, para(m, 0), para(m, 0));
         },
         "pm", 2, 0},
        {"cancel at the outermost level removes the transaction", true,
         [](DocumentModel& m, UndoHistory& h) {
             edit(m);
             h.beginParaEdit(0, PT_NORMAL, para(m, 0), para(m, 0));
             // The open transaction is removed from the history and the first edit stays, with ptr
             // still on it.
             h.cancelTransaction();
         },
         "p", 1, 0},
        {"cancel inside a nesting only leaves a level", true,
         [](DocumentModel& m, UndoHistory& h) {
             h.beginParaEdit(0, PT_NORMAL, para(m, 0), para(m, 0));
             h.beginSelection(0);
             // At depth 2 a cancel takes back one level and no transaction; the p stays open for
             // its own end.
             h.cancelTransaction();
             h.endParaEdit(0, PT_NORMAL, para(m, 0), para(m, 0));
         },
         "p", 1, 0},
        {"cancel with nothing open does nothing", true,
         [](DocumentModel& m, UndoHistory& h) {
             edit(m);
             h.cancelTransaction();
         },
         "p", 1, 0},
        {"an end without a begin is ignored", true,
         [](DocumentModel& m, UndoHistory& h) {
             // A stray end must not take the depth below 0, or the next begin would no longer be
             // the outermost and would record nothing.
             h.endSelection(0);
             h.endSelection(0);
             h.beginParaEdit(0, PT_NORMAL, para(m, 0), para(m, 0));
             h.beginSelection(0);
             h.endSelection(0);
             h.endParaEdit(0, PT_NORMAL, para(m, 0), para(m, 0));
         },
         "p", 1, 0},
        {"an unmatched begin keeps later commands nested", true,
         [](DocumentModel& m, UndoHistory& h) {
             // This level is never closed, so the edit runs at depth 2 and records nothing. The
             // lone s stays unfinished, with ptr at 0 and depth at 1.
             h.beginSelection(0);
             edit(m);
         },
         "s", 0, 1},
        {"disabled: begin and end record nothing", false,
         [](DocumentModel& m, UndoHistory& h) {
             edit(m);
             h.beginSelection(0);
             // While disabled even the depth stays 0, so a begin made then leaves nothing to
             // close.
             EXPECT_EQ(h.depth(), 0);
             h.endSelection(0);
         },
         "", 0, 0},
        {"disabled: marks are still written", false,
         [](DocumentModel& m, UndoHistory& h) {
             h.addMark();
             edit(m);
             h.addMark();
         },
         "mm", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto m = bookModel(2);
        UndoHistory& h = *m->undoHistory();
        // Comes before the run because a change of the enabled flag empties the history. A maximum
        // of 0 means no limit.
        h.configure(c.enabled, 0);
        c.run(*m, h);
        EXPECT_EQ(historyTypes(*m), c.types);
        EXPECT_EQ(h.currentIndex(), c.ptr);
        EXPECT_EQ(h.depth(), c.depth);
        EXPECT_EQ(h.isBalanced(), c.depth == 0);
        EXPECT_EQ(m->undoBodyElement()->getFirstChild() == nullptr, std::string(c.types).empty());
    }
}

TEST(UndoHistory, ScopesCloseEveryLevel) {
    auto m = bookModel(2);
    UndoHistory& h = *m->undoHistory();
    {
        // A scope begins on construction. end() finishes the level, and a scope destroyed without
        // it cancels the level, so an early return or exception can't leave the depth raised.
        UndoScope outer(&h, UndoHistory::KindParaEdit, 0, PT_NORMAL, para(*m, 0), para(*m, 0));
        {
            UndoScope inner(&h, UndoHistory::KindSelection, 0);
            EXPECT_EQ(h.depth(), 2);
        } // left without end: the inner level is given up
        // Giving up the inner level must not touch the transaction the outer scope has open.
        EXPECT_EQ(h.depth(), 1);
        setLayerText(*m, para(*m, 0), 0, "new");
        outer.end();
    }
    EXPECT_TRUE(h.isBalanced());
    EXPECT_EQ(historyTypes(*m), "p");
    try {
        // The exception destroys the scope before the handler runs, at the outermost level, so the
        // whole transaction goes and the types stay "p".
        UndoScope failing(&h, UndoHistory::KindBodyAttr);
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(h.isBalanced()) << "an exception cancels the open transaction";
    EXPECT_EQ(historyTypes(*m), "p");
    {
        UndoScope removal(&h, UndoHistory::KindParaEdit, 0, PT_NORMAL, para(*m, 1), para(*m, 1));
        delete m->bodyElement()->removeChild(para(*m, 1));
        // The scope was made with the paragraph that is now deleted, so the end must be given an
        // empty range in its place. The after side then has no para_pos.
        removal.end(nullptr, nullptr);
    }
    EXPECT_EQ(historyTypes(*m), "pp");
    EXPECT_EQ(dumpTree(h.transactionAt(2)).find("after para_pos"), std::string::npos);
}

TEST(UndoHistory, ClearConfigureAndTrim) {
    // Edit number i saves the text "e" and i on its before side, so firstBefore tells which
    // transaction is now the oldest.
    struct Case {
        const char* note;
        unsigned maximum;
        int edits;
        int undoneTo; // ptr set before the last edit; -1 leaves it
        unsigned count;
        int ptr;
        const char* firstBefore; // k text saved by the oldest transaction left
    };
    // With a maximum of 5, the sixth edit makes six transactions and the first goes, leaving "e2"
    // as the oldest. Setting ptr to 0 first changes nothing in that: the undone steps stay, the
    // new one is added behind them, and ptr ends on it at 5.
    const Case cases[] = {
        {"unlimited keeps all", 0, 5, -1, 5, 5, "e1"},
        {"within the maximum", 5, 5, -1, 5, 5, "e1"},
        {"the 6th of 5 drops the oldest", 5, 6, -1, 5, 5, "e2"},
        {"everything undone: the oldest go, the new change stays", 5, 6, 0, 5, 5, "e2"},
        {"a maximum of 1 keeps the newest", 1, 4, -1, 1, 1, "e4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto m = bookModel(2);
        UndoHistory& h = *m->undoHistory();
        h.configure(true, c.maximum);
        for (int i = 1; i <= c.edits; ++i) {
            if (i == c.edits && c.undoneTo >= 0)
                h.setCurrentIndex(c.undoneTo);
            // Set outside the transaction, so that it is the state the begin copies.
            setLayerText(*m, para(*m, 0), 0, "e" + std::to_string(i));
            h.beginParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0));
            setLayerText(*m, para(*m, 0), 0, "x");
            h.endParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0));
        }
        EXPECT_EQ(h.count(), c.count);
        EXPECT_EQ(h.currentIndex(), c.ptr);
        std::string first = dumpTree(h.transactionAt(1));
        EXPECT_NE(first.find(std::string("\"") + c.firstBefore + "\""), std::string::npos) << first;
    }

    auto m = bookModel(2);
    UndoHistory& h = *m->undoHistory();
    edit(*m);
    edit(*m);
    // Just the maximum changes here, so two transactions remain although the new limit is 1.
    h.configure(true, 1);
    EXPECT_EQ(h.count(), 2u) << "a new maximum applies from the next finished transaction";
    h.configure(true, 0);
    h.configure(false, 0);
    EXPECT_EQ(h.count(), 0u) << "a changed enabled flag clears";
    EXPECT_EQ(h.currentIndex(), 0);
    EXPECT_FALSE(h.isEnabled());
    h.configure(true, 0);
    edit(*m);
    h.beginParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0));
    // Clearing in the middle of a transaction also resets the depth. The end that follows then has
    // no begin and is ignored instead of writing to a removed element.
    h.clear();
    EXPECT_EQ(h.count(), 0u);
    EXPECT_EQ(h.currentIndex(), 0);
    EXPECT_TRUE(h.isBalanced()) << "the open transaction went with the history";
    h.endParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0));
    EXPECT_EQ(h.count(), 0u);
    EXPECT_EQ(dumpTree(m->undoElement()), "undo\n  undoinfo ptr=\"0\"\n  undobody\n");
}

TEST(UndoHistory, ReplayMovesThePointerWithinTheHistory) {
    struct Case {
        int ptr;
        bool undo;
        int after;
    };
    // ptr moves by one and stops at both ends of the history of three: an undo at 0 stays at 0, a
    // redo at 3 stays at 3.
    const Case cases[] = {{3, true, 2}, {1, true, 0}, {0, true, 0}, {0, false, 1}, {2, false, 3}, {3, false, 3}};
    auto m = bookModel(2);
    UndoHistory& h = *m->undoHistory();
    edit(*m);
    edit(*m);
    edit(*m);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ptr) + (c.undo ? " undo" : " redo"));
        h.setCurrentIndex(c.ptr);
        // Replay brackets the applying of a step. Nothing is applied here, so just the pointer's
        // move at the end is seen.
        h.beginReplay();
        EXPECT_TRUE(h.isReplaying());
        h.endReplay(c.undo);
        EXPECT_FALSE(h.isReplaying());
        EXPECT_EQ(h.currentIndex(), c.after);
    }
    h.setCurrentIndex(1);
    h.beginReplay();
    // The edit is recorded, so the count goes from 3 to 4, but ptr must stay on the step being
    // replayed. endReplay(true) then takes it from 1 to 0.
    edit(*m);
    EXPECT_EQ(h.count(), 4u);
    EXPECT_EQ(h.currentIndex(), 1) << "a step recorded while replaying leaves ptr alone";
    h.endReplay(true);
    EXPECT_EQ(h.currentIndex(), 0);
}

TEST(UndoHistory, HelpersAndBinding) {
    EXPECT_STREQ(UndoHistory::layerCode(0), "k");
    EXPECT_STREQ(UndoHistory::layerCode(1), "h");
    EXPECT_STREQ(UndoHistory::layerCode(2), "b");
    // Codes outside 0 to 2 give an empty string, not null, so the result can be used as text
    // unchecked.
    EXPECT_STREQ(UndoHistory::layerCode(3), "");
    EXPECT_STREQ(UndoHistory::layerCode(-1), "");

    auto m = bookModel(3);
    UndoHistory& h = *m->undoHistory();
    EXPECT_EQ(h.siblingIndex(para(*m, 2)), 2u);
    // Null gives 0, the same as a first child, so a caller who needs to tell them apart has to
    // test for null first.
    EXPECT_EQ(h.siblingIndex(nullptr), 0u);
    EXPECT_EQ(h.elementAt(PT_NORMAL, 1), para(*m, 1));
    EXPECT_EQ(h.elementAt(PT_NORMAL, 3), nullptr);
    EXPECT_EQ(h.elementAt(PT_HEADER, 0), firstChildElement(m->headerElement(), m->name(ModelName::para)));
    EXPECT_EQ(h.elementAt(PT_FOLD, 0), nullptr);
    LayoutPlace b;
    b.page = 2;
    b.pageLine = 3;
    b.column = 4;
    // Without a second place the record is a caret with no end attributes. The element belongs to
    // the caller, who must delete it or put it into a tree.
    std::unique_ptr<KBL::Element> caret(h.selectionRecord(1, &b, nullptr));
    EXPECT_EQ(dumpTree(caret.get()), "selection columnnum=\"4\" pagelinenum=\"3\" pagenum=\"2\" x=\"h\"\n");

    // A tree without the history elements gets them; junk in undobody
    // goes.
    auto bare = makeModel(std::string(kHead) + "<doc ver=\"3.0\"><info/><body><para id=\"1\"><k>a</k><h/><b/></para></body></doc>");
    EXPECT_EQ(bare->undoHistory()->count(), 0u);
    EXPECT_EQ(dumpTree(bare->undoElement()), "undo\n  undoinfo ptr=\"0\"\n  undobody\n");
    // The undobody holds white space, a foreign element and one transaction; only the transaction
    // may stay, as positions are counted over the children. The ptr of 9 is kept as read.
    auto junk = makeModel(std::string(kHead) +
                          "<doc ver=\"3.0\"><info/><body/><undo><undoinfo ptr=\"9\"/><undobody> <x/>"
                          "<transaction type=\"m\"/> </undobody></undo></doc>");
    EXPECT_EQ(junk->undoHistory()->count(), 1u);
    EXPECT_EQ(junk->undoHistory()->currentIndex(), 9);
    EXPECT_EQ(junk->undoHistory()->undoTarget(), nullptr) << "a pointer beyond the history has nothing to undo";
    EXPECT_EQ(dumpTree(junk->undoBodyElement()), "undobody\n  transaction type=\"m\"\n");

    // A new tree: the history lets go of the old elements and binds anew.
    edit(*m);
    // Left open on purpose: the tree is replaced while the depth is 1, and the history must not
    // carry that level or the old elements over.
    h.beginParaEdit(0, PT_NORMAL, para(*m, 0), para(*m, 0));
    m->setDom(parseXmlText(book(1)));
    EXPECT_TRUE(h.isBalanced());
    EXPECT_EQ(h.count(), 0u);
    edit(*m);
    EXPECT_EQ(h.count(), 1u);
    EXPECT_EQ(h.currentIndex(), 1);
}

namespace {

// One typed character in the n-th body paragraph, as a paragraph-edit
// transaction; the places it recorded on its two sides.
std::string typeAt(DocumentModel& m, int n) {
    // Gives the positions as "before/after", so "3/3" means that both sides found the paragraph at
    // index 3.
    UndoHistory& h = *m.undoHistory();
    KBL::Element* p = para(m, n);
    h.beginParaEdit(0, PT_NORMAL, p, p);
    setLayerText(m, p, 0, layerText(m, p, 0) + "x");
    h.endParaEdit(0, PT_NORMAL, p, p);
    // Reads the newest transaction by count and not by ptr, since new ones are added at the end
    // whatever ptr was.
    UndoRecord r(&m, h.transactionAt(h.count()));
    return std::to_string(r.paraPos(true)) + "/" + std::to_string(r.paraPos(false));
}

} // namespace

TEST(UndoHistory, AnEditRunRecordsTheParagraphsPlaceAfterEveryChange) {
    // Between two characters typed into the same paragraph the tree changes
    // before it in ways the history must notice; the second character must
    // record the paragraph where it now stands.
    struct Case {
        const char* note;
        std::function<void(DocumentModel&)> between;
        int before; // the paragraph's index before and after the change
        int after;
    };
    const Case cases[] = {
        {"nothing in between", [](DocumentModel&) {}, 3, 3},
        {"an edit of unknown range puts a paragraph at the top",
         [](DocumentModel& m) {
             UndoHistory& h = *m.undoHistory();
             // The begin doesn't know which paragraphs will change and passes nulls. The end then
             // names a paragraph that wasn't there before, so those behind it move down by one,
             // here from 3 to 4.
             h.beginParaEdit(0, PT_NORMAL, nullptr, nullptr);
             KBL::Element* n = m.insertNewPara(m.firstPara(), false);
             h.endParaEdit(0, PT_NORMAL, n, n);
         },
         3, 4},
        {"an edit of unknown range takes the first paragraph away",
         [](DocumentModel& m) {
             UndoHistory& h = *m.undoHistory();
             h.beginParaEdit(0, PT_NORMAL, nullptr, nullptr);
             // Both sides have a null range, so nothing in the calls tells that the paragraphs
             // moved up; the place must be found anew regardless.
             m.removePara();
             h.endParaEdit(0, PT_NORMAL, nullptr, nullptr);
         },
         3, 2},
        {"an edit of the paragraph before splits it",
         [](DocumentModel& m) {
             UndoHistory& h = *m.undoHistory();
             KBL::Element* p = para(m, 2);
             h.beginParaEdit(0, PT_NORMAL, p, p);
             // The new paragraph goes in behind p, so the end's range is one longer than the
             // begin's, and the paragraph at 3 moves to 4.
             KBL::Element* n = m.insertNewPara(p, true);
             h.endParaEdit(0, PT_NORMAL, p, n);
         },
         3, 4},
        {"undoing a split before it",
         [](DocumentModel& m) {
             UndoHistory& h = *m.undoHistory();
             KBL::Element* p = para(m, 1);
             h.beginParaEdit(0, PT_NORMAL, p, p);
             KBL::Element* n = m.insertNewPara(p, true);
             h.endParaEdit(0, PT_NORMAL, p, n);
             // Taken before the next edit is recorded, while the split is still the newest
             // transaction.
             const int split = static_cast<int>(h.count());
             EXPECT_EQ(typeAt(m, 4), "4/4");
             // The split alone is taken back; the paragraph typed into
             // stays the same element.
             KBL::Element* typed = para(m, 4);
             // Makes the split the step to undo, passing over the character typed after it. The
             // paragraph returns from 4 to 3 without being replaced, so a place remembered for
             // this element would now be wrong.
             h.setCurrentIndex(split);
             EXPECT_EQ(UndoReplay(&m).undo(), UndoReplay::Applied);
             EXPECT_EQ(para(m, 3), typed);
         },
         3, 3},
        {"a paragraph put straight before it without any record",
         [](DocumentModel& m) { m.insertNewPara(para(m, 3), false); }, 3, 4},
        {"the history cleared and a paragraph taken away",
         [](DocumentModel& m) {
             // With the history emptied there is no earlier record to go by, and the removal
             // itself isn't recorded either.
             m.undoHistory()->clear();
             m.removePara();
         },
         3, 2},
    };
    for (const Case& c : cases) {
        auto m = bookModel(6);
        EXPECT_EQ(typeAt(*m, c.before), std::to_string(c.before) + "/" + std::to_string(c.before)) << c.note;
        // Typed twice at the same place, so that the change in between comes in the middle of a
        // run of edits and not after a first one.
        EXPECT_EQ(typeAt(*m, c.before), std::to_string(c.before) + "/" + std::to_string(c.before)) << c.note;
        c.between(*m);
        EXPECT_EQ(typeAt(*m, c.after), std::to_string(c.after) + "/" + std::to_string(c.after)) << c.note;
    }
}
