/*
 * Drives UndoReplay against documents built in memory or loaded from disk. An edit is wrapped in a
 * begin and an end call on UndoHistory, which records a transaction; undo() or redo() then applies
 * one step, and dumps of the tree taken before and after are compared. The history's current index
 * says where the next undo or redo starts, while the replays themselves are appended as further
 * transactions, so index and count move apart. Other tests cover restored selections, mark groups,
 * refused records and random edits on a large book.
 */
#include "editor/model/undo/UndoReplay.h"

#include "editor/model/undo/UndoRecord.h"
#include "editor/model/tests/FileTestSupport.h"
#include "editor/model/tests/UndoTestSupport.h"
#include "editor/testsupport/BookGenerator.h"

#include "kbl/base/Element.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

using namespace undotest;

namespace {

struct ReplayCase {
    const char* note;
    // One recorded command; the state before it and after it are compared.
    std::function<void(DocumentModel&, UndoHistory&)> command;
};

// Replaces the whole layer 0 text of one body paragraph as a single recorded p transaction and
// leaves the caret behind the new text. Both the text change and the caret move lie between the
// begin and end calls, so they belong to the same command.
void typeInto(DocumentModel& m, int paraIndex, const std::string& text) {
    UndoHistory& h = *m.undoHistory();
    KBL::Element* p = para(m, paraIndex);
    h.beginParaEdit(0, PT_NORMAL, p, p);
    setLayerText(m, p, 0, text);
    select(m, 0, paraIndex, static_cast<unsigned>(text.size()));
    h.endParaEdit(0, PT_NORMAL, p, p);
}

} // namespace

// Each command runs on its own five-paragraph model, then goes through undo, redo, undo and an
// undo of the recorded undo. For paragraph edits the begin call names the paragraphs the edit will
// replace, and the end call names those that stand in their place.
TEST(UndoReplay, EachKindIsUndoneAndRedone) {
    const ReplayCase cases[] = {
        {"p: text", [](DocumentModel& m, UndoHistory&) { typeInto(m, 1, "K2xy"); }},
        {"p: split a paragraph in two",
         [](DocumentModel& m, UndoHistory& h) {
             KBL::Element* p = para(m, 2);
             h.beginParaEdit(0, PT_NORMAL, p, p);
             setLayerText(m, p, 0, "K");
             // Passing true inserts the new paragraph after p; false, used in the insert case
             // below, puts it before. The end call then names p to q, so undo must replace two
             // paragraphs by the one saved.
             KBL::Element* q = m.insertNewPara(p, true);
             setLayerText(m, q, 0, "3");
             h.endParaEdit(0, PT_NORMAL, p, q);
         }},
        {"p: join two paragraphs",
         [](DocumentModel& m, UndoHistory& h) {
             KBL::Element* p = para(m, 0);
             KBL::Element* q = para(m, 1);
             h.beginParaEdit(0, PT_NORMAL, p, q);
             setLayerText(m, p, 0, "K1K2");
             // removeChild only detaches the node, so the caller deletes it. This has to come
             // after beginParaEdit, which is given q, and the end call names p alone because q no
             // longer exists.
             delete m.bodyElement()->removeChild(q);
             h.endParaEdit(0, PT_NORMAL, p, p);
         }},
        {"p: remove the last paragraph",
         [](DocumentModel& m, UndoHistory& h) {
             KBL::Element* p = para(m, 4);
             h.beginParaEdit(0, PT_NORMAL, p, p);
             delete m.bodyElement()->removeChild(p);
             // Null for both ends means an empty range: no paragraph stands in place of the
             // removed one, so undo has nothing to take out and only inserts. The insert case uses
             // the same form in its begin call.
             h.endParaEdit(0, PT_NORMAL, nullptr, nullptr);
         }},
        {"p: insert a paragraph at the start",
         [](DocumentModel& m, UndoHistory& h) {
             h.beginParaEdit(0, PT_NORMAL, nullptr, nullptr);
             KBL::Element* n = m.insertNewPara(para(m, 0), false);
             h.endParaEdit(0, PT_NORMAL, n, n);
         }},
        {"p: a running head",
         [](DocumentModel& m, UndoHistory& h) {
             KBL::Element* head = firstChildElement(m.headerElement(), m.name(ModelName::para));
             h.beginParaEdit(0, PT_HEADER, head, head);
             setLayerText(m, head, 0, "HEAD");
             h.endParaEdit(0, PT_HEADER, head, head);
         }},
        {"b: body attributes",
         [](DocumentModel& m, UndoHistory& h) {
             h.beginBodyAttrChange();
             m.setLangAttr(m.bodyElement(), 4);
             m.removeAttr(m.bodyElement(), ModelName::tab);
             h.endBodyAttrChange();
         }},
        {"l: layer info",
         [](DocumentModel& m, UndoHistory& h) {
             h.beginLayerInfoChange(0);
             m.setPcolsAttr(m.textInfoElement(), 40);
             m.setAttr(m.textInfoElement(), ModelName::fold1, "5");
             h.endLayerInfoChange(0);
         }},
        {"a: paragraph attributes",
         [](DocumentModel& m, UndoHistory& h) {
             h.beginParaAttrChange(PT_NORMAL, para(m, 1), para(m, 2));
             m.setAttr(para(m, 1), ModelName::newpage, "yes");
             m.removeAttr(para(m, 2), ModelName::id);
             h.endParaAttrChange(PT_NORMAL, para(m, 1), para(m, 2));
         }},
        {"c: layer attributes",
         [](DocumentModel& m, UndoHistory& h) {
             h.beginLayerAttrChange(1, PT_NORMAL, para(m, 3), para(m, 4));
             m.setAttr(m.kanaLayerElement(para(m, 3)), ModelName::src, "yes");
             m.setAttr(m.kanaLayerElement(para(m, 4)), ModelName::ekp, "001");
             h.endLayerAttrChange(1, PT_NORMAL, para(m, 3), para(m, 4));
         }},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.note);
        auto m = bookModel(5);
        UndoHistory& h = *m->undoHistory();
        UndoReplay replay(m.get());
        std::string original = docDump(*m);
        EXPECT_FALSE(replay.canUndo());
        c.command(*m, h);
        std::string changed = docDump(*m);
        // Guards the rest of the case: if a command left the tree as it was, the comparisons after
        // undo and redo would pass without proving anything.
        ASSERT_NE(changed, original);
        ASSERT_EQ(h.count(), 1u);
        EXPECT_TRUE(replay.canUndo());
        EXPECT_FALSE(replay.canRedo());

        EXPECT_EQ(replay.undo(), UndoReplay::Applied);
        // This holds only because docDump leaves the history out: by now the history has grown
        // from one transaction to two.
        EXPECT_EQ(docDump(*m), original);
        EXPECT_EQ(h.count(), 2u) << "the undo is recorded as a new transaction";
        EXPECT_EQ(h.currentIndex(), 0);
        EXPECT_TRUE(h.isBalanced());
        EXPECT_EQ(replay.undo(), UndoReplay::Nothing);

        EXPECT_EQ(replay.redo(), UndoReplay::Applied);
        EXPECT_EQ(docDump(*m), changed);
        EXPECT_EQ(h.count(), 3u);
        EXPECT_EQ(h.currentIndex(), 1);

        EXPECT_EQ(replay.undo(), UndoReplay::Applied);
        EXPECT_EQ(docDump(*m), original);
        EXPECT_EQ(h.count(), 4u);
        // The recorded undo step is itself undoable: further undos reach
        // every earlier state.
        h.setCurrentIndex(4);
        // The history now holds the command, its undo, its redo and the second undo. With the
        // index at 4, this undo reverses that second undo, so the document returns to the changed
        // state and the index goes to 3.
        EXPECT_EQ(replay.undo(), UndoReplay::Applied);
        EXPECT_EQ(docDump(*m), changed);
        EXPECT_EQ(h.currentIndex(), 3);
        // Replays can take paragraphs out of the tree, so a selection in one of the three layers
        // could be left on a detached paragraph; the parent check catches that.
        for (int layer = 0; layer < 3; ++layer) {
            const Mp& mp = m->begMp(layer);
            if (mp.ptype == PT_NORMAL) {
                ASSERT_NE(mp.para, nullptr);
                EXPECT_EQ(mp.para->getParentNode(), m->bodyElement()) << "no selection in a removed paragraph";
            }
        }
    }
}

// The body's settings the layout works from follow the body through undo
// and redo, as they follow it when the document is opened.
TEST(UndoReplay, ReplayedBodyAttributesReachTheLayout) {
    auto m = bookModel(3);
    UndoHistory& h = *m->undoHistory();
    UndoReplay replay(m.get());
    const int tab = m->docDefaults().tab;
    h.beginBodyAttrChange();
    // The tab is moved by 3 from the value in use, so the new value differs from the old one, and
    // a replay that changed only the body element without refreshing docDefaults would be noticed.
    m->setDocTab(tab + 3);
    m->readBodyAttributes();
    h.endBodyAttrChange();
    ASSERT_EQ(m->docDefaults().tab, tab + 3);

    ASSERT_EQ(replay.undo(), UndoReplay::Applied);
    EXPECT_EQ(m->docDefaults().tab, tab) << "undo";
    ASSERT_EQ(replay.redo(), UndoReplay::Applied);
    EXPECT_EQ(m->docDefaults().tab, tab + 3) << "redo";
}

// A line feed put into a text by pasting stays there; undo and redo give
// back exactly the edited tree, the line feed with it.
TEST(UndoReplay, ALoneLineFeedComesBackWithRedo) {
    const char* const texts[] = {"K\nL", "\n", "K\r\nL"};
    for (const char* text : texts) {
        auto m = bookModel(3);
        UndoReplay replay(m.get());
        std::string original = docDump(*m);
        typeInto(*m, 1, text);
        std::string changed = docDump(*m);
        ASSERT_EQ(layerText(*m, para(*m, 1), 0), text);
        ASSERT_EQ(replay.undo(), UndoReplay::Applied);
        EXPECT_EQ(docDump(*m), original) << text;
        ASSERT_EQ(replay.redo(), UndoReplay::Applied);
        EXPECT_EQ(docDump(*m), changed) << text;
        EXPECT_EQ(layerText(*m, para(*m, 1), 0), text);
    }
}

TEST(UndoReplay, ThreeTypedCharactersUndoToTheSecondState) {
    auto m = bookModel(3);
    UndoHistory& h = *m->undoHistory();
    UndoReplay replay(m.get());
    typeInto(*m, 0, "K1a");
    typeInto(*m, 0, "K1ab");
    typeInto(*m, 0, "K1abc");
    EXPECT_EQ(h.currentIndex(), 3);
    // Undo takes transaction 3 and moves the index to 2, and its own record becomes transaction 4.
    // The next undo starts from the index, not from the end of the history, so it reverses
    // transaction 2 and not the undo just recorded.
    EXPECT_EQ(replay.undo(), UndoReplay::Applied);
    EXPECT_EQ(layerText(*m, para(*m, 0), 0), "K1ab");
    EXPECT_EQ(h.currentIndex(), 2);
    EXPECT_EQ(h.count(), 4u);
    EXPECT_EQ(replay.undo(), UndoReplay::Applied);
    EXPECT_EQ(replay.undo(), UndoReplay::Applied);
    EXPECT_EQ(layerText(*m, para(*m, 0), 0), "K1");
    EXPECT_EQ(replay.redo(), UndoReplay::Applied);
    EXPECT_EQ(layerText(*m, para(*m, 0), 0), "K1a");
    // A new change after undos keeps the undone transactions in the
    // history and puts ptr at the end.
    typeInto(*m, 1, "K2z");
    // Three edits, three undos and one redo make 7 transactions, and this edit is the eighth. The
    // index stood at 1 after the redo and now jumps to 8.
    EXPECT_EQ(h.count(), 8u);
    EXPECT_EQ(h.currentIndex(), 8);
}

TEST(UndoReplay, TheSelectionIsRestoredAfterTheLayout) {
    struct Case {
        const char* note;
        int layer;
        int para;
        unsigned offset;
        int endPara; // -1: a caret
        unsigned endOffset;
    };
    const Case cases[] = {
        {"a caret in the text layer", 0, 4, 1, -1, 0},
        {"a selection across pages in the kana layer", 1, 1, 1, 3, 2},
        {"a caret at the end of the braille layer", 2, 0, 2, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto m = bookModel(5);
        UndoHistory& h = *m->undoHistory();
        // beginParaEdit takes the selection that stands when it is called, so the one to be
        // restored is set first. The selection is then moved to the first paragraph before the end
        // call; without that, undo could pass by leaving it where it was.
        select(*m, c.layer, c.para, c.offset, c.endPara, c.endOffset);
        KBL::Element* p = para(*m, c.para);
        h.beginParaEdit(c.layer, PT_NORMAL, p, p);
        setLayerText(*m, p, c.layer, "changed text");
        select(*m, c.layer, 0, 0);
        h.endParaEdit(c.layer, PT_NORMAL, p, p);
        // The cast relies on the test model being built with LineFormatter objects. The counter is
        // read after the edit, so only the layout work of the undo is counted.
        auto* f = static_cast<LineFormatter*>(m->formatter(c.layer));
        int formatted = f->formatAllCalls;

        UndoReplay replay(m.get());
        ASSERT_EQ(replay.undo(), UndoReplay::Applied);
        EXPECT_EQ(f->formatAllCalls, formatted + 1) << "laid out again before the selection is placed";
        EXPECT_EQ(replay.activeLayer(), c.layer);
        const Mp& beg = m->begMp(c.layer);
        const Mp& end = m->endMp(c.layer);
        ASSERT_EQ(beg.ptype, PT_NORMAL);
        // The paragraph is looked up again instead of being compared with p, because undo puts the
        // saved paragraph in place of the edited one.
        EXPECT_EQ(beg.para, para(*m, c.para)) << "the restored paragraph";
        ASSERT_NE(beg.bp, nullptr);
        EXPECT_EQ(layerOffsetOf(m->layerElement(beg.para, c.layer), *beg.bp), c.offset);
        if (c.endPara < 0) {
            EXPECT_EQ(end.ptype, PT_NONE) << "a caret, not a selection";
        } else {
            ASSERT_EQ(end.ptype, PT_NORMAL);
            EXPECT_EQ(end.para, para(*m, c.endPara));
            EXPECT_EQ(layerOffsetOf(m->layerElement(end.para, c.layer), *end.bp), c.endOffset);
        }
        auto fresh = bookModel(5);
        EXPECT_EQ(layerText(*m, para(*m, c.para), c.layer), layerText(*fresh, para(*fresh, c.para), c.layer));
    }
}

TEST(UndoReplay, AMarkGroupIsOneStep) {
    auto m = bookModel(4);
    UndoHistory& h = *m->undoHistory();
    UndoReplay replay(m.get());
    std::string original = docDump(*m);
    h.addMark();
    typeInto(*m, 0, "A");
    typeInto(*m, 1, "B");
    typeInto(*m, 2, "C");
    h.addMark();
    std::string changed = docDump(*m);
    typeInto(*m, 3, "D"); // after the group
    std::string last = docDump(*m);
    // The index is 6 here. The first undo takes the last p and goes to 5, where the closing mark
    // stands; the next one runs back through the three edits to the opening mark and lands on 0.
    EXPECT_EQ(historyTypes(*m), "mpppmp");

    ASSERT_EQ(replay.undo(), UndoReplay::Applied);
    EXPECT_EQ(docDump(*m), changed) << "a plain step first";
    ASSERT_EQ(replay.undo(), UndoReplay::Applied);
    EXPECT_EQ(docDump(*m), original) << "the whole group at once";
    EXPECT_EQ(h.currentIndex(), 0);
    // The literals are split by step: the six entries from before, the p added by the first undo,
    // then the group replayed with marks of its own, so that the undo of a group is a group again.
    EXPECT_EQ(historyTypes(*m), "mpppmp" "p" "mpppm");
    ASSERT_EQ(replay.redo(), UndoReplay::Applied);
    EXPECT_EQ(docDump(*m), changed);
    EXPECT_EQ(h.currentIndex(), 5);
    ASSERT_EQ(replay.redo(), UndoReplay::Applied);
    EXPECT_EQ(docDump(*m), last);
    EXPECT_EQ(h.currentIndex(), 6) << "ptr stands on the redone transaction; the replays follow it";
    EXPECT_TRUE(h.isBalanced());
    EXPECT_FALSE(h.isReplaying());

    // A group whose opening mark is gone (trimmed away): undo stops at
    // the start of the history and closes the group with a mark at the end;
    // then undo has run out instead of starting over from the end.
    auto open = bookModel(3);
    UndoHistory& oh = *open->undoHistory();
    std::string before = docDump(*open);
    typeInto(*open, 0, "X");
    typeInto(*open, 1, "Y");
    oh.addMark();
    UndoReplay r2(open.get());
    ASSERT_EQ(r2.undo(), UndoReplay::Applied);
    EXPECT_EQ(docDump(*open), before);
    // The replay opens its group with a mark when it starts from the closing one, then adds two p
    // records. Its final m stands apart because it is written on reaching the start of the
    // history, not on meeting a mark.
    EXPECT_EQ(historyTypes(*open), "ppm" "mpp" "m");
    EXPECT_EQ(oh.currentIndex(), 0) << "the group ends at the start of the history";
    EXPECT_FALSE(r2.canUndo());
    EXPECT_EQ(r2.undo(), UndoReplay::Nothing);
    EXPECT_EQ(historyTypes(*open), "ppm" "mpp" "m") << "nothing more is appended";
    ASSERT_EQ(r2.redo(), UndoReplay::Applied);
    EXPECT_NE(docDump(*open), before) << "redo brings the group back";
}

TEST(UndoReplay, ReadOnlyAndEmptyRecordsDoNothing) {
    auto m = makeModel(std::string(kHead) +
                       "<doc ver=\"3.0\"><info/><body><para id=\"1\"><k>a</k><h/><b/></para></body><undo>"
                       "<undoinfo ptr=\"1\"/><undobody><transaction type=\"e\"/><transaction type=\"q\"/>"
                       "</undobody></undo></doc>");
    UndoReplay replay(m.get());
    EXPECT_FALSE(replay.canUndo());
    EXPECT_EQ(replay.undo(), UndoReplay::Nothing);
    m->undoHistory()->setCurrentIndex(1);
    EXPECT_FALSE(replay.canRedo()) << "an unknown letter reads as kind 0";

    auto ro = bookModel(2);
    typeInto(*ro, 0, "x");
    // The flag is set after the edit, so the history does hold a transaction that could be undone,
    // and only the read-only state keeps undo from running.
    ro->fileFormat().readOnly = 1;
    UndoReplay r2(ro.get());
    EXPECT_FALSE(r2.canUndo());
    EXPECT_EQ(r2.undo(), UndoReplay::Nothing);
    EXPECT_EQ(layerText(*ro, para(*ro, 0), 0), "x");
}

TEST(UndoReplay, AnUnclosedCommandDoesNotStopUndo) {
    auto m = bookModel(2);
    UndoHistory& h = *m->undoHistory();
    typeInto(*m, 0, "x");
    // Leaves an open record in the history. Undo has to discard it, or the history would still be
    // unbalanced after the replay.
    h.beginSelection(0); // a command that never ended
    UndoReplay replay(m.get());
    ASSERT_EQ(replay.undo(), UndoReplay::Applied);
    EXPECT_EQ(layerText(*m, para(*m, 0), 0), "K1");
    EXPECT_TRUE(h.isBalanced());
    EXPECT_EQ(historyTypes(*m), "pp") << "the incomplete record went; the undo was recorded";
}

// Records that come from a file or a stale history must never reach past
// the tree: each malformed one is refused and the history dropped.
TEST(UndoReplay, MalformedHistoriesAreRefused) {
    // Undo removes what the after side describes and inserts what the before side saved, so both
    // positions are checked against a body of two paragraphs. Position 1 with three paragraphs
    // reaches 4, past 2. In the insertion case, removing one paragraph at 1 leaves one, so
    // position 2 lies beyond the end. A c record must also keep to one kind of layer element: k
    // followed by h is refused.
    const char* const records[] = {
        // paragraph position beyond the body
        "<transaction type=\"p\"><before para_pos=\"0\" ptype=\"1\"><para><k>x</k><h/><b/></para></before>"
        "<after para_pos=\"7\" ptype=\"1\"><para><k>y</k><h/><b/></para></after></transaction>",
        // more paragraphs to remove than there are
        "<transaction type=\"p\"><before para_pos=\"0\" ptype=\"1\"/>"
        "<after para_pos=\"1\" ptype=\"1\"><para/><para/><para/></after></transaction>",
        // negative position
        "<transaction type=\"p\"><before para_pos=\"-1\" ptype=\"1\"><para/></before>"
        "<after para_pos=\"0\" ptype=\"1\"><para/></after></transaction>",
        // a container kind that has none
        "<transaction type=\"p\"><before para_pos=\"0\" ptype=\"4\"><para/></before>"
        "<after para_pos=\"0\" ptype=\"4\"><para/></after></transaction>",
        "<transaction type=\"p\"><before para_pos=\"0\" ptype=\"99\"><para/></before><after/></transaction>",
        // saved paragraphs without a position
        "<transaction type=\"p\"><before><para/></before><after/></transaction>",
        // an insertion place beyond the body after the removal
        "<transaction type=\"p\"><before para_pos=\"2\" ptype=\"1\"><para/></before>"
        "<after para_pos=\"1\" ptype=\"1\"><para/></after></transaction>",
        // attributes for more paragraphs than there are
        "<transaction type=\"a\"><before para_pos=\"1\" ptype=\"1\"><para/><para/></before><after/></transaction>",
        "<transaction type=\"a\"><before para_pos=\"0\" ptype=\"1\"><k/></before><after/></transaction>",
        "<transaction type=\"c\"><before para_pos=\"0\" ptype=\"1\"><k/><h/></before><after/></transaction>",
        "<transaction type=\"c\"><before para_pos=\"5\" ptype=\"1\"><k/></before><after/></transaction>",
        "<transaction type=\"c\"><before ptype=\"1\"><k/></before><after/></transaction>",
        // a body or layer info of the wrong kind, or none
        "<transaction type=\"b\"><before/><after/></transaction>",
        "<transaction type=\"b\"><before><para/></before><after/></transaction>",
        "<transaction type=\"l\"><before/><after/></transaction>",
        "<transaction type=\"l\"><before><body/></before><after/></transaction>",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        auto m = makeModel(std::string(kHead) +
                               "<doc ver=\"3.0\"><info><kinfo/></info><header/><footer/><body>"
                               "<para id=\"1\"><k>a</k><h/><b/></para><para id=\"2\"><k>b</k><h/><b/></para></body>"
                               "<undo><undoinfo ptr=\"1\"/><undobody>" +
                               record + "</undobody></undo></doc>",
                           &lineParts());
        ASSERT_NE(m, nullptr);
        std::string before = docDump(*m);
        UndoReplay replay(m.get());
        EXPECT_EQ(replay.undo(), UndoReplay::Refused);
        // The dump must be equal even for a record whose insertion place only becomes invalid
        // after the removal, so the whole record has to be checked before the tree is touched.
        EXPECT_EQ(docDump(*m), before) << "nothing changed";
        EXPECT_EQ(m->undoHistory()->count(), 0u) << "the history is dropped";
        EXPECT_EQ(m->undoHistory()->currentIndex(), 0);
        EXPECT_TRUE(m->undoHistory()->isBalanced());
        EXPECT_FALSE(m->undoHistory()->isReplaying());
    }
}

// A selection record pointing at a page or line the layout no longer has
// is not trusted: the caret goes to the top.
TEST(UndoReplay, ASelectionOutsideTheLayoutIsClamped) {
    // The body has a single paragraph, ab, so page 99, line -4 and end page 88 do not exist. The
    // third record has a valid page and line but column 9999, and its bad end must leave a caret
    // and no selection.
    const char* const selections[] = {
        "<selection x=\"k\" pagenum=\"99\" pagelinenum=\"1\" columnnum=\"0\"/>",
        "<selection x=\"k\" pagenum=\"1\" pagelinenum=\"-4\" columnnum=\"0\"/>",
        "<selection x=\"k\" pagenum=\"1\" pagelinenum=\"1\" columnnum=\"9999\" endpagenum=\"88\" "
        "endpagelinenum=\"1\" endcolumnnum=\"0\"/>",
    };
    for (const char* s : selections) {
        SCOPED_TRACE(s);
        auto m = makeModel(std::string(kHead) +
                               "<doc ver=\"3.0\"><info/><header/><footer/><body>"
                               "<para id=\"1\"><k>ab</k><h/><b/></para></body>"
                               "<undo><undoinfo ptr=\"1\"/><undobody><transaction type=\"s\"><before>" +
                               s + "</before><after/></transaction></undobody></undo></doc>",
                           &lineParts());
        UndoReplay replay(m.get());
        ASSERT_EQ(replay.undo(), UndoReplay::Applied);
        const Mp& beg = m->begMp(0);
        ASSERT_EQ(beg.ptype, PT_NORMAL);
        EXPECT_EQ(beg.para, m->firstPara());
        ASSERT_NE(beg.bp, nullptr);
        // The text ab has two characters, so an offset up to 2 is accepted: the check is that
        // column 9999 does not lead past the text.
        EXPECT_LE(beg.bp->offset, 2u);
        EXPECT_EQ(m->endMp(0).ptype, PT_NONE);
    }
}

namespace {

class UndoReplayFile : public TempFolderTest {};

// One random change of the kinds an editor makes, recorded as it would
// record it.
void randomEdit(DocumentModel& m, std::mt19937& rng) {
    // The paragraph, the layer and one of eight actions are drawn from rng, so a fixed seed
    // repeats the same sequence. Paths that cannot do their action return before the begin call,
    // which keeps the history balanced and records nothing.
    UndoHistory& h = *m.undoHistory();
    unsigned n = m.paraCount();
    KBL::Element* p = para(m, static_cast<int>(rng() % n));
    int layer = static_cast<int>(rng() % 3);
    switch (rng() % 8) {
    case 0: // insert text
    case 1: { // delete text
        KBL::Node* t = firstTextChild(m.layerElement(p, layer));
        if (!t)
            return;
        std::string v(t->getNodeValue().data(), t->getNodeValue().length());
        // The position may equal the length, which is a valid place to insert but not to erase, so
        // the erase below steps back by one: in abc, 3 erases index 2. An empty text gives 0 and
        // forces the insert.
        unsigned at = v.empty() ? 0 : static_cast<unsigned>(rng() % (v.size() + 1));
        h.beginParaEdit(layer, PT_NORMAL, p, p);
        if (v.empty() || rng() % 2)
            v.insert(at, 1, static_cast<char>('a' + rng() % 26));
        else
            v.erase(at == v.size() ? at - 1 : at, 1);
        t->setNodeValue(v.c_str());
        h.endParaEdit(layer, PT_NORMAL, p, p);
        break;
    }
    case 2: { // split
        h.beginParaEdit(layer, PT_NORMAL, p, p);
        KBL::Element* q = m.insertNewPara(p, true);
        KBL::Node* t = firstTextChild(m.layerElement(p, layer));
        if (t) {
            std::string v(t->getNodeValue().data(), t->getNodeValue().length());
            unsigned at = static_cast<unsigned>(rng() % (v.size() + 1));
            // Only the chosen layer is divided: abcd split at 1 leaves a in p and gives bcd to q.
            // The other layers stay whole in p.
            setLayerText(m, q, layer, v.substr(at));
            t->setNodeValue(v.substr(0, at).c_str());
        }
        h.endParaEdit(layer, PT_NORMAL, p, q);
        break;
    }
    case 3: { // join with the next paragraph
        KBL::Element* q = m.nextPara(p);
        if (!q)
            return;
        h.beginParaEdit(layer, PT_NORMAL, p, q);
        KBL::Node* t = firstTextChild(m.layerElement(p, layer));
        if (t) {
            std::string v(t->getNodeValue().data(), t->getNodeValue().length());
            // The text of q is read here because q is deleted just below. Its other two layers are
            // not joined to p and vanish with it, so undo has to bring them back from the saved
            // paragraph.
            t->setNodeValue((v + layerText(m, q, layer)).c_str());
        }
        delete m.bodyElement()->removeChild(q);
        h.endParaEdit(layer, PT_NORMAL, p, p);
        break;
    }
    case 4: { // style change
        h.beginParaAttrChange(PT_NORMAL, p, p);
        m.setAttr(p, ModelName::style, rng() % 2 ? "h1" : "p");
        h.endParaAttrChange(PT_NORMAL, p, p);
        break;
    }
    case 5: { // a layer attribute
        h.beginLayerAttrChange(layer, PT_NORMAL, p, p);
        m.setAttr(m.layerElement(p, layer), ModelName::src, "yes");
        h.endLayerAttrChange(layer, PT_NORMAL, p, p);
        break;
    }
    case 6: { // paragraph insert
        h.beginParaEdit(layer, PT_NORMAL, nullptr, nullptr);
        KBL::Element* q = m.insertNewPara(p, rng() % 2 == 0);
        // The text goes to layer 0 even when the record is made for another layer, so redo has to
        // restore more than the recorded layer.
        setLayerText(m, q, 0, "new");
        h.endParaEdit(layer, PT_NORMAL, q, q);
        break;
    }
    case 7: { // paragraph remove
        // Keeps at least one paragraph in the body, since the next call computes rng() % n and
        // would otherwise divide by zero.
        if (n < 2)
            return;
        h.beginParaEdit(layer, PT_NORMAL, p, p);
        delete m.bodyElement()->removeChild(p);
        h.endParaEdit(layer, PT_NORMAL, nullptr, nullptr);
        break;
    }
    }
    // The editor keeps its carets in the tree.
    m.moveCaretsToPara(m.firstPara());
}

} // namespace

TEST_F(UndoReplayFile, AThousandRandomEditsOnTheLargeBookUndoAndRedo) {
    ASSERT_TRUE(writeFile(at(u"book.vrf3"), TestSupport::BookGenerator(7).generate()));
    std::unique_ptr<DocumentModel> m(new DocumentModel(nullptr, true, 0, &lineParts()));
    ASSERT_EQ(m->load(at(u"book.vrf3"), nullptr), 0);
    m->undoHistory()->setClock(fixedTime);
    std::string original = docDump(*m);
    std::mt19937 rng(20261217);
    const int kEdits = 1000;
    int recorded = 0;
    for (int i = 0; i < kEdits; ++i) {
        unsigned before = m->undoHistory()->count();
        randomEdit(*m, rng);
        // Counted from the history instead of assumed to be one per edit, since an edit may return
        // without recording. The total is also the number of undos needed, because no marks group
        // these transactions.
        recorded += static_cast<int>(m->undoHistory()->count() - before);
        ASSERT_TRUE(m->undoHistory()->isBalanced());
    }
    // With 1000 edits, more than 900 must have been recorded, so a run of mostly skipped edits
    // cannot pass.
    ASSERT_GT(recorded, kEdits * 9 / 10);
    std::string final = docDump(*m);
    UndoReplay replay(m.get());
    // The history grows with the undos, yet the loop bound stays right because undo follows the
    // index down to 0 and does not start from the count.
    for (int i = 0; i < recorded; ++i)
        ASSERT_EQ(replay.undo(), UndoReplay::Applied) << "undo " << i;
    EXPECT_EQ(replay.undo(), UndoReplay::Nothing);
    EXPECT_EQ(docDump(*m), original) << "every edit undone";
    for (int i = 0; i < recorded; ++i)
        ASSERT_EQ(replay.redo(), UndoReplay::Applied) << "redo " << i;
    EXPECT_EQ(docDump(*m), final) << "every edit redone";
}

TEST_F(UndoReplayFile, ADocumentSavedWithItsHistoryReloadsAndUndoes) {
    auto m = bookModel(4);
    typeInto(*m, 0, "first");
    m->undoHistory()->addMark();
    typeInto(*m, 2, "second");
    typeInto(*m, 3, "third");
    // The entries are now p, m, p, p, m. The marks at 2 and 5 enclose the second and third edits,
    // and the first edit stays outside the group.
    m->undoHistory()->addMark();
    std::string history = dumpTree(m->undoElement());
    ASSERT_TRUE(m->writeVrf3(at(u"saved.vrf3")));

    std::unique_ptr<DocumentModel> loaded(new DocumentModel(nullptr, true, 0, &lineParts()));
    ASSERT_EQ(loaded->load(at(u"saved.vrf3"), nullptr), 0);
    EXPECT_EQ(dumpTree(loaded->undoElement()), history) << "the history is saved and loaded as it was";
    std::string edited = docDump(*loaded);
    UndoHistory& h = *loaded->undoHistory();
    EXPECT_EQ(h.count(), 5u);
    EXPECT_EQ(h.currentIndex(), 5);
    UndoReplay replay(loaded.get());
    ASSERT_EQ(replay.undo(), UndoReplay::Applied); // the group of two
    EXPECT_EQ(layerText(*loaded, para(*loaded, 2), 0), "K3");
    EXPECT_EQ(layerText(*loaded, para(*loaded, 3), 0), "K4");
    EXPECT_EQ(layerText(*loaded, para(*loaded, 0), 0), "first");
    ASSERT_EQ(replay.undo(), UndoReplay::Applied);
    EXPECT_EQ(layerText(*loaded, para(*loaded, 0), 0), "K1");
    EXPECT_NE(ParaNodeExt::of(para(*loaded, 0)), nullptr) << "a restored paragraph has its extension";
    // The two undos took the index from 5 to 1 and then to 0, so two redos are needed: first the
    // single edit, then the group of two.
    ASSERT_EQ(replay.redo(), UndoReplay::Applied);
    ASSERT_EQ(replay.redo(), UndoReplay::Applied);
    EXPECT_EQ(docDump(*loaded), edited);
}
