/*
 * Checks that a DocumentModel keeps its settings as attributes and small elements in its tree.
 * Each test builds a model from a short XML string, calls one group of setters, then reads the
 * tree back, where attr gives "(none)" for an absent attribute. Getters that find nothing must
 * leave the caller's values alone, so several tests put odd numbers such as 99, 42 or 13 into the
 * output first. Styles are stored as differences from a default, so setParaStyle and getParaStyle
 * must work from the same default.
 */
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/ParaStyle.h"

#include "editor/model/tests/NativeFileTestSupport.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TreeDump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The first paragraph carries attributes on itself and on its layers, to tell the copied ones from
// those left behind. The second is bare, so whatever turns up there was written by the call under
// test. binfo starts with a second fold for setFold to remove.
const char kDoc[] = "<doc><info><kinfo/><hinfo/><binfo fold2=\"9\" foldpat2=\"x\"/></info><header/><footer/><body>"
                    "<para id=\"7\" marker=\"m\" lang=\"1\" newpage=\"yes\"><k src=\"yes\" x=\"1\">A-B</k><h>h</h><b newpage=\"yes\">b</b></para>"
                    "<para><k>a</k><h/><b/></para>"
                    "</body></doc>";

TEST(DocumentModelProperties, PropertiesAreMadeOnTheWay) {
    auto m = makeModel(kDoc);
    // Both lookups return null instead of creating anything, so they have to run before
    // propertyValue(0), which makes the paragraph.
    EXPECT_EQ(nullptr, m->propertyElement());
    EXPECT_EQ(nullptr, m->findPropertyPara(0));
    KBL::TString<char>* title = m->propertyValue(0);
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(0u, title->length());
    KBL::Element* para = m->findPropertyPara(0);
    ASSERT_NE(nullptr, para);
    EXPECT_EQ("dc:title", attr(para, "type"));
    EXPECT_EQ("(none)", attr(para, "id")) << "properties are no numbered paragraphs";
    // The pointer leads to the string held in the tree, not to a copy: assigning through it
    // changes the paragraph's text at once.
    title->assign("T");
    EXPECT_EQ("T", nodeText(m->findPropertyPara(0)));
    // Fills in the properties not made yet without doubling the one that exists. Valid numbers run
    // from 0 to 32, which gives 33 paragraphs, and 33 is the first number without a name.
    m->ensureProperties();
    EXPECT_EQ(33, countChildren(m->propertyElement(), "para"));
    EXPECT_STREQ("user3", DocumentModel::propertyName(32));
    EXPECT_EQ(nullptr, DocumentModel::propertyName(33));
}

TEST(DocumentModelProperties, StyleDefinitions) {
    auto m = makeModel("<doc><info><defstyle><para style=\"h2\" pind=\"5\"/></defstyle></info><body/></doc>");
    ParaStyle s(ParaStyle::H2);
    // The document's definition sets pind only. 99 must give way to its 5, while lhind and intro
    // must equal the built-in values for H2.
    s.pind = 99;
    ASSERT_TRUE(m->readDefStyle(ParaStyle::H2, &s));
    ParaStyle builtIn(ParaStyle::H2);
    builtIn.setDefaults(ParaStyle::H2);
    EXPECT_EQ(5, s.pind);
    EXPECT_EQ(builtIn.lhind, s.lhind);
    EXPECT_EQ(0, str(&s.intro).compare(str(&builtIn.intro)));
    ParaStyle untouched(ParaStyle::H3);
    untouched.pind = 42;
    // There is no definition for H3, so the call returns false and the 42 has to survive.
    EXPECT_FALSE(m->readDefStyle(ParaStyle::H3, &untouched));
    EXPECT_EQ(42, untouched.pind);

    ParaStyle hr(ParaStyle::Hr);
    hr.setDefaults(ParaStyle::Hr);
    // A rule has no intro text; its number is stored in the intro attribute instead, here as "3".
    hr.ruleNumber = 3;
    m->writeDefStyle(hr);
    KBL::Element* def = m->findDefStylePara(ParaStyle::Hr);
    ASSERT_NE(nullptr, def);
    EXPECT_EQ("3", attr(def, "intro"));
    // A style definition is given an id, unlike a property paragraph.
    EXPECT_NE("(none)", attr(def, "id"));
    EXPECT_EQ("(none)", attr(def, "startnum")) << "only the index definition has one";
    ParaStyle index(ParaStyle::Index);
    index.setDefaults(ParaStyle::Index);
    m->writeDefStyle(index);
    EXPECT_EQ(std::to_string(index.startnum), attr(m->findDefStylePara(ParaStyle::Index), "startnum"));
}

TEST(DocumentModelProperties, SetAndGetParaStyle) {
    struct Case {
        int type;
        int lhind; // -1: the default's
        const char* attrs;
        const char* note;
    };
    const Case cases[] = {
        {ParaStyle::Title, -1, "style=title", "equal to the default: only the name"},
        {ParaStyle::Title, 6, "lhind=6 style=title", "a different lhind is kept"},
        {ParaStyle::Li1, -1, "style=li1", "another type"},
    };
    for (const Case& c : cases) {
        auto m = makeModel(kDoc);
        // The second paragraph has no attributes in the source, so all that is listed below, apart
        // from the skipped id, comes from setParaStyle.
        KBL::Element* p = m->nextPara(m->firstPara());
        ParaStyle style = *m->paraStyle(c.type);
        // -1 marks "keep the default" because 0 is a usable lhind.
        if (c.lhind >= 0)
            style.lhind = c.lhind;
        // The third argument is the default to compare with: a field equal to it is not written.
        // Title with its own lhind leaves just style=title, and with lhind 6 it leaves lhind=6 as
        // well.
        m->setParaStyle(p, style, *m->paraStyle(c.type));
        std::string got;
        KBL::NamedNodeMap* attrs = p->getAttributes();
        for (unsigned i = 0; i < attrs->getLength(); ++i) {
            std::string n = str(attrs->item(i)->getNodeName());
            if (n == "id")
                continue;
            got += (got.empty() ? "" : " ") + n + "=" + str(&attrs->item(i)->getNodeValue());
        }
        EXPECT_EQ(c.attrs, got) << c.note;
        // A field without an attribute is filled from the default of the named type, so the first
        // case gets its lhind back although none was written.
        ParaStyle back;
        ASSERT_TRUE(m->getParaStyle(p, &back));
        EXPECT_EQ(c.type, back.type);
        EXPECT_EQ(style.lhind, back.lhind) << c.note;
    }
    auto m = makeModel(kDoc);
    ParaStyle none;
    none.pind = 13;
    // lang, newpage and marker are not style attributes, so this paragraph counts as having no
    // style and none keeps its 13.
    EXPECT_FALSE(m->getParaStyle(m->firstPara(), &none));
    EXPECT_EQ(13, none.pind);
    // A rule holds no text.
    KBL::Element* p = m->firstPara();
    m->setParaStyle(p, *m->paraStyle(ParaStyle::Hr), *m->paraStyle(ParaStyle::Hr));
    for (int layer = 0; layer < 3; ++layer) {
        KBL::Element* e = m->layerElement(p, layer);
        EXPECT_EQ("", nodeText(e));
        // Equal first and last children mean that a layer has either no child or a single one, so
        // no emptied nodes pile up.
        EXPECT_EQ(e->getFirstChild(), e->getLastChild());
    }
}

TEST(DocumentModelProperties, SetParaStyleOverEveryAttributeState) {
    // A paragraph without style attributes skips their removal; with any
    // of them it must end exactly as one stripped of them first.
    struct Case {
        const char* attrs;
        bool hasStyle;
    };
    // The rows mix id, lang, newpage, tag and an unknown name with the style attributes; only the
    // latter set hasStyle. The last row has names that merely resemble them, such as pin and
    // introx, so names must match whole.
    const Case cases[] = {
        {"", false},
        {" id=\"4\"", false},
        {" id=\"4\" lang=\"1\" newpage=\"yes\" tag=\"cover\"", false},
        {" id=\"4\" style=\"h2\"", true},
        {" intro=\"x\"", true},
        {" id=\"4\" pind=\"9\"", true},
        {" lbind=\"9\" lang=\"1\"", true},
        {" lhind=\"0\" newpage=\"yes\"", true},
        {" startnum=\"2\" zz=\"1\"", true},
        {" id=\"4\" intro=\"x\" lbind=\"1\" lhind=\"2\" pind=\"3\" startnum=\"5\" style=\"li1\"", true},
        {" styles=\"1\" pin=\"2\" lbin=\"3\" introx=\"4\"", false},
    };
    struct Styling {
        int type;
        int pindStep;
        int restartAt; // 0: no restart
    };
    // Covers a plain default, a field that differs, a numbered item restarting at 4, and a rule,
    // whose text is dropped.
    const Styling stylings[] = {{ParaStyle::H1, 0, 0}, {ParaStyle::H1, 3, 0}, {ParaStyle::Li1, 1, 4},
                                {ParaStyle::Hr, 0, 0}};
    for (const Case& c : cases) {
        for (const Styling& st : stylings) {
            const std::string xml =
                std::string("<doc><info/><body><para") + c.attrs + "><k>a</k><h/><b/></para></body></doc>";
            // Two models are made from the same text so that both paragraphs start out equal and
            // their dumps can be compared.
            auto m = makeModel(xml);
            auto reference = makeModel(xml);
            KBL::Element* p = m->firstPara();
            KBL::Element* r = reference->firstPara();
            ASSERT_NE(nullptr, p);
            EXPECT_EQ(c.hasStyle, m->hasStyleAttributes(p)) << c.attrs;
            const ParaStyle& def = *m->paraStyle(st.type);
            ParaStyle style = def;
            style.pind += st.pindStep;
            if (st.restartAt) {
                style.restart = 1;
                style.startnum = st.restartAt;
            }
            m->setParaStyle(p, style, def);
            // The reference takes the long way: all style attributes are removed first and the
            // style is set on a clean paragraph.
            reference->removeStyleAttributes(r);
            EXPECT_FALSE(reference->hasStyleAttributes(r));
            reference->setParaStyle(r, style, *reference->paraStyle(st.type));
            EXPECT_EQ(dumpTree(r), dumpTree(p)) << c.attrs << " type " << st.type;
            ParaStyle back;
            ASSERT_TRUE(m->getParaStyle(p, &back)) << c.attrs;
            EXPECT_EQ(st.type, back.type);
            EXPECT_EQ(style.pind, back.pind) << c.attrs;
            // With lbind="9" in the source and a style whose lbind equals the default, nothing is
            // written for lbind. The old 9 must still be removed, or getParaStyle would read it in
            // place of the default.
            EXPECT_EQ(def.lbind, back.lbind) << c.attrs << ": a stale lbind would survive";
            EXPECT_EQ(style.restart, back.restart) << c.attrs;
        }
    }
}

TEST(DocumentModelProperties, CopyParaAttributes) {
    auto m = makeModel(kDoc);
    KBL::Element* source = m->firstPara();
    KBL::Element* withId = m->nextPara(source);
    unsigned ownId = m->paraId(withId);
    // The destination comes first. It keeps its own id and does not receive marker, the text
    // layer's src or the braille layer's newpage; lang, newpage and the text layer's x are copied.
    m->copyParaAttributes(withId, source);
    EXPECT_EQ(ownId, m->paraId(withId));
    EXPECT_EQ("(none)", attr(withId, "marker"));
    EXPECT_EQ("1", attr(withId, "lang"));
    EXPECT_EQ("yes", attr(withId, "newpage"));
    EXPECT_EQ("(none)", attr(m->textLayerElement(withId), "src"));
    EXPECT_EQ("1", attr(m->textLayerElement(withId), "x"));
    EXPECT_EQ("(none)", attr(m->brailleLayerElement(withId), "newpage"));

    KBL::Element* fresh = m->dom()->createElement("para");
    m->copyParaAttributes(fresh, source);
    EXPECT_EQ("(none)", attr(fresh, "id")) << "a copied id would be a duplicate";
    // The element was never put into the tree, so no parent deletes it.
    delete fresh;
}

TEST(DocumentModelProperties, AutoSetInfoLang) {
    struct Case {
        const char* text; // hex
        int rule;
        bool set;
        const char* note;
    };
    // The bytes are Shift_JIS and must be read by character: 83 5C 81 5B holds two characters
    // whose trail bytes look like a backslash and a bracket, and must not match. In 88 40 7B the
    // lead byte 88 takes 40 with it, which leaves 7B as a character of its own.
    const Case cases[] = {
        {"41 2D 42", 1, true, "A-B"},
        {"41 2D 42", 3, false, "rule 3 is computer notation already"},
        {"41 2D 42", 8, false, "rule 8 too"},
        {"83 5C 81 5B", 1, false, "the long vowel mark has the trail byte ["},
        {"88 40 7B", 2, true, "a brace after a kanji"},
        {"", 1, false, "empty text"},
    };
    for (const Case& c : cases) {
        auto m = makeModel(kDoc);
        KBL::Element* p = m->nextPara(m->firstPara());
        KBL::Element* k = m->textLayerElement(p);
        std::string text = fromHex(c.text);
        firstTextChild(k)->setNodeValue(KBL::TString<char>(text.data(), static_cast<unsigned>(text.size())));
        // The call is given the text layer, but the lang it sets goes on the paragraph around it.
        EXPECT_EQ(c.set, m->autoSetInfoLang(k, c.rule)) << c.note;
        EXPECT_EQ(c.set ? "7" : "(none)", attr(p, "lang")) << c.note;
    }
}

TEST(DocumentModelProperties, FoldsAndHeadSettings) {
    auto m = makeModel(kDoc);
    const int lines[3] = {11, 0, 0};
    const char* const noPatterns[3] = {nullptr, nullptr, nullptr};
    // A line count of 0 means no fold, so the fold2 and foldpat2 from the source are removed. The
    // used fold has a null pattern and gets "3" in the braille layer; kind 1 is written as "even".
    m->setFold(2, lines, noPatterns, 1);
    KBL::Element* binfo = m->brailleInfoElement();
    EXPECT_EQ("11", attr(binfo, "fold1"));
    EXPECT_EQ("3", attr(binfo, "foldpat1"));
    EXPECT_EQ("(none)", attr(binfo, "fold2"));
    EXPECT_EQ("(none)", attr(binfo, "foldpat2"));
    EXPECT_EQ("even", attr(binfo, "foldpage"));
    EXPECT_TRUE(m->isModified());
    const char* const patterns[3] = {"=", nullptr, "*"};
    const int kanaLines[3] = {5, 6, 7};
    // In the kana layer a null pattern becomes "-" instead. Kind 9 is written as "all", which
    // getFold reads back as 0.
    m->setFold(1, kanaLines, patterns, 9);
    EXPECT_EQ("-", attr(m->kanaInfoElement(), "foldpat2"));
    EXPECT_EQ("all", attr(m->kanaInfoElement(), "foldpage"));

    int got[3];
    KBL::TString<char>* pats[3];
    int kind = 2;
    m->getFold(1, got, pats, &kind);
    EXPECT_EQ(5, got[0]);
    EXPECT_EQ(7, got[2]);
    EXPECT_EQ("=", str(pats[0]));
    EXPECT_EQ(0, kind);
    // getFold hands over its pattern strings, and the caller deletes them. Deleting a null entry
    // does nothing.
    for (auto* p : pats)
        delete p;
    kind = 2;
    m->getFold(0, got, pats, &kind);
    EXPECT_EQ(0, got[0]);
    EXPECT_EQ(nullptr, pats[0]);
    EXPECT_EQ(2, kind) << "no foldpage: the caller's kind stays";

    KBL::Element* k = m->textLayerElement(m->firstPara());
    // These helpers take a flag, the element, the old value and the new one. They touch the
    // attribute when the two differ, and return true if the flag was already set or something
    // changed, so calls can be chained.
    EXPECT_FALSE(m->applyShowAttr(false, k, true, true));
    EXPECT_TRUE(m->applyShowAttr(true, k, true, true)) << "the flag passes through";
    EXPECT_TRUE(m->applyShowAttr(false, k, false, true));
    EXPECT_EQ("yes", attr(k, "show"));
    EXPECT_TRUE(m->applyPagenumAttr(false, k, 1, 6));
    EXPECT_EQ("left-moku", attr(k, "pagenum"));
    EXPECT_TRUE(m->applyStartPageAttr(false, k, false, 0, true, 12));
    EXPECT_EQ("12", attr(k, "startpage"));
    // The number stays 12, but switching the setting off removes the attribute.
    EXPECT_TRUE(m->applyStartPageAttr(false, k, true, 12, false, 12));
    EXPECT_EQ("(none)", attr(k, "startpage"));
    EXPECT_TRUE(m->applyLangAttr(false, m->firstPara(), 1, 0));
    EXPECT_EQ("(none)", attr(m->firstPara(), "lang"));
}

} // namespace
