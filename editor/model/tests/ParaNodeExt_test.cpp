/*
 * Checks the data a model keeps beside a paragraph element: its style, level counter, prefix text
 * nodes and candidate record. The tests build a model from a numbered document and fetch each
 * paragraph's extension through ParaNodeExt::of(). They cover what is copied on storing, how an
 * extension disappears with its element and from the model's list, and how one of another kind is
 * refused and replaced.
 */
#include "editor/model/tree/ParaNodeExt.h"

#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/LevelCounter.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tests/ModelTestDocs.h"

#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ParaNodeExt, CachesStyleCounterPrefixesAndRecord) {
    auto m = makeModel(docs::numbered(2));
    KBL::Element* p = m->firstPara();
    ParaNodeExt* ext = ParaNodeExt::of(p);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->para(), p);
    EXPECT_EQ(ext->model(), m.get());
    EXPECT_EQ(ext->paraId, 1u);
    EXPECT_EQ(ext->style(), nullptr);
    EXPECT_EQ(ext->counter(), nullptr);
    EXPECT_EQ(ext->candidateInfo(), nullptr);

    ParaStyle h2(1);
    // The source is altered after storing, so reading 8 and not 99 proves that the extension holds
    // its own style.
    ext->setStyle(h2);
    h2.pind = 99;
    EXPECT_EQ(ext->style()->pind, 8) << "a copy";
    ParaStyle* kept = ext->style();
    // A second setStyle() reuses the stored object, so a pointer taken earlier stays valid but
    // shows the new values.
    ext->setStyle(ParaStyle(4));
    EXPECT_EQ(ext->style(), kept) << "rewritten in place";
    EXPECT_EQ(ext->style()->type, 4);

    LevelCounter lc;
    lc.set(1, 3);
    ext->setCounter(lc);
    EXPECT_EQ(ext->counter()->get(1), 3);
    // Clearing the style drops the counter with it; a caller that still needs the counter has to
    // set it again.
    ext->clearStyle();
    EXPECT_EQ(ext->style(), nullptr);
    EXPECT_EQ(ext->counter(), nullptr);

    KBL::String one("1. "), two("2. ");
    KBL::Node* n = ext->setLayerTextNode(0, one, m->dom());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getParentNode(), nullptr) << "a free node, never in the tree";
    // Setting a layer again changes the text of the existing node, so holders of that node see "2.
    // " without fetching it anew. Layer 3 is out of range and yields null.
    EXPECT_EQ(ext->setLayerTextNode(0, two, m->dom()), n);
    EXPECT_EQ(docs::value(ext->layerTextNode(0)), "2. ");
    EXPECT_EQ(ext->layerTextNode(1), nullptr);
    EXPECT_EQ(ext->setLayerTextNode(3, one, m->dom()), nullptr);

    CandidateIndexInfo info;
    info.setHk("x", 1);
    ext->setCandidateInfo(&info);
    info.setHk("y", 1);
    EXPECT_EQ(docs::text(ext->candidateInfo()->hkText()), "x") << "a deep copy";
    ext->setCandidateInfo(nullptr);
    EXPECT_EQ(ext->candidateInfo(), nullptr);
}

TEST(ParaNodeExt, GoesWithItsParagraph) {
    auto m = makeModel(docs::numbered(3));
    EXPECT_EQ(m->paraExts().size(), 3u);
    KBL::Element* p = m->nextPara(m->firstPara());
    ParaNodeExt* ext = ParaNodeExt::of(p);
    // Style and layer text are filled in so that deleting the paragraph has cached data to release
    // as well.
    ext->setStyle(ParaStyle(0));
    KBL::String t("x");
    ext->setLayerTextNode(2, t, m->dom());
    // removeChild() only detaches the paragraph; deleting it is what removes its extension and
    // brings the model's list from 3 to 2.
    delete m->bodyElement()->removeChild(p);
    EXPECT_EQ(m->paraExts().size(), 2u);
    EXPECT_EQ(m->findParaByExtId(2), nullptr);
    KBL::Node* clone = m->firstPara()->cloneNode(true);
    EXPECT_EQ(ParaNodeExt::of(clone), nullptr) << "copies (undo records) carry no extension";
    delete clone;
    EXPECT_EQ(ParaNodeExt::of(nullptr), nullptr);
    EXPECT_EQ(ParaNodeExt::of(m->bodyElement()), nullptr);
}

// An extension of another kind on a paragraph is not taken for the
// paragraph's own: of() answers null, and the model puts its own in place.
TEST(ParaNodeExt, ForeignExtensionIsNotTakenForOne) {
    struct Foreign : KBL::NodeExtension {
        // Each destruction adds one to the caller's counter: it reaches 1 when the loose element's
        // extension is deleted, and 2 when ensureParaExt() replaces the one on p.
        explicit Foreign(int* gone) : gone(gone) {}
        ~Foreign() override { ++*gone; }
        int* gone;
    };
    struct SameNumber : KBL::NodeExtension {
        // A kind one above kKind has to be refused too, so of() cannot accept just any extension
        // that carries a kind number.
        SameNumber() : KBL::NodeExtension(ParaNodeExt::kKind + 1) {}
    };
    auto m = makeModel(docs::numbered(1));
    std::unique_ptr<KBL::Element> loose(m->dom()->createElement("para"));
    int gone = 0;
    loose->extension = new Foreign(&gone);
    EXPECT_EQ(ParaNodeExt::of(loose.get()), nullptr);
    delete loose->extension;
    loose->extension = new SameNumber;
    EXPECT_EQ(ParaNodeExt::of(loose.get()), nullptr);

    KBL::Element* p = m->firstPara();
    ParaNodeExt* own = ParaNodeExt::of(p);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->kind(), ParaNodeExt::kKind);
    EXPECT_EQ(ParaNodeExt::of(p), static_cast<KBL::NodeExtension*>(p->extension));

    delete p->extension; // takes itself out of the model's list
    p->extension = new Foreign(&gone);
    EXPECT_EQ(ParaNodeExt::of(p), nullptr);
    // The replacement belongs to the same element and has id 1 again, although the earlier
    // extension with that id was deleted.
    ParaNodeExt* fresh = m->ensureParaExt(p);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(gone, 2) << "the foreign one was replaced";
    EXPECT_EQ(ParaNodeExt::of(p), fresh);
    EXPECT_EQ(fresh->para(), p);
    EXPECT_EQ(fresh->paraId, 1u);
}
