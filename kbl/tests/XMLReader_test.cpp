/*
 * Parses small XML fixtures and inline byte strings through the reader's entry points and compares
 * the resulting tree, written back out, with expected code page 932 bytes. Input arrives from a
 * flow, a memory block or an opened source unit; units then go through a parser set up here, or
 * their text is checked directly. Anonymous helpers load the bytes, run the parse and serialize
 * nodes, so the tests mostly compare plain strings. The fixture class has to set up the module
 * dictionaries before a test body runs, because the parses depend on them.
 */
#include "kbl/base/Attr.h"
#include "kbl/base/CatalogList.h"
#include "kbl/base/Conversion.h"
#include "kbl/base/DOMImplementation.h"
#include "kbl/base/Document.h"
#include "kbl/base/FileFlow.h"
#include "kbl/base/IFilter.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/NamedNodeMap.h"
#include "kbl/base/XMLDecl.h"
#include "kbl/base/XMLParser.h"
#include "kbl/base/XMLParserSrc.h"
#include "kbl/base/XMLReader.h"
#include "kbl/posix/SocketIOFlow.h"

#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

using namespace KBL;
using TestNet::LoopbackServer;

namespace {

// The root element of every fixture as code page 932 text: the trail byte
// 0x5C of two kanji, and the tilde and backslash that strict Shift_JIS
// would turn into other characters.
const std::string kRootText = "<doc lang=\"ja\" note=\"\x95\x5c~\\\">"
                              "\x93\xfa\x96\x7b\x8c\xea\x83\x65\x83\x4c\x83\x58\x83\x67 ~ \\ \x83\x5c\x95\x5c</doc>";

// Without VOREL_TEST_DATA the path starts at the working directory, so the tests then have to be
// started from the folder that contains tests/data.
std::string dataPath(const char* file) {
    const char* root = std::getenv("VOREL_TEST_DATA");
    return std::string(root ? root : ".") + "/tests/data/xmlreader/" + file;
}

// A file that can't be opened yields an empty string rather than an error, so a missing fixture
// shows up only in a later comparison.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The result is built from pointer and size, so zero bytes in the output are kept. The node must
// not be null; callers assert the document first.
std::string written(Node* node) {
    MemOFlow out(16);
    node->writeTo(&out);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

// Reads an attribute of the XML declaration. "(none)" keeps an absent attribute apart from one
// that is present but empty.
std::string declared(Document* d, const char* name) {
    Node* a = d->getXMLDecl()->getAttributes()->getNamedItem(name);
    return a ? std::string(a->getNodeValue().data(), a->getNodeValue().length()) : std::string("(none)");
}

// Node type 1 is an element in the DOM numbering, so a declaration, comment or whitespace ahead of
// the root is stepped over. A document without an element gives null.
Node* rootElement(Document* d) {
    for (Node* n = d->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == 1)
            return n;
    return nullptr;
}

// The flow reads from the caller's string and lives only for this call, while the returned
// document belongs to the caller, who must delete it or wrap it. Null means that the parse failed.
Document* parseBytes(const std::string& bytes) {
    FixedMemIFlow in(bytes.data(), static_cast<unsigned>(bytes.size()));
    return XMLReader::parseDocument(&in, nullptr, nullptr, nullptr, nullptr, 0x64);
}

// Parses a unit the way parseDocument does, for the units of the open operations.
std::unique_ptr<Document> parseUnit(XMLParserSrcUnit* unit) {
    // A failed open gives a null unit; passing it through lets callers nest an open operation
    // directly in this call and assert once on the result.
    if (!unit)
        return nullptr;
    XMLParser parser(nullptr, nullptr, nullptr, 0x64);
    parser.getSources()->append(unit);
    if (parser.parse())
        return std::unique_ptr<Document>(parser.getDocument());
    // A failed parse can leave a partly built tree behind. It is fetched and deleted here, which
    // does nothing if the pointer is null.
    delete parser.getDocument();
    return nullptr;
}

// What the parser reads from the unit: the opened units read the bytes the
// reader read or converted in place, with no string of their own.
std::string unitText(XMLParserSrcUnit* unit) {
    // The text runs from cur up to, but not including, end. A null unit gives a marker that no
    // fixture's text equals, so a failed open fails the comparison instead of crashing.
    return unit ? std::string(unit->cur, unit->end) : std::string("(null)");
}

// Shared setup for the tests below; the dictionaries are loaded and dropped around each single
// test, so no test relies on what an earlier one left.
class XMLReaderTest : public ::testing::Test {
protected:
    // The name and route dictionaries exist while each test runs.
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no parse runs
        // without the encoding dictionary.
        ASSERT_TRUE(encodingModuleHook(true));
        socketModuleHook(true);
    }
    void TearDown() override { encodingModuleHook(false); }
};

// One row pairs a fixture with what the reader should report about it. Two tests walk the same
// table, one reading through a flow and one from memory.
struct EncodingCase {
    const char* file;
    // Expected value of the reader's decodedFrom after the parse.
    int detected;
    const char* encoding; // of the tree's declaration
};

// The content is the same in all fixtures and only the encoding differs. Converted input ends up
// declared as cp932, while sjis.xml keeps its Shift_JIS name because its bytes need no conversion.
const EncodingCase kEncodings[] = {
    {"utf8-bom.xml", 7, "cp932"},
    {"utf8-plain.xml", 7, "cp932"},
    {"utf8-declared.xml", 7, "cp932"},
    {"utf16le-bom.xml", 14, "cp932"},
    {"utf16be-bom.xml", 13, "cp932"},
    {"utf16le-declared.xml", 14, "cp932"},
    {"ucs4le.xml", 4, "cp932"},
    {"ucs4be.xml", 5, "cp932"},
    {"eucjp.xml", 22, "cp932"},
    {"iso2022jp.xml", 21, "cp932"},
    {"sjis.xml", 23, "Shift_JIS"},
    {"cp932.xml", 37, "cp932"},
};

} // namespace

TEST_F(XMLReaderTest, EveryDetectedEncodingGivesTheSameTree) {
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(c.file);
        FileIFlow in;
        ASSERT_TRUE(in.open(dataPath(c.file).c_str()));
        // Declared ahead of the reader that is given its address, so it is destroyed after the
        // reader.
        CatalogList catalogs;
        XMLReader reader(&catalogs, nullptr);
        DOMImplementation impl;
        TString<char> name("");
        std::unique_ptr<Document> doc(XMLReader::parseDocument(&in, &name, &impl, &reader, nullptr, 0x64));
        ASSERT_NE(doc, nullptr);
        // Only meaningful after the parse, which is what fills it in.
        EXPECT_EQ(reader.decodedFrom, c.detected);
        EXPECT_EQ(written(rootElement(doc.get())), kRootText);
        EXPECT_EQ(declared(doc.get(), "encoding"), c.encoding);
        EXPECT_EQ(declared(doc.get(), "version"), "1.0");

        // Written out and read again, the tree stays the same.
        std::string copy = written(doc.get());
        // The copy is already code page 932 text under a matching declaration, so this second
        // parse covers the path without conversion and must reproduce the copy byte for byte.
        std::unique_ptr<Document> again(parseBytes(copy));
        ASSERT_NE(again, nullptr) << copy;
        EXPECT_EQ(written(again.get()), copy);
    }
}

TEST_F(XMLReaderTest, BytesInMemoryGiveTheTreeOfTheFlow) {
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(c.file);
        std::ifstream file(dataPath(c.file), std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Catches a missing fixture here, before it could look like a parser failure.
        ASSERT_FALSE(bytes.empty());
        CatalogList catalogs;
        XMLReader reader(&catalogs, nullptr);
        DOMImplementation impl;
        TString<char> name("");
        std::unique_ptr<Document> doc(XMLReader::parseDocumentBytes(
            bytes.data(), static_cast<unsigned>(bytes.size()), &name, &impl, &reader, nullptr, 0x64));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(reader.decodedFrom, c.detected);
        EXPECT_EQ(written(rootElement(doc.get())), kRootText);
        EXPECT_EQ(declared(doc.get(), "encoding"), c.encoding);

        // The same bytes go through a flow with the optional arguments left null, so the
        // comparison also shows that passing a name, implementation and reader does not alter the
        // tree.
        FixedMemIFlow in(bytes.data(), static_cast<unsigned>(bytes.size()));
        std::unique_ptr<Document> fromFlow(XMLReader::parseDocument(&in, nullptr, nullptr, nullptr, nullptr, 0x64));
        ASSERT_NE(fromFlow, nullptr);
        EXPECT_EQ(written(doc.get()), written(fromFlow.get()));
    }
    // Too short to detect, as from a flow: no tree.
    const std::string shortText = "<a";
    // Capturing keeps possible messages out of the test log. The text is dropped, since only the
    // null result counts here.
    testing::internal::CaptureStderr();
    std::unique_ptr<Document> none(XMLReader::parseDocumentBytes(
        shortText.data(), static_cast<unsigned>(shortText.size()), nullptr, nullptr, nullptr, nullptr, 0x64));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(none, nullptr);
}

TEST_F(XMLReaderTest, CodePage932CharactersSurviveConversion) {
    // Circled digit one exists in code page 932 only; tilde and backslash
    // keep their ASCII bytes.
    std::unique_ptr<Document> doc(parseBytes("<a>\xe2\x91\xa0~\\\xe9\xab\x99</a>"));
    // Both characters take three bytes in UTF-8 and two in code page 932: E2 91 A0 becomes 87 40,
    // and E9 AB 99 becomes FB FC.
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(written(rootElement(doc.get())), "<a>\x87\x40~\\\xfb\xfc</a>");
}

// A character without a code in code page 932 leaves the geta mark in the
// tree, one for each character, instead of vanishing.
TEST_F(XMLReaderTest, CharactersWithoutACodeBecomeGetaMarks) {
    const std::string geta = "\x81\xac";
    // The UTF-16 and UCS-4 inputs contain zero bytes, so they pass explicit lengths, 20 and 32; a
    // plain literal would stop at the first zero. The UTF-16 row holds the surrogate pair D83D
    // DE00, two units for the one character U+1F600, and must still give a single mark.
    struct Case {
        std::string bytes;
        std::string root; // the root element as written out
        const char* note;
    } cases[] = {
        {"<a>\xc2\xa3</a>", "<a>" + geta + "</a>", "pound sign"},
        {"<a>caf\xc3\xa9!</a>", "<a>caf" + geta + "!</a>", "e with acute"},
        {"<a>\xe0\xb8\x81\xe0\xb8\x82</a>", "<a>" + geta + geta + "</a>", "two Thai letters"},
        {"<a>x\xf0\x9f\x98\x80y</a>", "<a>x" + geta + "y</a>", "beyond the BMP, from UTF-8"},
        {"<a><!--\xc2\xa3\xc3\xa9--></a>", "<a><!--" + geta + geta + "--></a>", "a comment keeps its marks"},
        {"<a t=\"\xc3\xa9\xe3\x81\x82\"/>", "<a t=\"" + geta + "\x82\xa0\"/>", "attribute value beside kana"},
        {std::string("\xff\xfe<\0a\0>\0=\xd8\0\xde<\0/\0a\0>\0", 20), "<a>" + geta + "</a>",
         "beyond the BMP, from UTF-16"},
        {std::string("<\0\0\0a\0\0\0>\0\0\0\0\xf6\x01\0<\0\0\0/\0\0\0a\0\0\0>\0\0\0", 32),
         "<a>" + geta + "</a>", "beyond the BMP, from UCS-4"},
        {"<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><a>\xa5</a>", "<a>" + geta + "</a>",
         "a Latin-2 letter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        std::unique_ptr<Document> doc(parseBytes(c.bytes));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(written(rootElement(doc.get())), c.root);
    }
}

// Large inputs arrive whole whichever way they are read: a file, a memory
// block, or a filter that must be read unit by unit.
TEST_F(XMLReaderTest, LargeInputsArriveWhole) {
    // Records are added until the body reaches 600 * 1024 = 614400 bytes.
    std::string body;
    for (unsigned i = 0; body.size() < (600u << 10); ++i)
        body += "<p n=\"" + std::to_string(i) + "\">\xe6\x97\xa5\xe6\x9c\xac caf\xc3\xa9</p>\n";
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n" + body + "</r>\n";
    std::string path = ::testing::TempDir() + "kbl-xmlreader-large.xml";
    {
        // The inner block closes the stream, which flushes the file before it is opened for
        // reading below.
        std::ofstream out(path, std::ios::binary);
        out << doc;
    }
    std::unique_ptr<Document> fromMemory(parseBytes(doc));
    ASSERT_NE(fromMemory, nullptr);
    std::string expected = written(rootElement(fromMemory.get()));
    // Conversion shrinks the text: a record loses two bytes, because the two kanji go from six
    // bytes to four while the accented letter's two become a two-byte mark. The first record goes
    // from 26 bytes to 24, so the total stays well above 512000.
    EXPECT_GT(expected.size(), 500u << 10);
    EXPECT_NE(expected.find("<p n=\"0\">\x93\xfa\x96\x7b caf\x81\xac</p>"), std::string::npos);

    FileIFlow file;
    ASSERT_TRUE(file.open(path.c_str()));
    std::unique_ptr<Document> fromFile(XMLReader::parseDocument(&file, nullptr, nullptr, nullptr, nullptr, 0x64));
    ASSERT_NE(fromFile, nullptr);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of over half a
    // megabyte each.
    EXPECT_TRUE(written(rootElement(fromFile.get())) == expected);
    file.close();

    FixedMemIFlow memory(doc.data(), static_cast<unsigned>(doc.size()));
    // Wraps the memory flow, which therefore has to outlive the filter.
    IFilter passThrough(UNIT_ALL, UNIT_ALL, &memory);
    std::unique_ptr<Document> fromFilter(
        XMLReader::parseDocument(&passThrough, nullptr, nullptr, nullptr, nullptr, 0x64));
    ASSERT_NE(fromFilter, nullptr);
    EXPECT_TRUE(written(rootElement(fromFilter.get())) == expected);
    std::remove(path.c_str());
}

TEST_F(XMLReaderTest, ShiftJisTextPassesThroughUnchanged) {
    // Bytes that a strict conversion would map elsewhere stay as they are.
    std::string sjis = "<?xml version=\"1.0\" encoding=\"sjis\"?><a>\x87\x40\xfb\xfc~\\</a>";
    std::unique_ptr<Document> doc(parseBytes(sjis));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(written(rootElement(doc.get())), "<a>\x87\x40\xfb\xfc~\\</a>");
    EXPECT_EQ(declared(doc.get(), "encoding"), "sjis") << "the declaration already names the text's encoding";
}

TEST_F(XMLReaderTest, ShortInputGivesNullAndPrintsNothing) {
    for (const char* bytes : {"", "<a", "<a/"}) {
        SCOPED_TRACE(bytes);
        // Each capture must be ended by GetCapturedStderr before the next begins, since the
        // framework allows only one at a time.
        testing::internal::CaptureStderr();
        Document* doc = parseBytes(bytes);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(doc, nullptr);
    }
    testing::internal::CaptureStderr();
    // Unlike the short inputs, this one gets as far as the parser and fails on the mismatched end
    // tag, so it must leave a message as well as a null result.
    Document* broken = parseBytes("<a><b></a>");
    EXPECT_NE(testing::internal::GetCapturedStderr(), "") << "a syntax error prints one line";
    EXPECT_EQ(broken, nullptr);
}

TEST_F(XMLReaderTest, ReadsFromPathsCatalogAndFileURIs) {
    std::string sjisPath = dataPath("sjis.xml");
    std::string utf16Path = dataPath("utf16be-bom.xml");
    // Shift_JIS input is not converted, so the text of a unit opened on this file can be compared
    // directly with the file's raw bytes.
    std::string expectedSjis = fileBytes(sjisPath);
    CatalogList catalogs;
    // Type 3 entries answer lookups by public identifier and type 4 entries those by system
    // identifier. The last entry points to a file that does not exist, to show that a match alone
    // is not enough.
    catalogs.append(new CatalogUnit(3, "-//Test//DTD Doc//EN", sjisPath.c_str()));
    catalogs.append(new CatalogUnit(4, "urn:test:doc", utf16Path.c_str()));
    catalogs.append(new CatalogUnit(4, "urn:test:missing", "no-such-file.xml"));
    XMLReader reader(&catalogs, nullptr);

    std::unique_ptr<XMLParserSrcUnit> unit(reader.openPath("p", sjisPath.c_str()));
    EXPECT_EQ(unitText(unit.get()), expectedSjis);
    // The new unit is opened before reset deletes the previous one, so for a moment both exist.
    unit.reset(reader.openPath("p", "no-such-file.xml"));
    EXPECT_EQ(unit, nullptr);

    // Widens the path one byte to one 16-bit unit; the zero is appended because a vector, unlike a
    // string, has no terminator of its own.
    std::vector<unsigned short> wide(sjisPath.begin(), sjisPath.end());
    wide.push_back(0);
    unit.reset(reader.openWidePath("w", wide.data()));
    EXPECT_EQ(unitText(unit.get()), expectedSjis);

    unit.reset(reader.catalogPublic("-//Test//DTD Doc//EN"));
    EXPECT_EQ(unitText(unit.get()), expectedSjis);
    unit.reset(reader.catalogPublic("urn:test:doc"));
    EXPECT_EQ(unit, nullptr) << "a system entry does not answer a public identifier";
    unit.reset(reader.catalogSystem("urn:test:missing"));
    EXPECT_EQ(unit, nullptr);

    // The unit goes straight to the parser and is not held in a smart pointer here. 13 is the
    // value the table above lists for this same fixture.
    std::unique_ptr<Document> doc(parseUnit(reader.catalogSystem("urn:test:doc")));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(reader.decodedFrom, 13);
    EXPECT_EQ(written(rootElement(doc.get())), kRootText);

    unit.reset(reader.resolvePublic("-//Unknown//EN", sjisPath.c_str()));
    EXPECT_EQ(unitText(unit.get()), expectedSjis) << "falls back to the system identifier";
    unit.reset(reader.resolvePublic(nullptr, sjisPath.c_str()));
    EXPECT_EQ(unitText(unit.get()), expectedSjis);
    // The identifier is found in the catalog here, whereas the path in the next lookup has no
    // entry and is opened as it stands.
    unit.reset(reader.resolveSystem("urn:test:doc"));
    EXPECT_NE(unit, nullptr);
    unit.reset(reader.resolveSystem(sjisPath.c_str()));
    EXPECT_EQ(unitText(unit.get()), expectedSjis);

    // A file URI becomes a Windows path; a name without folders is the same
    // on both sides.
    const char* local = "xmlreader-file-uri.xml";
    {
        // Written to the working directory, because the URIs below name the file without a folder;
        // the block closes it before the first open.
        std::ofstream copy(local, std::ios::binary);
        copy << expectedSjis;
    }
    unit.reset(reader.openURI("file:xmlreader-file-uri.xml"));
    EXPECT_EQ(unitText(unit.get()), expectedSjis);
    unit.reset(reader.openURI("file:///xmlreader-file-uri.xml"));
    EXPECT_EQ(unitText(unit.get()), expectedSjis) << "the slashes behind the scheme are skipped";
    unit.reset(reader.openURI(local));
    EXPECT_EQ(unitText(unit.get()), expectedSjis) << "a relative name";
    std::remove(local);

    // Unsupported schemes, a missing file and an empty string all have to end in null.
    for (const char* uri : {"debug:xmlreader-file-uri.xml", "javascript:x", "file:no-such-file.xml", ""}) {
        SCOPED_TRACE(uri);
        unit.reset(reader.openURI(uri));
        EXPECT_EQ(unit, nullptr);
    }
}

TEST_F(XMLReaderTest, ReadsFromAnHttpURI) {
    std::string document = fileBytes(dataPath("utf8-bom.xml"));
    // The handler fills this by reference, so it is declared before the server and outlives it.
    std::string seen;
    LoopbackServer server([&](LoopbackServer::Connection& c) {
        seen = c.readRequest();
        c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(document.size()) + "\r\n\r\n" + document);
    });
    std::string uri = "http://127.0.0.1:" + std::to_string(server.port()) + "/doc.xml";
    XMLReader reader(nullptr, nullptr);
    std::unique_ptr<Document> doc(parseUnit(reader.openURI(uri.c_str())));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(written(rootElement(doc.get())), kRootText);
    // Finishing comes before the check on the request text, which the handler writes.
    server.finish();
    // The request line carries the whole URI with scheme, host and port, not just the path.
    EXPECT_EQ(seen, "GET " + uri + " HTTP/1.1\r\nUser-Agent: kbl\r\nConnection: close\r\n\r\n");

    // Once stopped, the server no longer answers on its port, so the next open gets no response.
    server.stop();
    XMLReader other(nullptr, nullptr);
    std::string closed = "http://127.0.0.1:" + std::to_string(server.port()) + "/gone.xml";
    std::unique_ptr<XMLParserSrcUnit> none(other.openURI(closed.c_str()));
    EXPECT_EQ(none, nullptr) << "no response gives null";
}

TEST_F(XMLReaderTest, JoinPath) {
    // The result is an allocated string that the caller releases with free, not delete. The
    // separator is a backslash, and a null directory gives the bare file name without one.
    char* joined = XMLReader::joinPath("dir", "a.xml");
    EXPECT_STREQ(joined, "dir\\a.xml");
    std::free(joined);
    joined = XMLReader::joinPath(nullptr, "a.xml");
    EXPECT_STREQ(joined, "a.xml");
    std::free(joined);
}

TEST_F(XMLReaderTest, ConstructedState) {
    // Pins the defaults of a reader built without a catalog: a detector exists from the start,
    // while directories and proxy stay null until set.
    XMLReader reader(nullptr, nullptr);
    EXPECT_NE(reader.detector, nullptr);
    EXPECT_EQ(reader.nameEncoding, 1);
    EXPECT_EQ(reader.baseDirectory, nullptr);
    EXPECT_EQ(reader.catalogDirectory, nullptr);
    EXPECT_EQ(reader.timeout, 10);
    EXPECT_EQ(reader.proxyHost, nullptr);
}
