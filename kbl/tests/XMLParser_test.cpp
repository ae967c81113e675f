/*
 * Feeds short XML texts to the parser and checks what comes out: the tree it builds, the fields of
 * its DTD records, or the exact error line it prints. Most tests go through parseBytes, which runs
 * one parse over bytes in memory, and compare the compact string of dumpNode, so that a whole tree
 * is one expected literal. Where the dump does not show a property, such as content models, end
 * tag flags or attribute definitions, the test walks the nodes itself while the ParseOutcome still
 * owns them. Two tests leave that path: one goes through XMLReader for input in UTF-8, the other
 * calls the scanning operations on a hand-built source stack.
 */
#include "kbl/base/XMLParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kbl/base/CharacterData.h"
#include "kbl/base/Conversion.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/XMLReader.h"
#include "kbl/base/Document.h"
#include "kbl/base/DocumentType.h"
#include "kbl/base/DtdElement.h"
#include "kbl/base/Element.h"
#include "kbl/tests/XMLParserTestSupport.h"

using namespace KBL;
using namespace KBL::test;

namespace {

// The same value as the default of parseBytes, so tests that pass no options run under the same
// settings. It already contains the bit 0x0004, so a case written as 0x64 | 0x0004 runs with plain
// 0x64 and only names the bit it depends on.
const unsigned kEditorOptions = 0x64;

// A failed parse comes back as "FAILED " plus the error line instead of a tree, so a comparison
// with an expected tree fails and shows the reason in its message.
std::string dumpOf(const std::string& text, unsigned options = kEditorOptions)
{
    ParseOutcome r = parseBytes(text, options);
    if (r.document == nullptr)
        return "FAILED " + r.error;
    // A parse that succeeds must also be silent: text on the error stream beside a good tree fails
    // the test.
    EXPECT_EQ("", r.error);
    return dumpNode(r.document);
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

// Shift_JIS text of the editor's kind: every construct of the document and
// of the internal subset, with trail bytes 0x5C and 0x7C kept as they are.
TEST(XMLParser, ShiftJISDocumentBuildsTheTree)
{
    // The trail bytes are chosen to collide with ASCII: 0x5C is the backslash and 0x7C the
    // vertical bar. A scanner that took them for characters of their own would damage the
    // attribute value, the entity text or the CDATA section below.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone='no'?>\n"
        "<!-- \x93\xfa\x96\x7b\x8c\xea -->\n"
        "<!DOCTYPE doc SYSTEM \"vorel.dtd\" [\n"
        "<!ELEMENT doc (para+)>\n"
        "<!ATTLIST doc id ID #REQUIRED kind (a|b) \"a\">\n"
        "<!ENTITY sym \"\x95\x5c\">\n"
        "<!NOTATION gif PUBLIC \"-//gif\">\n"
        "<?keep this?>\n"
        "]>\n"
        "<doc id=\"\x83\x5c&sym;\" xmlns:v=\"urn:v\">"
        "<para v:n=\"1\">\x82\xa0&amp;&#65;&#x42;&sym;<![CDATA[<\x95\x7c>]]><?pi d?><!--c--></para>"
        "<v:para/>"
        "</doc>\n<!-- end -->";
    // The outcome is kept in a variable because it owns the document; the DTD pointers taken from
    // it further down are valid only as long as r lives.
    ParseOutcome r = parseBytes(text);
    ASSERT_NE(nullptr, r.document) << r.error;
    // Attributes appear in the order of the node map, not of the source: version is written first
    // but listed last. The element, attribute, entity and notation declarations are no children of
    // the document type, so only the white space around them and the processing instruction show
    // up inside DT(doc).
    EXPECT_EQ("X[ encoding=Shift_JIS standalone=no version=1.0]"
              "T(\n)!( \x93\xfa\x96\x7b\x8c\xea )T(\n)"
              "DT(doc){T(\n)T(\n)T(\n)T(\n)T(\n)?(keep|this)T(\n)}T(\n)"
              "<doc id=\x83\x5c\x95\x5c xmlns:v{http://www.w3.org/2000/xmlns/}=urn:v>"
              "<para v:n{urn:v}=1>T(\x82\xa0&AB\x95\x5c)C(<\x95\x7c>)?(pi|d)!(c)</>"
              "<v:para{urn:v}></>"
              "</>T(\n)!( end )",
              dumpNode(r.document));

    DocumentType* dt = r.document->getDoctype();
    EXPECT_EQ("vorel.dtd", str(dt->systemId));
    EXPECT_EQ(nullptr, dt->publicId);
    DtdElement* doc = dt->findElementDecl(TString<char>("doc"));
    ASSERT_NE(nullptr, doc);
    // The group (para+) has a single member and is still recorded as kind 0x40, the kind that the
    // sequence (b, (c | d)*, e?) gets in DtdDeclarations.
    EXPECT_EQ(0x40, doc->contentModel.kind);
    ASSERT_NE(nullptr, doc->contentModel.children);
    DtdECUnit* para = doc->contentModel.children->first();
    // Kind combines what the unit is with how often it may occur: 0x8 is an element name and
    // 0x2000 the plus sign. DtdDeclarations shows the other two, 0x1000 for the question mark and
    // 0x4000 for the asterisk.
    EXPECT_EQ(0x8 | 0x2000, para->kind);
    EXPECT_EQ("para", str(para->name));
    // Two attribute definitions under the element declaration.
    DtdAttlist* id = static_cast<DtdAttlist*>(doc->getFirstChild());
    ASSERT_NE(nullptr, id);
    EXPECT_EQ("id", str(id->getNodeName()));
    // Type 2 stands for ID and default kind 1 for #REQUIRED. The second definition has type 10 for
    // an enumeration and default kind 4 for a plain default value.
    EXPECT_EQ(2, id->attributeType);
    EXPECT_EQ(1, id->defaultKind);
    // Both definitions hang directly under the element, so these two flags are what marks where
    // one ATTLIST declaration begins and ends. The first definition carries only the first flag,
    // the second only the last.
    EXPECT_EQ(1, id->firstOfDeclaration);
    EXPECT_EQ(0, id->lastOfDeclaration);
    DtdAttlist* kind = static_cast<DtdAttlist*>(id->getNextSibling());
    ASSERT_NE(nullptr, kind);
    EXPECT_EQ(10, kind->attributeType);
    EXPECT_EQ(4, kind->defaultKind);
    EXPECT_EQ("a", str(kind->defaultValue));
    ASSERT_NE(nullptr, kind->values);
    EXPECT_EQ(2u, kind->values->size());
    EXPECT_EQ(0, kind->firstOfDeclaration);
    EXPECT_EQ(1, kind->lastOfDeclaration);
    Entity* sym = static_cast<Entity*>(dt->entities.getNamedItem("sym"));
    ASSERT_NE(nullptr, sym);
    // The literal value holds the two Shift_JIS bytes as written, without the quotes; this is the
    // text that &sym; puts into the attribute and the content above.
    EXPECT_EQ("\x95\x5c", str(&sym->literalValue));
    Notation* gif = static_cast<Notation*>(dt->notations.getNamedItem("gif"));
    ASSERT_NE(nullptr, gif);
    EXPECT_EQ("-//gif", str(gif->publicId));
    // A notation may have a public identifier alone, and the absent system identifier is then a
    // null pointer, not an empty string. Code that reads either field has to allow for null.
    EXPECT_EQ(nullptr, gif->systemId);
    // Every item of the subset is listed in source order: the white space
    // runs, the four declarations (the attribute list as two definitions)
    // and the processing instruction.
    EXPECT_EQ(12u, dt->declarations.size());
}

// One row of a table test: the note names the rule in the failure message, and tree is the
// dumpNode string expected when text is parsed with options.
struct TreeCase {
    const char* note;
    std::string text;
    unsigned options;
    const char* tree;
};

TEST(XMLParser, BuildsTheTreeOfEachConstruct)
{
    // References are replaced in the input stream itself, which explains the odd trees. In
    // b="x&q;c="y" the entity supplies a quote that ends the value at x, so c="y" is read as the
    // next attribute. The entity value '&#38;#6' is stored as &#6, which joins the following "5;"
    // to make &#65;, the letter A. The empty T() before an element is the text node begun at the
    // reference before its markup was met. Literals are split after \x01 where a hex escape would
    // swallow the next letter.
    const TreeCase cases[] = {
        {"no declaration: the declaration node stays empty", "<a/>", 0x64, "X[]<a></>"},
        {"version and standalone without encoding", "<?xml version='1.0' standalone=\"yes\"?><a/>", 0x64,
         "X[ standalone=yes version=1.0]<a></>"},
        {"an end tag of another name closes the element", "<a>x</b>", 0x64, "X[]<a>T(x)</>"},
        {"what follows the root element apart from misc is not read", "<a/><!--c-->junk<", 0x64,
         "X[]<a></>!(c)"},
        {"white space before <?xml makes a processing instruction", " <?xml version='1.0'?><a/>", 0x64,
         "X[]T( )?(xml|version='1.0')<a></>"},
        {"decimal and hexadecimal references", "<a>&#65;&#x41;</a>", 0x64, "X[]<a>T(AA)</>"},
        {"undeclared entity ignored with 0x0004", "<a>x&e;y</a>", 0x64 | 0x0004, "X[]<a>T(xy)</>"},
        {"an entity's text is parsed as markup", "<!DOCTYPE a [<!ENTITY e '<b/>'>]><a>&e;</a>", 0x64,
         "X[]DT(a){}<a>T()<b></></>"},
        {"an entity in an attribute value holding the quote ends the value",
         "<!DOCTYPE a [<!ENTITY q '\"'>]><a b=\"x&q;c=\"y\"/>", 0x64, "X[]DT(a){}<a b=x c=y></>"},
        {"line ends reach text and attribute values unchanged", "<a b='1\r\n2'>\r\n</a>", 0x64,
         "X[]<a b=1\r\n2>T(\r\n)</>"},
        {"0x1000 marks an element written with an end tag", "<a><b></b><c/></a>", 0x64 | 0x1000,
         "X[]<a><b></><c></></>"},
        {"attributes need no space between them", "<a b='1'c='2'/>", 0x64, "X[]<a b=1 c=2></>"},
        {"a text run with references is one node; markup ends it", "<a>x&lt;y<b/>&gt;</a>", 0x64,
         "X[]<a>T(x<y)<b></>T(>)</>"},
        {"0x0100 keeps references as written", "<a>&#65;&#x41;&amp;&e;</a>", 0x64 | 0x0100,
         "X[]<a>T(&#65;&#x41;&amp;&e;)</>"},
        {"0x0200 marks references", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&#65;&amp;&e;</a>", 0x64 | 0x0200,
         "X[]DT(a){}<a>T(\x01#65\x02\x01" "amp\x02\x01" "e\x02)</>"},
        {"0x0400 expands the predefined entities though marked", "<a>&amp;&lt;</a>", 0x64 | 0x0600,
         "X[]<a>T(&<)</>"},
        {"0x0800 takes '<' as data inside a run", "<a b='x<y'/>", 0x64 | 0x0800, "X[]<a b=x<y></>"},
        {"a declared entity takes precedence over the predefined one",
         "<!DOCTYPE a [<!ENTITY lt 'L'>]><a>&lt;</a>", 0x64, "X[]DT(a){}<a>T(L)</>"},
        {"an entity value reads earlier entities and character references",
         "<!DOCTYPE a [<!ENTITY x 'X'><!ENTITY y \"&x;&#38;x;\">]><a>&y;</a>", 0x64,
         "X[]DT(a){}<a>T(XX)</>"},
        {"an external entity adds nothing", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e.xml'>]><a>x&e;y</a>", 0x64,
         "X[]DT(a){}<a>T(xy)</>"},
        {"a construct may begin in an entity and end behind it",
         "<!DOCTYPE a [<!ENTITY s '<b>'>]><a>&s;x</b></a>", 0x64, "X[]DT(a){}<a>T()<b>T(x)</></>"},
        {"a character reference's digits run on from an entity into the document",
         "<!DOCTYPE a [<!ENTITY e '&#38;#6'>]><a>&e;5;</a>", 0x64, "X[]DT(a){}<a>T(A)</>"},
        {"a comment begun in an entity ends in the document",
         "<!DOCTYPE a [<!ENTITY e '&#60;!--x-'>]><a>&e;y--></a>", 0x64, "X[]DT(a){}<a>T()!(x-y)</>"},
        {"a name runs on from an entity", "<!DOCTYPE a [<!ENTITY e '&#60;b'>]><a>&e;cd/></a>", 0x64,
         "X[]DT(a){}<a>T()<bcd></></>"},
        {"comments and PIs in content", "<a><!--x--><?p?></a>", 0x64, "X[]<a>!(x)?(p|)</>"},
        {"CDATA ends a text node", "<a>x<![CDATA[]]>y</a>", 0x64, "X[]<a>T(x)C()T(y)</>"},
        {"0x4000 makes no text of a single line end", "<a>\n<b>x</b>\r\n<c/>\n\n</a>", 0x64 | 0x4000,
         "X[]<a><b>T(x)</><c></>T(\n\n)</>"},
        {"0x4000 keeps other white space", "<a> <b/>\t\n<c>\n </c></a>", 0x64 | 0x4000,
         "X[]<a>T( )<b></>T(\t\n)<c>T(\n )</></>"},
        {"0x4000 makes no empty text", "<!DOCTYPE a [<!ENTITY e ''>]><a>&e;<b/>\n</a>", 0x64 | 0x4000,
         "X[]DT(a){}<a><b></></>"},
        {"0x4000 makes no text of a line end before the root", "<?xml version='1.0'?>\n<a/>\n", 0x64 | 0x4000,
         "X[ version=1.0]<a></>"},
    };
    // Each row is parsed by a parser of its own, so a failing row does not disturb those after it.
    for (const TreeCase& c : cases)
        EXPECT_EQ(c.tree, dumpOf(c.text, c.options)) << c.note;
}

// The dump does not print explicitEndTag, so the effect of 0x1000 has to be read from the nodes.
TEST(XMLParser, ExplicitEndTagFlag)
{
    ParseOutcome r = parseBytes("<a><b></b><c/><d>x</d></a>", 0x64 | 0x1000);
    ASSERT_NE(nullptr, r.document) << r.error;
    // The root is taken as the last child because the declaration node comes first even when the
    // text has no XML declaration. This holds only while nothing follows the root element.
    Node* a = r.document->getLastChild();
    Node* b = a->getFirstChild();
    // The flag tells <b></b> from <c/>, which otherwise give equal trees. The element d has an end
    // tag too but keeps 0, since its content already shows that it was not written as an empty
    // tag.
    EXPECT_EQ(1, b->explicitEndTag);
    EXPECT_EQ(0, b->getNextSibling()->explicitEndTag);
    EXPECT_EQ(0, b->getNextSibling()->getNextSibling()->explicitEndTag);
    ParseOutcome plain = parseBytes("<a><b></b></a>", 0x64);
    // Without 0x1000 the same <b></b> leaves the flag at 0, so the difference is not recorded.
    EXPECT_EQ(0, plain.document->getLastChild()->getFirstChild()->explicitEndTag);
}

TEST(XMLParser, CDATASectionsAreOfTheirOwnType)
{
    ParseOutcome r = parseBytes("<a><![CDATA[x]]></a>");
    ASSERT_NE(nullptr, r.document);
    // Type 4 against 3 for ordinary text is what lets dumpNode print C(...) and what keeps a
    // section apart from the text runs beside it.
    EXPECT_EQ(4, r.document->getLastChild()->getFirstChild()->getNodeType());
}

// Character references keep their full value and come out as the Shift_JIS
// code of the character; a character without one is dropped, as the
// converters drop it.
TEST(XMLParser, CharacterReferencesAboveAscii)
{
    // The expected values are bytes of code page 932: U+FF71, or 65393 in decimal, becomes the
    // single byte 0xB1, and U+3042 the pair 0x82 0xA0. The row with 0x141 guards against cutting
    // the number to 8 bits, which would leave 0x41 and put an A between x and y.
    const TreeCase cases[] = {
        {"half-width katakana a", "<a>&#xFF71;</a>", 0x64, "X[]<a>T(\xb1)</>"},
        {"the same in decimal", "<a>&#65393;</a>", 0x64, "X[]<a>T(\xb1)</>"},
        {"0x141 is not 0x41 as it would be in 8 bits", "<a>x&#x141;y</a>", 0x64, "X[]<a>T(xy)</>"},
        {"in an attribute value", "<a b='&#xFF71;'/>", 0x64, "X[]<a b=\xb1></>"},
        {"hiragana a", "<a>&#x3042;&#12354;</a>", 0x64, "X[]<a>T(\x82\xa0\x82\xa0)</>"},
        {"a kanji whose trail byte is 0x5C", "<a>&#x8868;</a>", 0x64, "X[]<a>T(\x95\x5c)</>"},
        {"a code page 932 extension (circled one)", "<a>&#x2460;</a>", 0x64, "X[]<a>T(\x87\x40)</>"},
        {"the full-width reverse solidus", "<a>&#xFF3C;</a>", 0x64, "X[]<a>T(\x81\x5f)</>"},
        {"a braille pattern has no code and is dropped", "<a>x&#x2801;y</a>", 0x64, "X[]<a>T(xy)</>"},
        {"beyond the basic plane", "<a>x&#x1F600;y</a>", 0x64, "X[]<a>T(xy)</>"},
    };
    for (const TreeCase& c : cases)
        EXPECT_EQ(c.tree, dumpOf(c.text, c.options)) << c.note;
}

// One row of the error table; code and message together form the line the parser must print for
// text under options.
struct ErrorCase {
    int code;
    std::string text;
    unsigned options;
    const char* message;
};

// Every syntax error with a fixture that reaches it.
TEST(XMLParser, EverySyntaxErrorHasItsCodeAndMessage)
{
    // Each value writes its ampersand as &#38;, so e1 is stored as "&e0;y" and the inner reference
    // is expanded only when e1 is used, not when it is declared. The trailing y leaves text unread
    // in every entity, so their units stay stacked: &e45; needs 46 texts open at once, from e45
    // down to e0.
    const std::string nestedEntities = [] {
        std::string dtd = "<!DOCTYPE a [<!ENTITY e0 'x'>";
        for (int i = 1; i <= 45; ++i)
            dtd += "<!ENTITY e" + std::to_string(i) + " '&#38;e" + std::to_string(i - 1) + ";y'>";
        return dtd + "]><a>&e45;</a>";
    }();
    // Each level refers ten times to the one below, so l9 stands for 10 to the power 9 copies of a
    // 12-byte text, about 12 billion bytes. Only ten texts are nested, well under the depth that
    // raises 160, so it is the amount of expansion that stops the parse.
    const std::string laughs = [] {
        std::string dtd = "<!DOCTYPE a [<!ENTITY l0 'lollollollol'>";
        for (int i = 1; i <= 9; ++i)
            dtd += "<!ENTITY l" + std::to_string(i) + " '" + repeat("&#38;l" + std::to_string(i - 1) + ";", 10) + "'>";
        return dtd + "]><a>&l9;</a>";
    }();
    // A code has several rows where different paths lead to it. Options matter too: <a>&e</a>
    // gives 167 with 0x60, but with 0x64 the bit 0x0004 lets the undeclared entity pass and the
    // missing semicolon gives 106. An entity that refers to itself gives 161 when text follows the
    // reference; when the reference is its last text, 162 ends the expansion. The rows with 600
    // levels rely on the limits being lower than that.
    const ErrorCase cases[] = {
        {101, "<1/>", 0x64, "can't get NameTop."},
        {102, "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a b (|) #IMPLIED>]><a/>", 0x64, "can't get Nmtoken."},
        {103, "<a>&#x;</a>", 0x64, "CharRef syntax error"},
        {104, "<a>&#;</a>", 0x64, "CharRef syntax error"},
        {105, "<a>&#65</a>", 0x64, "can't find the CharRef end semicolon."},
        {106, "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e</a>", 0x64, "can't find the EntityRef end semicolon."},
        {107, "<a b=\"<\"/>", 0x64, "can't put '<' in the AttValue."},
        {108, "<a b='<'/>", 0x64, "can't put '<' in the AttValue."},
        {109, "<a b=c/>", 0x64, "can't find attvalue starting ' or \""},
        {110, "<!DOCTYPE a [%p]><a/>", 0x64, "can't find PEReference end ';'."},
        {111, "<!DOCTYPE a [<!ENTITY e x>]><a/>", 0x64, "can't find attvalue starting ' or \""},
        {112, "<?xml version='1.0'?>x", 0x64, "can't find the top element."},
        {113, "<?xml encoding='a'?><a/>", 0x64, "can't find 'version' between '<?xml' and '?>'."},
        {114, "<?xml version='1.0'><a/>", 0x64, "can't find '?>'."},
        {115, "<?xml version='1.0\"?><a/>", 0x64, "can't find \"'\"."},
        {116, "<?xml version=\"1.0'?><a/>", 0x64, "can't find '\"'."},
        {117, "<?xml version=1.0?><a/>", 0x64, "version number specification syntax error."},
        {118, "<?xml version='", 0x64, "unexpected end of input."},
        {119, "<?xml version='!'?><a/>", 0x64, "can't find version number string."},
        {120, "<a b/>", 0x64, "can't find '='."},
        {121, "<?xml-stylesheet href='a'?><a/>", 0x64, "can't find space."},
        {122, "<?xml version='1.0' encoding='UTF-8\"?><a/>", 0x64, "can't find \"'\"."},
        {123, "<?xml version='1.0' encoding=\"UTF-8'?><a/>", 0x64, "can't find '\"'."},
        {124, "<?xml version='1.0' encoding=UTF-8?><a/>", 0x64, "encoding specification syntax error."},
        {125, "<?xml version='1.0' encoding='", 0x64, "unexpected end of input."},
        {126, "<?xml version='1.0' encoding='8bit'?><a/>", 0x64, "can't find encoding string."},
        {127, "<?xml version='1.0' standalone='maybe'?><a/>", 0x64, "standalone should be 'yes' or 'no'."},
        {128, "<?xml version='1.0' standalone='yes\"?><a/>", 0x64, "can't find \"'\"."},
        {129, "<?xml version='1.0' standalone=\"maybe\"?><a/>", 0x64, "standalone should be 'yes' or 'no'."},
        {130, "<?xml version='1.0' standalone=\"no'?><a/>", 0x64, "can't find '\"'."},
        {131, "<?xml version='1.0' standalone=yes?><a/>", 0x64, "standalone specification syntax error."},
        {132, "<!-- a -- b --><a/>", 0x64, "can't find comment end."},
        {133, "<?pi data<a/>", 0x64, "can't find the end of PI."},
        {134, "<!DOCTYPE a [<!ELEMENT a ANY>x]><a/>", 0x64, "can't find ]"},
        {135, "<!DOCTYPE a SYSTEM 'x' x><a/>", 0x64, "can't find '>' of the DOCTYPE end."},
        {136, "<!DOCTYPE a SYSTEM \"x>", 0x64, "can't find system literal colose \""},
        {137, "<!DOCTYPE a SYSTEM 'x>", 0x64, "can't find system literal colose '"},
        {138, "<!DOCTYPE a SYSTEM x><a/>", 0x64, "can't find system literal"},
        {139, "<!DOCTYPE a PUBLIC \"\" 'x'><a/>", 0x64, "can't find pubid literal after \"."},
        {140, "<!DOCTYPE a PUBLIC \"a{\" 'x'><a/>", 0x64, "can't find publid literal close \""},
        {141, "<!DOCTYPE a PUBLIC '' 'x'><a/>", 0x64, "can't find pubid literal after '."},
        {142, "<!DOCTYPE a PUBLIC 'a{' 'x'><a/>", 0x64, "can't find publid literal colose '"},
        {143, "<!DOCTYPE a PUBLIC x><a/>", 0x64, "can't find pubid literal"},
        {144, "<!DOCTYPE a [<!ELEMENT a (#PCDATA|b>]><a/>", 0x64,
         "ELEMENT definition syntax error. can't find close brace ')'."},
        {145, "<!DOCTYPE a [<!ELEMENT a (#PCDATA|b)>]><a/>", 0x64,
         "ELEMENT definition syntax error. can't find close brace ')*'."},
        {146, "<!DOCTYPE a [<!ELEMENT a (#PCDATA,b)>]><a/>", 0x64, "ELEMENT definition syntax error."},
        {147, "<!DOCTYPE a [<!ELEMENT a (b|c,d)>]><a/>", 0x64, "can't find close brace."},
        {148, "<!DOCTYPE a [<!ELEMENT a (#PCDATA)*>]><a/>", 0x64, "can't find element definition close '>'."},
        {149, "<!DOCTYPE a [<!ELEMENT a (b,(c|d,e))>]><a/>", 0x64, "can't find close brace."},
        {150, "<!DOCTYPE a [<!ATTLIST a b CDATA #IMPLIED>]><a/>", 0x64, "Corresponding ELEMENT isn't defined."},
        {151, "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a b NOTATION x>]><a/>", 0x64,
         "can't find '(' in the notation definition"},
        {152, "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a b NOTATION (x|y #IMPLIED>]><a/>", 0x64,
         "can't find ')' in the NotationType definition"},
        {153, "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a b (x|y #IMPLIED>]><a/>", 0x64,
         "can't find ')' in the Enumeration definition"},
        {154, "<!DOCTYPE a [<!ENTITY e 'x' y>]><a/>", 0x64, "can't find a close '>' of entity definition."},
        {155, "<!DOCTYPE a [<!NOTATION n FOO 'x'>]><a/>", 0x64, "notation definition syntax error."},
        {156, "<!DOCTYPE a [<!NOTATION n SYSTEM 'x' y>]><a/>", 0x64,
         "can't find a close '>' of entity definition."},
        {157, "<a b='1' b='2'/>", 0x64, "attribute is duplicated."},
        // Past the first few attributes of a tag, in a tag after a child's,
        // and among namespace declarations.
        {157, "<a a0='' a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' a10='' a3='x'/>", 0x64,
         "attribute is duplicated."},
        {157, "<a a0='' a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a8='x'/>", 0x64,
         "attribute is duplicated."},
        {157, "<a c='1'><b c='1'/><d c='1' e='2' c='2'/></a>", 0x64, "attribute is duplicated."},
        {157, "<a xmlns:p='u' xmlns:p='v'/>", 0x64, "attribute is duplicated."},
        {158, "<a></a x>", 0x64, "can't find end tag close '>'."},
        {159, "<a><![CDATA[x</a>", 0x64, "can't find CDSect end ']]>'."},
        {160, nestedEntities, 0x64, "entity references are nested too deeply."},
        {161, "<!DOCTYPE a [<!ENTITY e '&#38;e;x'>]><a>&e;</a>", 0x64, "entity refers to itself."},
        {161, "<!DOCTYPE a [<!ENTITY e '&#38;f;x'><!ENTITY f '&#38;e;x'>]><a b='&e;'/>", 0x64,
         "entity refers to itself."},
        {162, laughs, 0x64, "entity expansion exceeds its limit."},
        {162, "<!DOCTYPE a [<!ENTITY e '&#38;e;'>]><a>&e;</a>", 0x64, "entity expansion exceeds its limit."},
        {163, repeat("<a>", 600), 0x64, "elements are nested too deeply."},
        {164, "<!DOCTYPE a [<!ELEMENT a " + repeat("(", 600) + "b" + repeat(")", 600) + ">]><a/>", 0x64,
         "content model groups are nested too deeply."},
        {165, "<a b='x", 0x64, "can't find the AttValue end quote."},
        {165, "<!DOCTYPE a [<!ENTITY e 'x'>]><a b=\"&e;", 0x64, "can't find the AttValue end quote."},
        {166, "<!DOCTYPE a [<!ENTITY e 'x", 0x64, "can't find the EntityValue end quote."},
        {167, "<a>&e</a>", 0x60, "can't find Entity definition."},
        {106, "<a>&e</a>", 0x64, "can't find the EntityRef end semicolon."},
        {168, "<!DOCTYPE a [%p;]><a/>", 0x64, "can't find Parameter Entity definition."},
        {168, "<!DOCTYPE a [<!ENTITY e 'x%p;'>]><a/>", 0x64, "can't find Parameter Entity definition."},
        {169, "<p:a></p:a>", 0x64, "undefined namespace prefix is used."},
        {170, "<p:a/>", 0x64, "undefined namespace prefix is used."},
        {171, "<a>text", 0x64, "invalid end of source."},
        {172, "<a>&#x110000;</a>", 0x64, "CharRef value is not a character."},
        {172, "<a>&#99999999999999999999;</a>", 0x64, "CharRef value is not a character."},
        {173, "<a p:b='1'/>", 0x64, "undefined namespace prefix is used."},
    };
    for (const ErrorCase& c : cases) {
        ParseOutcome r = parseBytes(c.text, c.options);
        // On failure parseBytes deletes the partly built tree and returns null, so no row may
        // leave a document behind.
        EXPECT_EQ(nullptr, r.document) << c.code;
        // The whole captured stream is compared, with its newline, so a second message would fail
        // as well. The conformance test depends on this when it hands out one error line to each
        // failed parse. The text is cut to 80 characters because some fixtures run to thousands.
        EXPECT_EQ("ERROR:" + std::to_string(c.code) + ": " + c.message + "\n", r.error) << c.text.substr(0, 80);
    }
}

TEST(XMLParser, LimitsLeaveRoomForOrdinaryDocuments)
{
    // Nesting up to the limit parses; the error above is for deeper input.
    std::string deep = repeat("<a>", XML_MAX_NESTING) + repeat("</a>", XML_MAX_NESTING);
    // The root counts as a level, so XML_MAX_NESTING open elements are accepted. Using the
    // constant keeps this test at the edge when the limit changes.
    ParseOutcome r = parseBytes(deep);
    EXPECT_NE(nullptr, r.document) << r.error;
    // Forty entity texts read inside one another still expand.
    std::string dtd = "<!DOCTYPE a [<!ENTITY e0 'x'>";
    // Built like the chain of the error table but ending at e39, which makes 40 texts with e0.
    // Innermost comes first in the result: the x of e0, then one y for each of the 39 levels
    // around it.
    for (int i = 1; i <= 39; ++i)
        dtd += "<!ENTITY e" + std::to_string(i) + " '&#38;e" + std::to_string(i - 1) + ";y'>";
    EXPECT_EQ("X[]DT(a){}<a>T(x" + repeat("y", 39) + ")</>", dumpOf(dtd + "]><a>&e39;</a>"));
    // The expansion allowance: a fixed megabyte plus eight times the
    // document. 80 expansions of a 10000-byte text fit, 200 do not.
    const std::string big = "<!DOCTYPE a [<!ENTITY e '" + std::string(10000, 'x') + "'>]><a>";
    // The document is a little over 10,000 bytes, so the allowance is the megabyte plus roughly
    // 82,000. Eighty expansions need 800,000 bytes and stay below it; two hundred need 2,000,000
    // and exceed it.
    ParseOutcome fits = parseBytes(big + repeat("&e;", 80) + "</a>");
    ASSERT_NE(nullptr, fits.document) << fits.error;
    // All 80 expansions land in one text node, since a run of references is not broken up by the
    // entity boundaries.
    EXPECT_EQ(800000u, fits.document->getLastChild()->getFirstChild()->getNodeValue().length());
    ParseOutcome over = parseBytes(big + repeat("&e;", 200) + "</a>");
    EXPECT_EQ("ERROR:162: entity expansion exceeds its limit.\n", over.error);
    // The same entity many times in a row is not recursion.
    EXPECT_EQ("X[]DT(a){}<a>T(" + repeat("ab", 1000) + ")</>",
              dumpOf("<!DOCTYPE a [<!ENTITY e 'ab'>]><a>" + repeat("&e;", 1000) + "</a>"));
}

TEST(XMLParser, NamespacesAreBoundWhileParsing)
{
    // A prefix may be declared after its first use in the same tag, so names can be resolved only
    // when all attributes of the tag have been read. In the dump, braces with nothing in them mean
    // a namespace that is the empty string, while no braces mean a null one. The last row adds
    // 0x0002 to the usual options, and the undeclared prefixes p and q then raise no error.
    const TreeCase cases[] = {
        {"xml resolves without declaration", "<a xml:lang='ja'/>", 0x64,
         "X[]<a xml:lang{http://www.w3.org/XML/1998/namespace}=ja></>"},
        {"a prefix declared later in the same start tag applies",
         "<p:a p:b='1' xmlns:p='urn:p'/>", 0x64,
         "X[]<p:a{urn:p} p:b{urn:p}=1 xmlns:p{http://www.w3.org/2000/xmlns/}=urn:p></>"},
        {"default namespace applies to elements and unprefixed attributes",
         "<a xmlns='urn:d' b='1'><c/></a>", 0x64,
         "X[]<a{urn:d} b{urn:d}=1 xmlns{http://www.w3.org/2000/xmlns/}=urn:d><c{urn:d}></></>"},
        {"an empty default binds the empty string", "<a xmlns=''><b/></a>", 0x64,
         "X[]<a{} xmlns{http://www.w3.org/2000/xmlns/}=><b{}></></>"},
        {"a rebinding in the start tag wins over the outer binding",
         "<p:a xmlns:p='urn:1'><p:b xmlns:p='urn:2'/></p:a>", 0x64,
         "X[]<p:a{urn:1} xmlns:p{http://www.w3.org/2000/xmlns/}=urn:1>"
         "<p:b{urn:2} xmlns:p{http://www.w3.org/2000/xmlns/}=urn:2></></>"},
        {"0x0002 keeps names as written", "<p:a q:b='1' xmlns:x='u'/>", 0x66,
         "X[]<p:a q:b=1 xmlns:x=u></>"},
    };
    for (const TreeCase& c : cases)
        EXPECT_EQ(c.tree, dumpOf(c.text, c.options)) << c.note;

    // A binding does not reach the following sibling.
    ParseOutcome r = parseBytes("<r><a xmlns:p='urn:p'/><p:b/></r>");
    // The binding of p ends with the element a that declares it. The sibling <p:b/> therefore
    // fails with 170, the code for an unbound prefix on an empty-element tag.
    EXPECT_EQ(nullptr, r.document);
    EXPECT_EQ("ERROR:170: undefined namespace prefix is used.\n", r.error);
}

TEST(XMLParser, DtdDeclarations)
{
    // The attribute list for x has no element declaration, which is error 150 under the usual
    // options; 0x2000 lets the parse go on. The reference %pe; must name a declared entity, but
    // its text v is not taken for a declaration, or the parse would fail here.
    ParseOutcome r = parseBytes(
        "<!DOCTYPE a PUBLIC '-//x' \"a.dtd\" [<!ELEMENT a (b, (c | d)*, e?)>"
        "<!ELEMENT b (#PCDATA)><!ELEMENT c (#PCDATA|x|y)*><!ELEMENT d EMPTY><!ELEMENT d ANY>"
        "<!ATTLIST x n NOTATION (g|h) #FIXED 'g'>"
        "<!ENTITY % pe 'v'><!ENTITY % pe2 SYSTEM 'p.ent'><!ENTITY u SYSTEM 'u.gif' NDATA gif>"
        "<!ENTITY sq 'one'><!ENTITY dq \"one\"><!NOTATION gif SYSTEM 'gif'>%pe;]><a/>",
        0x64 | 0x2000);
    ASSERT_NE(nullptr, r.document) << r.error;
    DocumentType* dt = r.document->getDoctype();
    EXPECT_EQ("-//x", str(dt->publicId));
    EXPECT_EQ("a.dtd", str(dt->systemId));
    DtdElement* a = dt->findElementDecl(TString<char>("a"));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(0x40, a->contentModel.kind);
    LinkList<DtdECUnit>* kids = a->contentModel.children;
    ASSERT_EQ(3u, kids->size());
    EXPECT_EQ(0x8, kids->getAt(0)->kind);
    // The nested group is one unit: 0x80 for a choice plus 0x4000 for the asterisk behind the
    // parenthesis. Its members c and d are in its own children list.
    EXPECT_EQ(0x80 | 0x4000, kids->getAt(1)->kind);
    EXPECT_EQ(2u, kids->getAt(1)->children->size());
    EXPECT_EQ("d", str(kids->getAt(1)->children->getAt(1)->name));
    EXPECT_EQ(0x8 | 0x1000, kids->getAt(2)->kind);
    // (#PCDATA) alone has kind 0x10, while the mixed form with names below has 0x20. In the mixed
    // form #PCDATA itself is the first child, of kind 0x4, so (#PCDATA|x|y)* counts three
    // children.
    EXPECT_EQ(0x10, dt->findElementDecl(TString<char>("b"))->contentModel.kind);
    DtdElement* c = dt->findElementDecl(TString<char>("c"));
    EXPECT_EQ(0x20, c->contentModel.kind);
    EXPECT_EQ(3u, c->contentModel.children->size());
    EXPECT_EQ(0x4, c->contentModel.children->first()->kind);
    // The later declaration of d is the one found.
    EXPECT_EQ(0x2, dt->findElementDecl(TString<char>("d"))->contentModel.kind);
    // The attribute list of an undeclared element is dropped with 0x2000.
    EXPECT_EQ(nullptr, dt->findElementDecl(TString<char>("x")));
    // Parameter entities have a map apart from the general ones in dt->entities, and their text is
    // read through getNodeValue, where a general entity keeps it in literalValue.
    DtdPEntity* pe = static_cast<DtdPEntity*>(dt->parameterEntities.getNamedItem("pe"));
    ASSERT_NE(nullptr, pe);
    EXPECT_EQ("v", str(&pe->getNodeValue()));
    EXPECT_EQ("p.ent", str(static_cast<DtdPEntity*>(dt->parameterEntities.getNamedItem("pe2"))->systemId));
    // An unparsed entity has only its system identifier and the notation named after NDATA; its
    // literal value stays empty because nothing of u.gif is read.
    Entity* u = static_cast<Entity*>(dt->entities.getNamedItem("u"));
    EXPECT_EQ("gif", str(u->notationName));
    EXPECT_EQ("u.gif", str(u->systemId));
    EXPECT_EQ(0u, u->literalValue.length());
    EXPECT_EQ("one", str(&static_cast<Entity*>(dt->entities.getNamedItem("sq"))->literalValue));
    EXPECT_EQ("one", str(&static_cast<Entity*>(dt->entities.getNamedItem("dq"))->literalValue));
    EXPECT_EQ("gif", str(static_cast<Notation*>(dt->notations.getNamedItem("gif"))->systemId));
}

TEST(XMLParser, DtdKeepsCommentsAndPIsInOrder)
{
    ParseOutcome r = parseBytes("<!DOCTYPE a [<!--one--> <?two x?><!ELEMENT a ANY><!--three-->]><a/>");
    ASSERT_NE(nullptr, r.document) << r.error;
    DocumentType* dt = r.document->getDoctype();
    // The ELEMENT declaration is missing from the children but present in dt->declarations below,
    // which is why that list has five items and the dump four. Code that must write the subset
    // back in order has to use the list.
    EXPECT_EQ("DT(a){!(one)T( )?(two|x)!(three)}", dumpNode(dt));
    ASSERT_EQ(5u, dt->declarations.size());
    EXPECT_EQ(8, dt->declarations.getAt(0)->getNodeType());
    EXPECT_EQ(3, dt->declarations.getAt(1)->getNodeType());
    EXPECT_EQ(7, dt->declarations.getAt(2)->getNodeType());
    // Type 1001 is the element declaration, a node type outside the standard DOM numbers, like the
    // 1000 of the XML declaration.
    EXPECT_EQ(1001, dt->declarations.getAt(3)->getNodeType());
    EXPECT_EQ(8, dt->declarations.getAt(4)->getNodeType());
}

// Through the reader: a character written as a reference and the same
// character written literally in a UTF-8 document give the same bytes, the
// code page 932 code of the character.
TEST(XMLParser, CharacterReferencesMatchConvertedText)
{
    ASSERT_TRUE(encodingModuleHook(true));
    // The three characters are U+3042, U+8868 and U+2460, the last written as decimal 9312 in the
    // other document. Both start with the byte order mark, so the two inputs differ only in how
    // the characters are written.
    const std::string literal = "\xef\xbb\xbf<a>\xe3\x81\x82\xe8\xa1\xa8\xe2\x91\xa0</a>"; // BOM, a, hyou, circled one
    const std::string referenced = "\xef\xbb\xbf<a>&#x3042;&#x8868;&#9312;</a>";
    std::string texts[2];
    const std::string* inputs[2] = {&literal, &referenced};
    for (int i = 0; i < 2; ++i) {
        FixedMemIFlow in(inputs[i]->data(), static_cast<unsigned>(inputs[i]->size()));
        // The caller owns the document returned by the reader. It goes at the end of each pass, so
        // the text is copied out into texts first.
        std::unique_ptr<Document> doc(XMLReader::parseDocument(&in, nullptr, nullptr, nullptr, nullptr, 0x64));
        ASSERT_NE(nullptr, doc);
        texts[i] = str(&doc->getLastChild()->getFirstChild()->getNodeValue());
    }
    encodingModuleHook(false);
    // The fixed bytes are checked as well as the equality, because two texts that are wrong in the
    // same way would still be equal.
    EXPECT_EQ("\x82\xa0\x95\x5c\x87\x40", texts[0]);
    EXPECT_EQ(texts[0], texts[1]);
}

// The scanning operations read the source stack as one stream.
TEST(XMLParser, ScanningReadsAcrossSources)
{
    // The unit made from this string only borrows it, so it is declared before the parser and
    // outlives the source stack.
    TString<char> entity("xy");
    XMLParser parser(nullptr, nullptr, nullptr, kEditorOptions);
    parser.getSources()->append(new XMLParserSrcUnit("doc", "ab c", 4));
    // The source appended last is read first, so the two units form the stream "xyab c" of six
    // characters.
    parser.getSources()->append(new XMLParserSrcUnit(&entity, "ENTITY"));
    // Looking ahead crosses from the entity into the document and consumes nothing: the later
    // calls still start at x.
    EXPECT_TRUE(parser.lookingAt("xyab", 4));
    EXPECT_FALSE(parser.lookingAt("xyab c!", 7)); // more than remains
    EXPECT_FALSE(parser.lookingAt("xyb", 3));
    // Reading stops in front of the stop character, so the space is still there for the next two
    // calls. The returned string belongs to the caller.
    std::unique_ptr<TString<char>> run(parser.readUntilAny(" ", 1));
    ASSERT_NE(nullptr, run);
    EXPECT_EQ("xyab", str(run.get()));
    EXPECT_EQ(nullptr, parser.readUntilAny(" ", 1)); // nothing before the stop: nothing consumed
    EXPECT_TRUE(parser.skipSpace(nullptr));
    // The terminator does not occur, and the result is then all that is left rather than null. A
    // caller that needs the terminator has to check for it afterwards.
    std::unique_ptr<TString<char>> rest(parser.readUntil("?>", 2)); // runs to the end
    EXPECT_EQ("c", str(rest.get()));
    EXPECT_TRUE(parser.getSources()->isEmpty());
    // The parser does not free its document, so whoever asked for the parse must. That applies
    // here although parse() was never called.
    delete parser.getDocument();
}
