/*
 * Checks saving in the three file versions: writeVrf3, writeVrf2 and writeVrf for 3.0, 2.0 and
 * 1.0. A test loads a fixture, writes it to a temporary folder, then either parses the file
 * directly to see its exact structure or loads it into a second model to see what survives. Dumps
 * taken before and after a save show that the older versions are written without changing the open
 * document. Other tests cover failed writes, replaced files and the cloned tree.
 */
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/files/SeamFileFlow.h"

#include "editor/model/tests/FileTestSupport.h"
#include "editor/model/tests/NativeFileTestSupport.h"
#include "editor/testsupport/BookGenerator.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TestData.h"
#include "editor/testsupport/TreeDump.h"

#include "kbl/base/NodeIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The seven attributes of a paragraph's index record. Neither version 2.0 nor 1.0 keeps them, so
// they are taken out of the expected values there.
const char* const kCandidateNames[] = {"hk", "hkidx", "zkidx", "bridx", "ce", "zkce", "brce"};

// Goes round the model's loader, so that checks see what was written and not what loading made of
// it. The elements found in it live only as long as the returned document.
std::unique_ptr<KBL::Document> parseFile(const PathString& p) {
    return std::unique_ptr<KBL::Document>(parseXmlText(readFile(p)));
}

KBL::Element* rootOf(KBL::Document* d) { return static_cast<KBL::Element*>(d->getFirstElementChild()); }

// Direct children only, in document order, so an index picks a certain paragraph. A null parent
// gives an empty list.
std::vector<KBL::Element*> children(const KBL::Node* parent, const char* name) {
    std::vector<KBL::Element*> out;
    for (KBL::Node* n = parent ? parent->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (n->getNodeType() == KBL::Node::ELEMENT_NODE && n->getNodeName()->equals(name))
            out.push_back(static_cast<KBL::Element*>(n));
    return out;
}

// Searches the whole subtree, not just the children. The cast is needed because the iterator takes
// a non-const node; the tree is only read.
int countNamed(const KBL::Node* root, const char* name) {
    int n = 0;
    KBL::NodeIterator it(const_cast<KBL::Node*>(root));
    while (KBL::Node* node = it.next())
        if (node->getNodeType() == KBL::Node::ELEMENT_NODE && node->getNodeName()->equals(name))
            ++n;
    return n;
}

// What a body paragraph holds, attribute by attribute, with each layer's
// attributes and text: the form the version comparisons are made in.
using ParaSummary = std::map<std::string, std::string>;

// A paragraph with lang 1 whose k has x 2 and text t gives lang=1, k.x=2 and k.text=t. The prefix
// keeps layer attributes apart from the paragraph's own, so erasing "pind" leaves "k.pind" alone.
// An absent layer adds no key, an empty one adds an empty text. The map sorts its keys, so
// attribute order plays no part.
ParaSummary summarize(const KBL::Element* para) {
    ParaSummary s;
    KBL::NamedNodeMap* attrs = para->getAttributes();
    for (unsigned i = 0; i < attrs->getLength(); ++i) {
        KBL::Node* a = attrs->item(i);
        s[str(a->getNodeName())] = str(&a->getNodeValue());
    }
    for (const char* layer : {"k", "h", "b"}) {
        KBL::Element* e = childElement(para, layer);
        if (!e)
            continue;
        KBL::NamedNodeMap* la = e->getAttributes();
        for (unsigned i = 0; i < la->getLength(); ++i) {
            KBL::Node* a = la->item(i);
            s[std::string(layer) + "." + str(a->getNodeName())] = str(&a->getNodeValue());
        }
        s[std::string(layer) + ".text"] = nodeText(e);
    }
    return s;
}

std::vector<ParaSummary> bodySummary(DocumentModel& m) {
    std::vector<ParaSummary> out;
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p))
        out.push_back(summarize(p));
    return out;
}

// Writes values as hex because they are code page bytes that a failure message could not show
// legibly. One line per paragraph also makes a different number of paragraphs show as a
// difference.
std::string show(const std::vector<ParaSummary>& v) {
    std::string out;
    for (const ParaSummary& s : v) {
        for (const auto& kv : s)
            out += kv.first + "=" + hexBytes(kv.second) + "; ";
        out += "\n";
    }
    return out;
}

class DocumentModelWrite : public TempFolderTest {
protected:
    // Uses EXPECT, since ASSERT returns without a value and cannot be used here. After a failed
    // load the test therefore goes on with the model as it is.
    std::unique_ptr<DocumentModel> load(const char* fixture) {
        auto m = newModel();
        EXPECT_EQ(0, m->load(testDataFile(fixture), nullptr)) << fixture;
        return m;
    }
    std::unique_ptr<DocumentModel> load(const PathString& p) {
        auto m = newModel();
        EXPECT_EQ(0, m->load(p, nullptr));
        return m;
    }
    // Cuts each name to single bytes, which suits the ASCII names used here, and sorts them
    // because a folder listing has no dependable order.
    std::vector<std::string> folderNames() {
        std::vector<FileSystem::Entry> entries;
        EXPECT_TRUE(FileSystem::listFolder(folder, &entries));
        std::vector<std::string> names;
        for (const FileSystem::Entry& e : entries) {
            std::string n;
            for (unsigned i = 0; i < e.name.length(); ++i)
                n += static_cast<char>(e.name.data()[i]);
            names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DocumentModelWrite, VersionThreeSavedLoadedAndSavedAgainIsByteIdentical) {
    std::string book = TestSupport::BookGenerator(11, 12).generate();
    ASSERT_TRUE(writeFile(at(u"book.vrf3"), book));
    struct Case {
        PathString source;
        const char* note;
    };
    const Case cases[] = {
        {testDataFile("full30.vrf3"), "3.0 fixture"}, {testDataFile("full20.vrf2"), "2.0 fixture"},
        {testDataFile("full10.vrf"), "1.0 fixture"},  {testDataFile("utf8.vrf3"), "UTF-8 fixture"},
        {at(u"book.vrf3"), "generated book"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto m = load(c.source);
        // The comparison is between the first and second saved files, not with the source: an
        // older source is converted on its first save and cannot match.
        ASSERT_TRUE(m->writeVrf3(at(u"a.vrf3")));
        auto again = load(at(u"a.vrf3"));
        ASSERT_TRUE(again->writeVrf3(at(u"b.vrf3")));
        std::string a = readFile(at(u"a.vrf3")), b = readFile(at(u"b.vrf3"));
        // Keeps two empty or cut-off files from passing as equal.
        EXPECT_GT(a.size(), 200u);
        EXPECT_EQ(a, b);
        EXPECT_EQ(dumpTree(m->dom()), dumpTree(again->dom()));
    }
}

// Whatever loads saves in every version and loads again: each version's
// writer puts in what that version's loader requires, also where the
// document has nothing of it.
TEST_F(DocumentModelWrite, EveryLoadableDocumentSavedInEachVersionLoadsAgain) {
    const char* const fixtures[] = {
        "full30.vrf3", "full20.vrf2", "full10.vrf", "minimal30.vrf3", "ids_breaks30.vrf3", "utf8.vrf3",
        "dtd10_ver20.vrf2", "ver_mismatch.vrf3",
        "no_global_foot30.vrf3", // no global running foot
        "no_hinfo30.vrf3",       // no reading layer's information
        "no_doctype30.vrf3",     // no document type declaration
        "unknown_id30.vrf3",     // the old type name with an identifier of no known version
    };
    struct Writer { bool (DocumentModel::*write)(const PathString&) const; const char16_t* file; const char* note; };
    // Each model is saved three times in a row, newest version first, so a writer that damaged the
    // tree would also spoil the files after its own.
    const Writer writers[] = {
        {&DocumentModel::writeVrf3, u"saved.vrf3", "3.0"},
        {&DocumentModel::writeVrf2, u"saved.vrf2", "2.0"},
        {&DocumentModel::writeVrf, u"saved.vrf", "1.0"},
    };
    for (const char* fixture : fixtures) {
        auto m = newModel();
        if (m->load(testDataFile(fixture), nullptr) != 0)
            continue; // only what loads is held to this
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(fixture) + " as " + w.note);
            ASSERT_TRUE(((*m).*w.write)(at(w.file)));
            auto again = newModel();
            EXPECT_EQ(again->load(at(w.file), nullptr), 0);
        }
    }
}

TEST_F(DocumentModelWrite, TheDeclarationNamesTheEncodingOfTheWrittenText) {
    auto m = load("utf8.vrf3");
    ASSERT_TRUE(m->writeVrf3(at(u"u.vrf3")));
    std::string bytes = readFile(at(u"u.vrf3"));
    // Position 0 also rules out a byte order mark. The source was UTF-8, but the written text and
    // its declaration are both code page 932.
    EXPECT_EQ(0u, bytes.find("<?xml version=\"1.0\" encoding=\"cp932\""));
    // 本文～表 in code page 932.
    EXPECT_NE(std::string::npos, bytes.find(fromHex("96 7B 95 B6 81 60 95 5C")));
    auto back = load(at(u"u.vrf3"));
    EXPECT_EQ(fromHex("96 7B 95 B6 81 60 95 5C"), nodeText(back->textLayerElement(back->firstPara())));
}

// The 2.0 writer copies only what changes; its bytes must be those of a
// whole converted copy written out, for every kind of source.
TEST_F(DocumentModelWrite, VersionTwoIsByteForByteTheConvertedCopy) {
    ASSERT_TRUE(writeFile(at(u"book.vrf3"), TestSupport::BookGenerator(5, 60).generate()));
    struct Case {
        PathString source;
        const char* note;
    };
    const Case cases[] = {
        {testDataFile("full30.vrf3"), "3.0 fixture with ruby, records and undo"},
        {testDataFile("minimal30.vrf3"), "smallest 3.0 file"},
        {testDataFile("full20.vrf2"), "2.0 fixture"},
        {testDataFile("full10.vrf"), "1.0 fixture"},
        {testDataFile("utf8.vrf3"), "UTF-8 fixture"},
        {at(u"book.vrf3"), "generated book"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto m = load(c.source);
        const std::string before = dumpTree(m->dom());
        std::unique_ptr<KBL::Document> copy(m->cloneDom());
        ASSERT_NE(nullptr, copy);
        DocumentModel::convertToVersion2(copy.get());
        {
            // The stream has to be closed before the file is read back, so that all of it is on
            // disk; close also reports whether writing succeeded.
            SeamFileOFlow out;
            ASSERT_TRUE(out.open(at(u"copy.vrf2")));
            copy->writeTo(&out);
            ASSERT_TRUE(out.close());
        }
        ASSERT_TRUE(m->writeVrf2(at(u"two.vrf2")));
        const std::string expected = readFile(at(u"copy.vrf2"));
        EXPECT_GT(expected.size(), 200u);
        EXPECT_EQ(expected, readFile(at(u"two.vrf2")));
        // convertToVersion2 changes the tree it is given, so an equal dump shows that the writer
        // never used it on the open document.
        EXPECT_EQ(before, dumpTree(m->dom()));
    }
}

TEST_F(DocumentModelWrite, VersionTwoFollowsItsRulesAndLeavesTheDocumentAlone) {
    auto m = load("full30.vrf3");
    const std::string before = dumpTree(m->dom());
    // Taken before saving, so the expected values below do not depend on the writer.
    const std::vector<ParaSummary> original = bodySummary(*m);
    ASSERT_TRUE(m->writeVrf2(at(u"two.vrf2")));
    EXPECT_EQ(before, dumpTree(m->dom())) << "the open document keeps its ruby and records";
    // Saving an older version must not mark the document as changed.
    EXPECT_FALSE(m->isModified());

    auto file = parseFile(at(u"two.vrf2"));
    ASSERT_NE(nullptr, file);
    EXPECT_EQ("vorel-2.0.dtd", systemId(file.get()));
    KBL::Element* root = rootOf(file.get());
    EXPECT_EQ("2.0", attr(root, "ver"));
    KBL::Element* body = childElement(root, "body");
    EXPECT_EQ(0, countNamed(body, "ruby"));
    for (KBL::Element* p : children(body, "para"))
        for (const char* name : kCandidateNames)
            EXPECT_EQ("(none)", attr(p, name)) << name;
    KBL::Element* undo = childElement(root, "undo");
    // The undo steps are dropped and the pointer goes back to 1, as there is nothing left for it
    // to refer to.
    EXPECT_EQ(nullptr, childElement(childElement(undo, "undobody"), "transaction"));
    EXPECT_EQ("1", attr(childElement(undo, "undoinfo"), "ptr"));
    // The ruby's base text stands merged into its layer's one text node.
    KBL::Element* k3 = childElement(children(body, "para")[2], "k");
    ASSERT_NE(nullptr, k3->getFirstChild());
    // Having no sibling shows that the ruby's base text was joined to the text around it, not left
    // as a node of its own.
    EXPECT_EQ(nullptr, k3->getFirstChild()->getNextSibling());
    EXPECT_EQ(fromHex("93 8C 8B 9E 93 73 82 CC 95 5C 8E A6 83 5C 83 74 83 67"), nodeText(k3)); // 東京都の表示ソフト
    EXPECT_EQ(33, countChildren(childElement(childElement(root, "info"), "property"), "para"));
    EXPECT_EQ(3, countChildren(childElement(root, "header"), "para"));

    // Loaded back: the same paragraphs less what version 2.0 cannot hold.
    auto back = load(at(u"two.vrf2"));
    std::vector<ParaSummary> expected = original;
    // Only the record attributes are taken out. Ids, styles, indents and layer text must therefore
    // come back exactly as they were.
    for (ParaSummary& s : expected)
        for (const char* name : kCandidateNames)
            s.erase(name);
    EXPECT_EQ(show(expected), show(bodySummary(*back)));
}

TEST_F(DocumentModelWrite, VersionOneFollowsItsRules) {
    auto m = load("full30.vrf3");
    const std::string before = dumpTree(m->dom());
    const std::vector<ParaSummary> original = bodySummary(*m);
    ASSERT_TRUE(m->writeVrf(at(u"one.vrf")));
    EXPECT_EQ(before, dumpTree(m->dom()));

    auto file = parseFile(at(u"one.vrf"));
    ASSERT_NE(nullptr, file);
    EXPECT_EQ("vorel.dtd", systemId(file.get()));
    KBL::Element* root = rootOf(file.get());
    EXPECT_EQ("1.0", attr(root, "ver"));
    // Version 1.0 has no header or footer of its own; the running lines are written inside kinfo,
    // hinfo and binfo instead.
    EXPECT_EQ(nullptr, childElement(root, "header"));
    EXPECT_EQ(nullptr, childElement(root, "footer"));
    KBL::Element* info = childElement(root, "info");
    EXPECT_EQ(nullptr, childElement(info, "property"));
    EXPECT_EQ(nullptr, childElement(info, "defstyle"));
    struct InfoCase {
        const char* element;
        const char* plines;
        const char* headPagenum;
        const char* headText; // hex
    };
    // plines counts body lines here, without the running lines shown. In the braille layer both
    // are shown, so 22 is written as 20, and loading adds the two back to reach 22.
    const InfoCase infos[] = {
        {"kinfo", "59", "right", "93 5F 8E 9A 82 CC 96 7B"}, // head shown, foot not; 点字の本
        {"hinfo", "59", "right", "83 65 83 93 83 57 83 6D 81 40 83 7A 83 93"},
        {"binfo", "20", "right", "22 22 5D 39 20 5C 34"}, // both shown; right-moku becomes right
    };
    for (const InfoCase& c : infos) {
        KBL::Element* e = childElement(info, c.element);
        EXPECT_EQ(c.plines, attr(e, "plines")) << c.element;
        // startpage and tab come from the body, which loses them, and are repeated for each layer.
        // The indents are written as 0.
        EXPECT_EQ("3", attr(e, "startpage")) << c.element;
        EXPECT_EQ("4", attr(e, "tab")) << c.element;
        for (const char* zero : {"pind", "lhind", "lbind"})
            EXPECT_EQ("0", attr(e, zero)) << c.element;
        KBL::Element* head = childElement(e, "header");
        EXPECT_EQ(c.headPagenum, attr(head, "pagenum")) << c.element;
        EXPECT_EQ(fromHex(c.headText), nodeText(head)) << c.element;
        // A footer element is written even when it is not shown.
        EXPECT_EQ(1, countChildren(e, "footer"));
    }
    EXPECT_EQ("yes", attr(childElement(childElement(info, "binfo"), "footer"), "show"));
    EXPECT_EQ("none", attr(childElement(childElement(info, "kinfo"), "footer"), "pagenum"));
    EXPECT_EQ("(none)", attr(childElement(info, "binfo"), "fold1"));
    EXPECT_EQ("(none)", attr(childElement(info, "binfo"), "foldpage"));
    EXPECT_EQ("30", attr(childElement(info, "hinfo"), "fold1")) << "only the braille layer loses its folds";
    KBL::Element* body = childElement(root, "body");
    for (const char* gone : {"startpage", "tab", "pind", "lhind", "lbind"})
        EXPECT_EQ("(none)", attr(body, gone)) << gone;
    std::vector<KBL::Element*> paras = children(body, "para");
    for (KBL::Element* p : paras)
        for (const char* gone : {"id", "refid", "style", "intro", "tag", "pind", "lhind", "lbind", "tab", "newpage"})
            EXPECT_EQ("(none)", attr(p, gone)) << gone;
    // pind 2 with lhind 4 is written relative to lhind, never below 0.
    for (const char* layer : {"k", "h", "b"}) {
        KBL::Element* e = childElement(paras[2], layer);
        // 2 less 4 would be -2, which is raised to 0.
        EXPECT_EQ("0", attr(e, "pind"));
        EXPECT_EQ("4", attr(e, "lhind"));
        EXPECT_EQ("1", attr(e, "lbind"));
        EXPECT_EQ("2", attr(e, "tab"));
        EXPECT_EQ("yes", attr(childElement(paras[0], layer), "newpage"));
    }
    EXPECT_EQ("1", attr(paras[1], "lang")) << "lang stays";
    EXPECT_EQ("s1", attr(paras[3], "sbtif_id"));
    EXPECT_EQ("0", attr(childElement(childElement(root, "undo"), "undoinfo"), "ptr"));

    // Loaded back: numbers, styles, tags and index links are gone, and a
    // first-line indent below the other lines' comes back as theirs.
    auto back = load(at(u"one.vrf"));
    std::vector<ParaSummary> expected = original;
    for (ParaSummary& s : expected) {
        for (const char* name : kCandidateNames)
            s.erase(name);
        for (const char* name : {"id", "style", "intro", "tag", "refid"})
            s.erase(name);
        // On loading, the written pind of 0 is added to lhind 4, so the original 2 comes back as
        // 4, the larger of the two. A paragraph with only one of the attributes keeps it
        // unchanged.
        if (s.count("pind") && s.count("lhind"))
            s["pind"] = std::to_string(std::max(std::stoi(s["pind"]), std::stoi(s["lhind"])));
    }
    std::vector<ParaSummary> actual = bodySummary(*back);
    for (ParaSummary& s : actual)
        s.erase("id");
    EXPECT_EQ(show(expected), show(actual));
    EXPECT_EQ(nullptr, back->evenHFPara(true)) << "only the global running lines survive";
    EXPECT_EQ(nullptr, back->uniqHFPara(true, false));
    EXPECT_EQ("right", attr(back->brailleLayerElement(back->globalHFPara(true)), "pagenum"));
    EXPECT_EQ("22", attr(back->brailleInfoElement(), "plines"));
}

// With nothing set in the body, the writer supplies tab 8 and start page 1 itself, as well as
// "right" for the page number of the running head.
TEST_F(DocumentModelWrite, BodyWithoutTabIsWrittenAsVersionOneWithTheDefault) {
    auto m = load("minimal30.vrf3");
    ASSERT_TRUE(m->writeVrf(at(u"min.vrf")));
    auto file = parseFile(at(u"min.vrf"));
    KBL::Element* info = childElement(rootOf(file.get()), "info");
    for (const char* e : {"kinfo", "hinfo", "binfo"}) {
        EXPECT_EQ("8", attr(childElement(info, e), "tab")) << e;
        EXPECT_EQ("1", attr(childElement(info, e), "startpage")) << e;
        EXPECT_EQ("right", attr(childElement(childElement(info, e), "header"), "pagenum")) << e;
    }
}

TEST_F(DocumentModelWrite, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    auto m = load("minimal30.vrf3");
    // The target is a folder: the new file cannot take its place.
    PathString blocked = at(u"blocked.vrf3");
    ASSERT_TRUE(createFolder(blocked));
    ASSERT_TRUE(writeFile(at(u"keep.txt"), "old"));
    // Taken after the folder and keep.txt exist, so any name added by a failed write shows as a
    // difference.
    const std::vector<std::string> before = folderNames();
    EXPECT_FALSE(m->writeVrf3(blocked));
    EXPECT_FALSE(m->writeVrf2(blocked));
    EXPECT_FALSE(m->writeVrf(blocked));
    EXPECT_EQ(before, folderNames());
    // A failed write must not remove the folder that stood in its way either.
    EXPECT_TRUE(FileSystem::status(blocked).directory);

    // A folder that does not exist.
    EXPECT_FALSE(m->writeVrf3(at(u"missing\\x.vrf3")));
    EXPECT_FALSE(m->writeVrf2(at(u"missing\\x.vrf2")));
    EXPECT_EQ(before, folderNames());
}

TEST_F(DocumentModelWrite, AnExistingTargetIsReplacedWhole) {
    auto m = load("minimal30.vrf3");
    PathString target = at(u"doc.vrf3");
    // The old content is far longer than the new file, so writing over it without cutting it off
    // would leave a tail of x.
    ASSERT_TRUE(writeFile(target, std::string(100000, 'x')));
    ASSERT_TRUE(m->writeVrf3(target));
    std::string bytes = readFile(target);
    EXPECT_EQ(std::string::npos, bytes.find("xxx"));
    EXPECT_EQ(0u, bytes.find("<?xml"));
    // The target is the only file left, so no temporary file stays behind after a successful write
    // either.
    EXPECT_EQ((std::vector<std::string>{"doc.vrf3"}), folderNames());
}

TEST_F(DocumentModelWrite, CloneDomIsAnIndependentCopy) {
    auto m = load("full30.vrf3");
    std::unique_ptr<KBL::Document> copy(m->cloneDom());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(dumpTree(m->dom()), dumpTree(copy.get()));
    // Names are interned per document and compared by pointer, so a name from the model must not
    // be used to search the copy.
    EXPECT_NE(m->name(ModelName::para), copy->internName("para")) << "names of its own";
    KBL::NodeIterator it(rootOf(copy.get()));
    while (KBL::Node* n = it.next()) {
        // The extension objects, which hold data such as index records, stay with the model and
        // are not shared with the copy.
        EXPECT_EQ(nullptr, n->extension);
    }
    DocumentModel::convertToVersion2(copy.get());
    EXPECT_NE(dumpTree(m->dom()), dumpTree(copy.get()));
    // Converting the copy removed both ruby elements there, and neither in the model.
    EXPECT_EQ(2, countNamed(m->rootElement(), "ruby")) << "the model keeps its ruby";
    EXPECT_EQ(0, countNamed(rootOf(copy.get()), "ruby"));
}

} // namespace
