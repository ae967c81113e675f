/*
 * Checks the exact bytes that tree nodes produce when written as XML, by comparing them with
 * literal expected strings. Small helpers build a tree inside a Document; it is then written to a
 * CollectingOFlow, which gathers the text and counts the writes it receives. There are two routes
 * to the flow: writeTo, which joins small pieces into larger writes, and an XMLOutputter set
 * directly on the flow, which takes an options word. A table covers the plain forms, and later
 * tests cover options, the grouping of writes, altered data and exceptions.
 */
#include "kbl/base/Attr.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/DtdElement.h"
#include "kbl/base/Element.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/ProcessingInstruction.h"
#include "kbl/base/XMLDecl.h"
#include "kbl/base/XMLOutputter.h"
#include "kbl/tests/XMLTestFlow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace KBL;

namespace {

String S(const char* s) { return String(s); }
// The explicit length lets NUL bytes into the tree; S has only a pointer and must stop at the
// first NUL.
String B(const std::string& s) { return String(s.data(), static_cast<unsigned>(s.size())); }

// The cast holds because appendChild hands back the node just created here. Passing the document
// itself as the parent makes a top-level element.
Element* element(Document& doc, Node* parent, const char* name) {
    return static_cast<Element*>(parent->appendChild(doc.createElement(name)));
}

// Empty data still adds a text node, which matters for the choice between "<a/>" and "<a></a>".
void text(Document& doc, Node* parent, const std::string& data) {
    String s = B(data);
    parent->appendChild(doc.createTextNode(&s));
}

// Works on the declaration the Document already has, so it must not be called once that
// declaration has been removed. The name is not checked here, which lets cases add names the
// writer has to leave out.
void declAttr(Document& doc, const char* name, const char* value) {
    Attr* a = doc.createAttribute(name);
    a->setValue(S(value));
    doc.getXMLDecl()->getAttributes()->setNamedItem(a);
}

// The kind is a base kind, optionally combined by OR with an occurrence flag such as ZERO_OR_MORE.
// Groups and PCDATA take no name, so the name stays unset for them.
DtdECUnit* unit(Document& doc, int kind, const char* name = nullptr) {
    DtdECUnit* u = new DtdECUnit(&doc, kind);
    if (name)
        u->setName(S(name));
    return u;
}

// The kind goes straight into the content model that the DtdElement holds, and the caller adds the
// model's children afterwards. Declarations come out in the order of these calls.
DtdElement* elementDecl(Document& doc, const char* name, int kind) {
    String n(name);
    DtdElement* e = new DtdElement(&doc, &n);
    e->contentModel.kind = kind;
    doc.getDoctype()->addElementDecl(e, true);
    return e;
}

// Leaves firstOfDeclaration and lastOfDeclaration to the caller, who decides how definitions are
// grouped into ATTLIST declarations.
DtdAttlist* attDef(Document& doc, DtdElement* owner, const char* name, int type, int kind,
                   const char* value = nullptr) {
    String n(name);
    DtdAttlist* a = new DtdAttlist(&doc, &n);
    a->attributeType = type;
    a->defaultKind = kind;
    if (value)
        a->setDefaultValue(S(value));
    // The definition is both a child of its element declaration and an entry in the document
    // type's declaration list. The expected strings show it once, at its place in that list.
    owner->appendChild(a);
    doc.getDoctype()->addDeclaration(a);
    return a;
}

// Writes the node through an outputter with the options, or through
// writeTo when the options are 0.
std::string written(Node* node, unsigned options = 0) {
    CollectingOFlow flow;
    // Options of 0 therefore test the gathering route. A test that wants an outputter without
    // options and without gathering has to build one itself.
    if (options == 0) {
        node->writeTo(&flow);
    } else {
        XMLOutputter out(&flow, options);
        node->output(out);
    }
    return flow.text;
}

// The node that build returns must belong to the Document it was given, or be that Document, since
// it is written while the Document is alive. The expected text is a std::string because one case
// contains a NUL byte.
struct Case {
    const char* note;
    std::function<Node*(Document&)> build; // the node to write
    std::string expected;
};

// Each case fixes spacing as well as content: for example, the space before "?>" in the XML
// declaration and before ">" in the subset's declarations is part of the expected form.
const Case kCases[] = {
    {"empty element", [](Document& d) { return element(d, &d, "a"); }, "<a/>"},
    {"only an empty text child",
     [](Document& d) {
         Element* a = element(d, &d, "a");
         // A child that writes nothing still counts as content, so the element gets a separate end
         // tag instead of "/>".
         text(d, a, "");
         return a;
     },
     "<a></a>"},
    {"attributes in ascending name order",
     [](Document& d) {
         Element* e = element(d, &d, "e");
         // Names are set out of order on purpose. The result is in byte order, where capitals
         // precede small letters: B, a, c, empty.
         e->setAttribute("c", "3");
         e->setAttribute("a", "1");
         e->setAttribute("B", "2");
         e->setAttribute("empty", "");
         return e;
     },
     "<e B=\"2\" a=\"1\" c=\"3\" empty=\"\"/>"},
    {"markup characters escaped in text and attributes",
     [](Document& d) {
         Element* e = element(d, &d, "e");
         e->setAttribute("k", "<a href=\"x\">&'");
         text(d, e, "<>&'\"");
         return e;
     },
     "<e k=\"&lt;a href=&quot;x&quot;&gt;&amp;&apos;\">&lt;&gt;&amp;&apos;&quot;</e>"},
    {"other bytes pass unchanged",
     [](Document& d) {
         Element* e = element(d, &d, "e");
         // The length of 12 is needed because the data has a NUL in the middle. The expected 19
         // bytes are these 12 plus 3 for "<e>" and 4 for "</e>".
         text(d, e, std::string("\x82\xa0\xe3\x81\x82\0\x01\x02\x0b\t\r\n", 12));
         return e;
     },
     std::string("<e>\x82\xa0\xe3\x81\x82\0\x01\x02\x0b\t\r\n</e>", 19)},
    {"nested content",
     [](Document& d) {
         Element* p = element(d, &d, "p");
         text(d, p, "a");
         Element* b = element(d, p, "b");
         element(d, b, "c");
         text(d, p, "z");
         return p;
     },
     "<p>a<b><c/></b>z</p>"},
    {"full declaration, fixed order, unknown names left out",
     [](Document& d) {
         // Set in the reverse of the written order, with a stray name between, to show that the
         // output order is version, encoding, standalone whatever the order of the calls.
         declAttr(d, "standalone", "yes");
         declAttr(d, "other", "x");
         declAttr(d, "encoding", "Shift_JIS");
         declAttr(d, "version", "1.0");
         return d.getXMLDecl();
     },
     "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\" ?>"},
    {"declaration with version only",
     [](Document& d) {
         declAttr(d, "version", "1.0");
         // Names are matched by case, so "Version" is an unknown name and does not replace or
         // repeat the version.
         declAttr(d, "Version", "2");
         return d.getXMLDecl();
     },
     "<?xml version=\"1.0\" ?>"},
    {"a document is its children, no line breaks added",
     [](Document& d) {
         declAttr(d, "version", "1.0");
         String c(" note ");
         d.appendChild(d.createComment(&c));
         String t("style"), data("href=\"a.css\"");
         d.appendChild(new ProcessingInstruction(&d, &t, &data));
         element(d, &d, "root");
         return &d;
     },
     "<?xml version=\"1.0\" ?><!-- note --><?style href=\"a.css\"?><root/>"},
    {"document without a declaration child",
     [](Document& d) {
         // A new Document already has a declaration child. Once removed it is no longer part of
         // the tree, so it is deleted here.
         delete d.removeChild(d.getXMLDecl());
         element(d, &d, "root");
         return &d;
     },
     "<root/>"},
    {"processing instruction without data",
     [](Document& d) {
         String t("t");
         // With null data the separating space is left out too, giving "<?t?>" and not "<?t ?>".
         return d.appendChild(new ProcessingInstruction(&d, &t, nullptr));
     },
     "<?t?>"},
    {"CDATA section and comment unchanged",
     [](Document& d) {
         Element* e = element(d, &d, "e");
         // The same string serves both nodes: neither a CDATA section nor a comment recognises
         // character references, so escaping would change what a reader gets.
         String c("<&>\"'");
         e->appendChild(new CDATASection(&d, &c));
         e->appendChild(d.createComment(&c));
         return e;
     },
     "<e><![CDATA[<&>\"']]><!--<&>\"'--></e>"},
    {"bare document type",
     [](Document& d) {
         d.getDoctype()->setNodeName(S("root"));
         return d.getDoctype();
     },
     "<!DOCTYPE root>"},
    {"document type with a system identifier",
     [](Document& d) {
         d.getDoctype()->setNodeName(S("root"));
         String s("r.dtd");
         d.getDoctype()->setSystemId(&s);
         return d.getDoctype();
     },
     "<!DOCTYPE root SYSTEM \"r.dtd\">"},
    {"document type with both identifiers",
     [](Document& d) {
         d.getDoctype()->setNodeName(S("root"));
         String s("r.dtd"), p("-//R//EN");
         // The system identifier is set first, yet the public one is written first, as the PUBLIC
         // form requires.
         d.getDoctype()->setSystemId(&s);
         d.getDoctype()->setPublicId(&p);
         return d.getDoctype();
     },
     "<!DOCTYPE root PUBLIC \"-//R//EN\" \"r.dtd\">"},
    {"content models without spaces",
     [](Document& d) {
         DocumentType* dt = d.getDoctype();
         dt->setNodeName(S("e"));
         DtdElement* e = elementDecl(d, "e", DtdECUnit::SEQUENCE);
         e->contentModel.addChild(unit(d, DtdECUnit::NAME, "a"));
         // The group's base kind picks the separator, "|" for a choice and "," for a sequence, and
         // the flag adds the suffix: here "(b|c)*".
         DtdECUnit* choice = unit(d, DtdECUnit::CHOICE | DtdECUnit::ZERO_OR_MORE);
         choice->addChild(unit(d, DtdECUnit::NAME, "b"));
         choice->addChild(unit(d, DtdECUnit::NAME, "c"));
         e->contentModel.addChild(choice);
         e->contentModel.addChild(unit(d, DtdECUnit::NAME | DtdECUnit::OPTIONAL, "d"));
         // A mixed model ends in "*" without an occurrence flag being set, whereas the
         // PCDATA_GROUP below is written as plain "(#PCDATA)".
         DtdElement* m = elementDecl(d, "m", DtdECUnit::MIXED);
         m->contentModel.addChild(unit(d, DtdECUnit::PCDATA));
         m->contentModel.addChild(unit(d, DtdECUnit::NAME, "a"));
         m->contentModel.addChild(unit(d, DtdECUnit::NAME, "b"));
         DtdElement* t = elementDecl(d, "t", DtdECUnit::PCDATA_GROUP);
         t->contentModel.addChild(unit(d, DtdECUnit::PCDATA));
         elementDecl(d, "x", DtdECUnit::EMPTY);
         elementDecl(d, "y", DtdECUnit::ANY);
         // Occurrence flags on the group and on its member are independent, hence "(a+)+".
         DtdElement* z = elementDecl(d, "z", DtdECUnit::SEQUENCE | DtdECUnit::ONE_OR_MORE);
         z->contentModel.addChild(unit(d, DtdECUnit::NAME | DtdECUnit::ONE_OR_MORE, "a"));
         return dt;
     },
     "<!DOCTYPE e [<!ELEMENT e (a,(b|c)*,d?) ><!ELEMENT m (#PCDATA|a|b)* >"
     "<!ELEMENT t (#PCDATA) ><!ELEMENT x EMPTY ><!ELEMENT y ANY ><!ELEMENT z (a+)+ >]>"},
    {"attribute-list declarations",
     [](Document& d) {
         DocumentType* dt = d.getDoctype();
         dt->setNodeName(S("e"));
         DtdElement* e = elementDecl(d, "e", DtdECUnit::EMPTY);
         DtdAttlist* k = attDef(d, e, "k", DtdAttlist::CDATA, DtdAttlist::REQUIRED);
         DtdAttlist* n = attDef(d, e, "n", DtdAttlist::ENUMERATION, DtdAttlist::DEFAULT, "x");
         n->addValue(S("x"));
         n->addValue(S("y"));
         n->addValue(S("z"));
         // The first flag opens "<!ATTLIST e" and the last flag closes it with " >", so k and n
         // share one declaration.
         k->firstOfDeclaration = 1;
         n->lastOfDeclaration = 1;
         // Being both first and last, f has a declaration of its own. Its value also shows that
         // defaults are escaped like attribute values.
         DtdAttlist* f = attDef(d, e, "f", DtdAttlist::NOTATION, DtdAttlist::FIXED, "<\"g\">");
         f->addValue(S("gif"));
         f->firstOfDeclaration = f->lastOfDeclaration = 1;
         const int types[] = {DtdAttlist::ID,     DtdAttlist::IDREF,  DtdAttlist::IDREFS,
                              DtdAttlist::NMTOKEN, DtdAttlist::NMTOKENS, DtdAttlist::ENTITY,
                              DtdAttlist::ENTITIES};
         DtdAttlist* last = nullptr;
         for (int i = 0; i < 7; ++i) {
             // Builds one-letter names from the index: 0 gives "p" and 6 gives "v", matching the
             // seven types in order.
             char name[] = {static_cast<char>('p' + i), 0};
             last = attDef(d, e, name, types[i], DtdAttlist::IMPLIED);
             if (i == 0)
                 last->firstOfDeclaration = 1;
         }
         last->lastOfDeclaration = 1;
         return dt;
     },
     "<!DOCTYPE e [<!ELEMENT e EMPTY >"
     "<!ATTLIST e k CDATA #REQUIRED n (x |y |z) \"x\" >"
     "<!ATTLIST e f NOTATION (gif) #FIXED \"&lt;&quot;g&quot;&gt;\" >"
     "<!ATTLIST e p ID #IMPLIED q IDREF #IMPLIED r IDREFS #IMPLIED s NMTOKEN #IMPLIED"
     " t NMTOKENS #IMPLIED u ENTITY #IMPLIED v ENTITIES #IMPLIED >]>"},
    {"entities, parameter entities and notations",
     [](Document& d) {
         DocumentType* dt = d.getDoctype();
         dt->setNodeName(S("e"));
         String n1("in"), n2("ext"), n3("pub"), n4("pe"), n5("pex"), n6("gif"), n7("jpg"),
             n8("png");
         Entity* in = new Entity(&d, &n1);
         // The literal value of a general entity is escaped on output, unlike the parameter entity
         // below, whose "<!ELEMENT q ANY>" goes out as it stands.
         in->setLiteralValue(S("a<b>&'\""));
         dt->addEntity(in, true);
         Entity* ext = new Entity(&d, &n2);
         String sys("x.gif"), pub("-//X//EN");
         ext->setSystemId(&sys);
         // A notation name adds "NDATA gif" after the identifier.
         ext->setNotationName(S("gif"));
         dt->addEntity(ext, true);
         Entity* pb = new Entity(&d, &n3);
         pb->setPublicId(&pub);
         pb->setSystemId(&sys);
         dt->addEntity(pb, true);
         DtdPEntity* pe = new DtdPEntity(&d, &n4);
         pe->setNodeValue("<!ELEMENT q ANY>");
         dt->addParameterEntity(pe, true);
         DtdPEntity* pex = new DtdPEntity(&d, &n5);
         pex->setSystemId(&sys);
         dt->addParameterEntity(pex, true);
         Notation* gif = new Notation(&d, &n6);
         // With only a public identifier the notation is written as PUBLIC and one literal; the
         // next two cover both identifiers and the system one alone.
         gif->setPublicId(&pub);
         dt->addNotation(gif, true);
         Notation* jpg = new Notation(&d, &n7);
         jpg->setPublicId(&pub);
         jpg->setSystemId(&sys);
         dt->addNotation(jpg, true);
         Notation* png = new Notation(&d, &n8);
         png->setSystemId(&sys);
         dt->addNotation(png, true);
         String c(" subset ");
         dt->appendChild(d.createComment(&c));
         // Appending the comment as a child does not by itself give it a place among the
         // declarations; this call puts it after those registered earlier.
         dt->addDeclaration(dt->getLastChild());
         return dt;
     },
     "<!DOCTYPE e [<!ENTITY in \"a&lt;b&gt;&amp;&apos;&quot;\" >"
     "<!ENTITY ext SYSTEM \"x.gif\" NDATA gif >"
     "<!ENTITY pub PUBLIC \"-//X//EN\" \"x.gif\" >"
     "<!ENTITY % pe \"<!ELEMENT q ANY>\" >"
     "<!ENTITY % pex SYSTEM \"x.gif\" >"
     "<!NOTATION gif PUBLIC \"-//X//EN\" >"
     "<!NOTATION jpg PUBLIC \"-//X//EN\" \"x.gif\" >"
     "<!NOTATION png SYSTEM \"x.gif\" >"
     "<!-- subset -->]>"},
};

} // namespace

TEST(XMLOutputter, WritesEachNodeKindInItsFixedForm) {
    for (const Case& c : kCases) {
        // A fresh Document for each case keeps declaration attributes and the document type from
        // carrying over to the next.
        Document doc;
        Node* node = c.build(doc);
        EXPECT_EQ(written(node), c.expected) << c.note;
    }
}

TEST(XMLOutputter, OptionsChangeTheForms) {
    Document doc;
    declAttr(doc, "version", "1.0");
    Element* root = element(doc, &doc, "root");
    Element* empty = element(doc, root, "x");
    // The flag alone has no effect: x is written as "<x/>" unless option 0x20 is on. The sibling y
    // lacks the flag and stays short even then.
    empty->explicitEndTag = 1;
    Element* plain = element(doc, root, "y");
    // The literal is split after \x01 because a hex escape would otherwise take in the "a" of
    // "amp". The 7 bytes are a, 0x01, a, m, p, 0x02 and "<".
    text(doc, root, std::string("a\x01" "amp\x02<", 7));
    (void)plain;

    struct OptionCase { unsigned options; const char* expected; };
    // Each bit is tried alone, then the four together as 0x3C. 0x08 puts a space before "/>", 0x10
    // drops the one before "?>", 0x20 honours explicitEndTag, and 0x04 writes bytes 0x01 and 0x02
    // as a bare "&" and ";", so that the text yields "&amp;" while "<" is still escaped.
    const OptionCase cases[] = {
        {0x08, "<?xml version=\"1.0\" ?><root><x /><y />a\x01" "amp\x02&lt;</root>"},
        {0x10, "<?xml version=\"1.0\"?><root><x/><y/>a\x01" "amp\x02&lt;</root>"},
        {0x20, "<?xml version=\"1.0\" ?><root><x></x><y/>a\x01" "amp\x02&lt;</root>"},
        {0x04, "<?xml version=\"1.0\" ?><root><x/><y/>a&amp;&lt;</root>"},
        {0x3C, "<?xml version=\"1.0\"?><root><x></x><y />a&amp;&lt;</root>"},
    };
    for (const OptionCase& c : cases)
        EXPECT_EQ(written(&doc, c.options), c.expected) << std::hex << c.options;

    // Added after the loop, since the expected strings above do not contain it. Option 0x01 lists
    // the node's names inside the tag; x, made without a namespace, shows null for the parts it
    // lacks.
    Element* ns = doc.createElementNS(S("urn:n"), S("n:e"));
    root->appendChild(ns);
    EXPECT_EQ(written(ns, 0x01),
              "<n:e [NODE_NAME:n:e PREFIX:n LOCAL_NAME:e NAMESPACE_URI:urn:n]/>");
    EXPECT_EQ(written(empty, 0x01),
              "<x [NODE_NAME:x PREFIX:null LOCAL_NAME:null NAMESPACE_URI:null]/>");
}

TEST(XMLOutputter, UnescapedRunsGoOutInOneWrite) {
    Document doc;
    Element* e = element(doc, &doc, "e");
    text(doc, e, std::string(5000, 'x') + "&" + std::string(3000, 'y'));
    CollectingOFlow direct;
    XMLOutputter out(&direct, 0);
    e->output(out);
    // "<", "e", ">", the run, "&amp;", the run, "</", "e", ">"
    EXPECT_EQ(direct.calls, 9u);
    EXPECT_EQ(direct.text, "<e>" + std::string(5000, 'x') + "&amp;" + std::string(3000, 'y') + "</e>");

    // writeTo gathers the small pieces: the markup before the long run, the
    // run itself, and the rest.
    CollectingOFlow gathered;
    e->writeTo(&gathered);
    // The three writes are "<e>" with 3 bytes, the run of 5000, and then 5 + 3000 + 4 = 3009 bytes
    // for "&amp;", the second run and "</e>".
    EXPECT_EQ(gathered.calls, 3u);
    EXPECT_EQ(gathered.text, direct.text);
}

TEST(XMLOutputter, GatheredWritesLoseNothingAcrossBlocks) {
    Document doc;
    Element* root = element(doc, &doc, "root");
    // Pieces of every size around the sizes where writes are gathered or
    // passed through.
    for (unsigned n : {1u, 15u, 16u, 17u, 255u, 256u, 257u, 4095u, 4096u, 4097u, 16383u,
                       16384u, 16385u, 40000u}) {
        Element* p = element(doc, root, "p");
        p->setAttribute("n", std::to_string(n).c_str());
        // A "<" at each index that leaves 96 when divided by 97 forces escapes into the longer
        // texts: 255 characters have them at 96 and 193. The cycling letters make a lost or moved
        // byte show up in the comparison.
        std::string t;
        for (unsigned i = 0; i < n; ++i)
            t += (i % 97 == 96) ? '<' : static_cast<char>('a' + i % 26);
        text(doc, p, t);
    }
    CollectingOFlow direct;
    XMLOutputter out(&direct, 0);
    doc.output(out);
    CollectingOFlow gathered;
    doc.writeTo(&gathered);
    // The sizes above add up to 102257 characters before markup and escapes, so this confirms that
    // the long texts were really written and that the next check does not compare two short
    // strings.
    EXPECT_GT(gathered.text.size(), 100000u);
    EXPECT_EQ(gathered.text, direct.text);
    // Gathering has to cut the number of writes to less than a twentieth; equal text alone would
    // not show that it took place.
    EXPECT_LT(gathered.calls * 20, direct.calls);
}

TEST(XMLOutputter, ConstructsThatWouldNotReadBackAreWrittenSafely) {
    struct MendCase { const char* note; unsigned short type; std::string data; std::string expected; };
    // The type is the DOM node type number: 8 for a comment, 4 for a CDATA section, 7 for a
    // processing instruction. In a comment a space follows a dash that precedes another dash or
    // the end, so "---" becomes "- - - ". A CDATA section is closed and reopened between "]]" and
    // ">", which keeps its characters intact. In a processing instruction "?>" becomes "? >".
    const MendCase cases[] = {
        {"double dash in a comment", 8, "a--b", "<!--a- -b-->"},
        {"comment ending in a dash", 8, "a-", "<!--a- -->"},
        {"comment of dashes", 8, "---", "<!--- - - -->"},
        {"single dashes are fine", 8, "-a-b c", "<!---a-b c-->"},
        {"CDATA end inside CDATA", 4, "x]]>y", "<![CDATA[x]]]]><![CDATA[>y]]>"},
        {"CDATA end at both ends", 4, "]]>]]>", "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>"},
        {"brackets alone are fine", 4, "a]]b]>", "<![CDATA[a]]b]>]]>"},
        {"PI end inside PI data", 7, "a?>b?>", "<?t a? >b? >?>"},
        {"question marks alone are fine", 7, "a?b>", "<?t a?b>?>"},
        {"vertical tab kept in a comment", 8, "a\x0b", "<!--a\x0b-->"},
        {"vertical tab kept in CDATA", 4, "\x0b", "<![CDATA[\x0b]]>"},
    };
    Document doc;
    String t("t");
    for (const MendCase& c : cases) {
        String data = B(c.data);
        // These nodes are never attached to a parent, so the test owns them. They are freed at the
        // end of each pass, before the Document they refer to.
        std::unique_ptr<Node> n;
        if (c.type == 8)
            n.reset(doc.createComment(&data));
        else if (c.type == 4)
            n.reset(new CDATASection(&doc, &data));
        else
            n.reset(new ProcessingInstruction(&doc, &t, &data));
        EXPECT_EQ(written(n.get()), c.expected) << c.note;
        // The changes belong to the output alone, so writing the same node again starts from the
        // original data.
        EXPECT_EQ(n->getNodeValue().compare(data), 0) << "the tree is not changed";
    }
}

TEST(XMLOutputter, FailingFlowRaisesOutputErrorAndKeepsWhatWasWritten) {
    Document doc;
    Element* e = element(doc, &doc, "element");
    e->setAttribute("a", "1");
    text(doc, e, "text & more");
    // The full text is 40 bytes long, so each limit here falls short of it. The cuts land in
    // different places: 0 before anything, 5 inside the name, 12 just after the opening quote, 20
    // before "&amp;" and 30 before the end tag.
    for (size_t limit : {0u, 5u, 12u, 20u, 30u}) {
        CollectingOFlow flow(limit);
        try {
            e->writeTo(&flow);
            ADD_FAILURE() << "no exception at " << limit;
        } catch (DOMException ex) {
            EXPECT_EQ(ex.code, DOMException::OUTPUT_ERR);
        }
        // What arrived must be an exact prefix, with nothing skipped or repeated around the
        // failure: a limit of 5 leaves "<elem".
        EXPECT_EQ(flow.text, std::string("<element a=\"1\">text &amp; more</element>").substr(0, limit));
    }
    // A limit equal to the length, 15 + 15 + 10 = 40, must succeed; this guards against failing
    // one byte early.
    CollectingOFlow enough(40);
    EXPECT_NO_THROW(e->writeTo(&enough));
    EXPECT_EQ(enough.text.size(), 40u);
}

namespace {
// A node kind of a user of the tree whose output fails on its own.
class RefusingNode : public Element {
public:
    explicit RefusingNode(Document* d) : Element(d) {}
    // Writes something before throwing, so that the test can tell whether output pending at that
    // moment is kept.
    void output(XMLOutputter& out) const override {
        out.putLiteral("<partial");
        throw DOMException{DOMException::NOT_FOUND_ERR};
    }
};
} // namespace

TEST(XMLOutputter, TreeFailuresPassThroughWithTheirCode) {
    Document doc;
    Element* root = element(doc, &doc, "root");
    RefusingNode* bad = new RefusingNode(&doc);
    // The constructor sets no name, so it is given here. The name does not appear in the output,
    // because the override writes its own text.
    bad->setNodeName(S("bad"));
    root->appendChild(bad);
    CollectingOFlow flow;
    try {
        root->writeTo(&flow);
        ADD_FAILURE() << "no exception";
    } catch (DOMException e) {
        // The flow itself never failed, so the code must be the node's own and not OUTPUT_ERR.
        EXPECT_EQ(e.code, DOMException::NOT_FOUND_ERR);
    }
    // These few bytes would normally be gathered, so writeTo has to pass on what it holds before
    // the exception leaves it. No end tag follows, as the root's output was cut short.
    EXPECT_EQ(flow.text, "<root><partial") << "what was written before stays";
}
