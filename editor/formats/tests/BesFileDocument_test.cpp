#include "editor/formats/BesFile.h"

#include "editor/engine/BrailleTranslator.h"
#include "editor/engine/Document.h"
#include "editor/engine/Editor.h"
#include "editor/engine/LayerFormatters.h"
#include "editor/engine/tests/EngineTestSupport.h"
#include "editor/formats/tests/FormatsTestData.h"
#include "editor/model/DocumentModel.h"
#include "editor/model/ModelNames.h"
#include "editor/model/TreeHelpers.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";

CalendarDate fixedDate() { return CalendarDate{2026, 12, 17}; }

// A document of the given braille geometry, running heads and body.
std::string docXml(int cells, int lines, const std::string& heads, const std::string& body,
                   const std::string& bodyAttrs = "") {
    return std::string(kXmlHead) + "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo pcols=\"" + std::to_string(cells) +
           "\" plines=\"" + std::to_string(lines) + "\"/></info><header>" + heads + "</header><footer/><body" +
           bodyAttrs + ">" + body + "</body></doc>";
}

std::string globalHead(const std::string& braille, bool shown = true, const char* pagenum = "right") {
    return std::string("<para page=\"global\"><k/><h/><b") + (shown ? " show=\"1\"" : "") + " pagenum=\"" + pagenum +
           "\">" + braille + "</b></para>";
}

std::string bpara(const std::string& braille, const std::string& attrs = "") {
    return "<para" + attrs + "><k></k><h></h><b>" + braille + "</b></para>";
}

// The new document that opening a file starts from: a shown global head
// and one empty paragraph.
std::string openingXml() { return docXml(32, 22, globalHead(""), bpara("")); }

class BesDocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        translator = new BrailleTranslator;
        PathString none;
        ASSERT_TRUE(translator->init(standinFolder("standin"), standinFolder("standin/Vorel"), none, false, none,
                                     false));
    }
    static void TearDownTestSuite() {
        delete translator;
        translator = nullptr;
    }

    // A controller over the model of the XML, laid out in every layer.
    std::unique_ptr<Document> open(const std::string& xml) {
        std::unique_ptr<DocumentModel> m = makeModel(xml, &parts);
        if (!m)
            return nullptr;
        // Every layer holds a text node, as in paragraphs the editor made;
        // XML text like <b></b> parses to none.
        KBL::Element* containers[] = {m->bodyElement(), m->headerElement()};
        for (KBL::Element* c : containers)
            for (KBL::Element* p = firstChildElement(c, m->name(ModelName::para)); p; p = m->nextPara(p))
                for (int layer = 0; layer < 3; ++layer)
                    if (KBL::Element* le = m->layerElement(p, layer))
                        if (!le->getFirstChild())
                            le->appendChild(m->dom()->createTextNode(nullptr));
        layOut(*m);
        Document::Services s;
        s.translator = translator;
        s.settings = &settings;
        return std::unique_ptr<Document>(new Document(std::move(m), s));
    }

    static void layOut(DocumentModel& m) {
        m.loadLayerGeometry();
        for (int l = 0; l < 3; ++l)
            m.formatter(l)->loadDocDefaults();
        m.formatAllLayers();
    }

    // The file's pages as a new document, laid out again.
    std::unique_ptr<Document> toNewDocument(BesFile& file) {
        std::unique_ptr<Document> d = open(openingXml());
        file.toDocument(*d->model(), *d->editor(2), 2);
        layOut(*d->model());
        return d;
    }

    static BrailleTranslator* translator;
    EngineModelParts parts{nullptr};
    EditorSettings settings;
};

BrailleTranslator* BesDocumentTest::translator = nullptr;

// ---- what a document keeps through a BES file

void copyAttr(const DocumentModel& m, const KBL::Node* from, KBL::Element* to, int nameId, const char* name) {
    if (m.hasAttr(from, nameId)) {
        const KBL::TString<char>* v = m.attrValue(from, nameId);
        to->setAttribute(name, std::string(v->data(), v->length()).c_str());
    }
}

KBL::Element* survivingPara(const DocumentModel& m, KBL::Document* out, const KBL::Element* para, bool head) {
    KBL::Element* p = out->createElement("para");
    static const struct {
        int id;
        const char* name;
    } kParaAttrs[] = {{ModelName::page, "page"},   {ModelName::style, "style"}, {ModelName::pind, "pind"},
                      {ModelName::lhind, "lhind"}, {ModelName::lbind, "lbind"}, {ModelName::newpage, "newpage"}};
    for (const auto& a : kParaAttrs)
        copyAttr(m, para, p, a.id, a.name);
    KBL::Element* b = out->createElement("b");
    const KBL::Element* layer = m.brailleLayerElement(para);
    if (head) {
        static const struct {
            int id;
            const char* name;
        } kHeadAttrs[] = {{ModelName::pagenum, "pagenum"},
                          {ModelName::offset, "offset"},
                          {ModelName::repetition, "repetition"},
                          {ModelName::startpage, "startpage"}};
        for (const auto& a : kHeadAttrs)
            copyAttr(m, layer, b, a.id, a.name);
    }
    KBL::TString<char> text;
    getNodeText(layer, &text);
    b->appendChild(out->createTextNode(&text));
    p->appendChild(b);
    return p;
}

// The canonical dump of what a BES file carries of a document: the body's
// start page, its paragraphs' braille text, style, indents and page breaks,
// and the running heads' braille text and placement.
std::string survivors(const DocumentModel& m) {
    std::unique_ptr<KBL::Document> out(parseXmlText("<doc><header/><body/></doc>"));
    KBL::Node* first = out->getFirstChild();
    while (first->getNodeType() != KBL::Node::ELEMENT_NODE)
        first = first->getNextSibling();
    KBL::Element* root = static_cast<KBL::Element*>(first);
    KBL::Element* header = static_cast<KBL::Element*>(root->getFirstChild());
    KBL::Element* body = static_cast<KBL::Element*>(header->getNextSibling());
    for (KBL::Element* p = firstChildElement(m.headerElement(), m.name(ModelName::para)); p; p = m.nextPara(p))
        header->appendChild(survivingPara(m, out.get(), p, true));
    copyAttr(m, m.bodyElement(), body, ModelName::startpage, "startpage");
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p))
        body->appendChild(survivingPara(m, out.get(), p, false));
    return dumpTree(root);
}

std::string fileBytes(const BesFile& f) {
    std::string bytes;
    f.toBytes(&bytes);
    return bytes;
}

// A document saved as BES and opened again keeps what the format holds.
struct RoundTripCase {
    const char* note;
    int cells;
    int lines;
    std::string heads;
    std::string body;
    std::string bodyAttrs;
};

std::string manyParas(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += bpara("PARA " + std::string(static_cast<size_t>(i % 7 + 1), 'A') + " BC DEF GHIJ KLMNO PQ R ST");
    return s;
}

TEST_F(BesDocumentTest, RoundTripKeepsWhatTheFormatHolds) {
    const RoundTripCase cases[] = {
        {"wrapped paragraphs over several pages under one numbered head", 20, 10, globalHead("TITLE"),
         manyParas(12), ""},
        {"forced breaks with and without a blank before them", 20, 10, globalHead("T"),
         bpara("ABC\x0b" "DEF GHI") + bpara("ABC \x0b" "DEF") + bpara("LONGWORD\x0bNEXTWORDS XY") + manyParas(5), ""},
        {"indents, bottom indents and headings", 24, 12, globalHead("IND"),
         bpara("HEADING ONE", " style=\"h1\" pind=\"4\" lhind=\"4\"") +
             bpara("INDENTED TEXT THAT WRAPS OVER LINES", " pind=\"2\" lhind=\"2\" lbind=\"3\"") +
             bpara("PLAIN AFTER") + bpara("A LONG HEADING THAT TAKES TWO", " style=\"h1\" pind=\"2\" lhind=\"2\"") + manyParas(4),
         ""},
        {"page breaks and empty paragraphs", 20, 10, globalHead("NP"),
         bpara("FIRST") + bpara("") + bpara("SECOND", " newpage=\"yes\"") + bpara("THIRD") +
             bpara("FOURTH", " newpage=\"yes\""),
         ""},
        {"numbering from page five", 20, 10, globalHead("FIVE"), manyParas(8), " startpage=\"5\""},
        {"even pages with a head of their own", 20, 10,
         globalHead("ODD") + "<para page=\"even\"><k/><h/><b show=\"1\" pagenum=\"right\">EVEN</b></para>",
         manyParas(14), ""},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.note);
        std::unique_ptr<Document> d = open(docXml(c.cells, c.lines, c.heads, c.body, c.bodyAttrs));
        ASSERT_TRUE(d);
        BesFile out;
        ASSERT_TRUE(out.fromDocument(*d->model(), translator, fixedDate));
        EXPECT_EQ(BesFile::Built, out.status);
        const std::string bytes = fileBytes(out);
        BesFile in;
        ASSERT_TRUE(in.readBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        std::unique_ptr<Document> back = toNewDocument(in);
        EXPECT_EQ(survivors(*d->model()), survivors(*back->model()));
        // Laid out again, the document gives the same pages.
        BesFile again;
        ASSERT_TRUE(again.fromDocument(*back->model(), translator, fixedDate));
        EXPECT_EQ(hexBytes(bytes), hexBytes(fileBytes(again)));
    }
}

} // namespace
