/*
 * Opens, inserts, saves and reopens documents of the supported formats in a test folder. A test
 * fills in a DocFileSpec, the fixture's open() writes the bytes and calls Document::openByType,
 * and the result is checked in the model or in the written file. ScriptedFiles takes the place of
 * the dialogs and message boxes: it answers from values set beforehand and records what it was
 * shown. Direct calls report failures by an error code that errorCodeOf returns, whereas saveAs
 * hands them to the services.
 */
#include "editor/engine/editing/Document.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/formats/DocumentFiles.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/formats/CandidateIndexDump.h"
#include "editor/formats/DocumentFileTexts.h"
#include "editor/formats/FileFormatOfPath.h"
#include "editor/formats/tests/ImportTestSupport.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/common/ErrorTexts.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/model/undo/UndoHistory.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The services of a shell without windows whose dialogs answer from the
// test's script and remember what they were shown.
class ScriptedFiles : public DocumentFileServices {
public:
    // The dialog is recorded before the answer is looked at, so a cancelled one can be inspected
    // too. An empty answer means cancelled.
    bool chooseSavePath(const SaveDialog& dialog, PathString* chosen) override {
        shown = dialog;
        ++saveDialogs;
        if (answer.length() == 0)
            return false;
        chosen->assign(answer);
        return true;
    }
    // Keeps the proposed encoding and line end before overwriting them with the scripted choice.
    // An encoding of 0 stands for cancelling.
    bool chooseTextExport(bool, int* encoding, int* lineEnd, int* layer) override {
        ++textDialogs;
        exportOffered[0] = *encoding;
        exportOffered[1] = *lineEnd;
        *encoding = exportEncoding;
        *lineEnd = 1;
        *layer = 0;
        return exportEncoding != 0;
    }
    // Text and caption are joined by a bar so that a test can compare one string.
    void messageBox(const char* text, const char* caption, unsigned style) override {
        messages.push_back(std::string(text) + "|" + caption);
        lastStyle = style;
    }
    void showError(const ErrorMsg& error) override { errors.push_back(error.code); }
    // Compares the paths exactly, case included, so otherPath has to be spelled like the answer.
    // The document passed as skip is not reported as a conflict with itself.
    Document* findDocumentByPath(const PathString& path, const Document* skip) override {
        return other && narrow(path) == narrow(otherPath) && other != skip ? other : nullptr;
    }
    // Reads the file and deletes it at once, leaving its text in notepad for the test.
    bool showInNotepad(const PathString& path) override {
        notepad = getFile(path);
        deleteFile(path);
        return true;
    }

    PathString answer;
    // Handed out by chooseTextExport; 0 makes that dialog count as cancelled.
    int exportEncoding = 1;
    int exportOffered[2] = {0, 0};
    SaveDialog shown{};
    int saveDialogs = 0;
    int textDialogs = 0;
    std::vector<std::string> messages;
    unsigned lastStyle = 0;
    std::vector<unsigned> errors;
    // Not owned. A test that sets it has to clear it when the conflict is no longer wanted.
    Document* other = nullptr;
    PathString otherPath;
    std::string notepad;
};

class DocumentFilesTest : public ImportFolderTest {
protected:
    // One translator is initialised for the whole suite and shared by its tests; TearDownTestSuite
    // deletes it.
    static void SetUpTestSuite() {
        translator = new BrailleTranslator;
        PathString installation = standinInstallation();
        PathString dictionary = inFolder(installation, u"Vorel");
        ASSERT_TRUE(translator->init(installation, dictionary, PathString(), false, PathString(), false));
    }
    static void TearDownTestSuite() {
        delete translator;
        translator = nullptr;
    }
    void SetUp() override {
        ImportFolderTest::SetUp();
        files.installDir = standinInstallation();
        // The directory held by the services ends in a backslash, unlike the path given to the
        // translator above.
        files.installDir.append('\\');
        files.defaultTemplatePath = testDataFile("template.vrf3");
        // The services hold plain pointers to members of the fixture. Documents are locals of the
        // test bodies and so are gone before these members.
        services.translator = translator;
        services.settings = &settings;
        services.files = &files;
    }

    // Derives the category from the format id, the pairing that openByType expects; a test
    // overwrites it to provoke a mismatch. The language is 2 unless a test changes it.
    DocFileSpec openRequest(int id) {
        DocFileSpec r;
        r.initForOpenAs(id);
        r.category = categoryOfFormat(id);
        r.lineEndOrLang = 2;
        return r;
    }
    // Writes the bytes under the name in the test folder and opens that file, so an existing file
    // of this name is replaced.
    std::unique_ptr<Document> open(const char16_t* name, const std::string& bytes, const DocFileSpec& request) {
        PathString p = at(name);
        EXPECT_TRUE(putFile(p, bytes));
        return Document::openByType(p, request, false, services);
    }

    static BrailleTranslator* translator;
    EditorSettings settings;
    ScriptedFiles files;
    Document::Services services;
};

BrailleTranslator* DocumentFilesTest::translator = nullptr;

// One string for each body paragraph: its type, a bar and the text. A plain paragraph has the type
// "-", a heading for instance "h1[]".
std::vector<std::string> texts(const Document& doc) {
    std::vector<std::string> out;
    for (const std::string& line : bodyParas(*doc.model()))
        out.push_back(line);
    return out;
}

TEST(FileFormatOfPath, IdsAndCategoriesByExtension) {
    const struct {
        const char16_t* path;
        int id;
        int category;
    } cases[] = {
        {u"a.vrf3", 0, 0}, {u"a.VRF2", 1, 0},   {u"a.vrf", 2, 0},    {u"a.dyx", 3, 1},  {u"C:\\x\\a.BRL", 4, 1},
        {u"a.bse", 5, 1},  {u"a.nab", 6, 1},    {u"a.bet", 7, 1},    {u"a.bes", 8, 1},  {u"a.ble", 9, 1},
        {u"a.ld", 10, 1},  {u"a.txt", 11, 2},   {u"a.html", 12, 3},  {u"a.HTM", 12, 3}, {u"a.xml", 13, 2},
        {u"a.sbtif", 14, 4}, {u"a.docx", 16, 5}, {u"noext", 16, 5},  {u"a.ldx", 16, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatIdOfPath(widePath(c.path)), c.id) << narrow(widePath(c.path));
        EXPECT_EQ(categoryOfFormat(formatIdOfPath(widePath(c.path))), c.category) << narrow(widePath(c.path));
    }
    EXPECT_EQ(categoryOfFormat(FileFormat::PluginImport), FileFormat::TextImport);
}

// Text, XML and native files stay attached to the document as its file. HTML and structured text
// are imported, so the document has no path of its own afterwards.
TEST_F(DocumentFilesTest, OpensEachKindIntoParagraphs) {
    const std::string sbtifFile = "<?xml version=\"1.0\"?><sbtif><info/><header/><body><para type=\"h1\">T</para>"
                                  "<table><tr><td>a</td><td>b</td></tr></table></body></sbtif>";
    // An empty text still yields one empty paragraph. The table row becomes a single paragraph
    // with a tab between its cells, and the XML text is split at its elements.
    const struct {
        const char* note;
        const char16_t* name;
        std::string bytes;
        int id;
        std::vector<std::string> paras;
        bool hasFile;
    } cases[] = {
        {"text", u"a.txt", "one\r\ntwo\nthree", FileFormat::Txt, {"-|one", "-|two", "-|three"}, true},
        {"empty text", u"e.txt", "", FileFormat::Txt, {"-|"}, true},
        {"xml text", u"x.xml", "<r>p<q>r</q></r>", FileFormat::Xml, {"-|p", "-|r"}, true},
        {"html", u"h.html", "<body><h1>H</h1><p>p</p></body>", FileFormat::HtmlFile, {"h1[]|H", "-|p"}, false},
        {"structured text", u"s.sbtif", sbtifFile, FileFormat::Sbtif, {"h1[]|T", "-|a\tb"}, false},
        {"native", u"n.vrf3", getFile(testDataFile("template.vrf3")), FileFormat::Vrf3, {"-|template"}, true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Document> doc = open(c.name, c.bytes, openRequest(c.id));
        ASSERT_TRUE(doc) << c.note;
        EXPECT_EQ(texts(*doc), c.paras) << c.note;
        // Importing fills the model, but a document that was just opened must not ask to be saved.
        EXPECT_FALSE(doc->model()->isModified()) << c.note;
        EXPECT_EQ(doc->model()->hasFile(), c.hasFile) << c.note;
        if (c.hasFile) {
            EXPECT_EQ(narrow(doc->model()->filePath()), narrow(at(c.name))) << c.note;
        }
    }
}

TEST_F(DocumentFilesTest, ImportedTextIsTranslatedAndTheRequestSetsLanguageAndPages) {
    DocFileSpec r = openRequest(FileFormat::Txt);
    r.lineEndOrLang = 3;
    r.hasPageSizes = true;
    // Different sizes for the three layers, 30 by 20 up to 32 by 22, show which index the braille
    // layer takes: the last, with 32 and 22.
    for (int layer = 0; layer < 3; ++layer) {
        r.pageColumns[layer] = 30 + layer;
        r.pageLines[layer] = 20 + layer;
    }
    std::unique_ptr<Document> doc = open(u"t.txt", "ABC", r);
    DocumentModel& m = *doc->model();
    EXPECT_EQ(m.docLang(), 3);
    EXPECT_EQ(bytesOf(*m.attrValue(m.brailleInfoElement(), ModelName::pcols)), "32");
    EXPECT_EQ(bytesOf(*m.attrValue(m.brailleInfoElement(), ModelName::plines)), "22");
    // The file contains text alone, so a filled braille layer proves that the import has
    // translated it.
    KBL::Element* b = m.brailleLayerElement(m.firstPara());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->getFirstChild(), nullptr);
    EXPECT_NE(bytesOf(b->getFirstChild()->getNodeValue()), "");
}

TEST_F(DocumentFilesTest, TextOpensThroughTheCommandLineTranslator) {
    DocFileSpec r = openRequest(FileFormat::Txt);
    r.commandLineTranslator = true;
    // The blank in the name makes the run depend on a correctly quoted path.
    std::unique_ptr<Document> doc = open(u"in put.txt", "ABC\r\nabc def\r\n", r);
    DocumentModel& m = *doc->model();
    EXPECT_EQ(texts(*doc), (std::vector<std::string>{"-|ABC", "-|abc def"}));
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
        KBL::Element* b = m.brailleLayerElement(p);
        ASSERT_NE(b, nullptr);
        // The braille must not be marked with src, the attribute that LegacyConverter writes on
        // its b elements.
        EXPECT_FALSE(m.hasAttr(b, ModelName::src));
        ASSERT_NE(b->getFirstChild(), nullptr);
        EXPECT_NE(bytesOf(b->getFirstChild()->getNodeValue()), "");
    }
    // The document belongs to the text file the user chose, not to the .dyx the translator
    // produced on the way.
    EXPECT_EQ(narrow(m.filePath()), narrow(at(u"in put.txt")));
    EXPECT_FALSE(m.isModified());
}

TEST_F(DocumentFilesTest, AnEmptyTextDoesNotStartTheTranslator) {
    // No program can be found here, so a start would raise error 115. The empty text opens without
    // one.
    files.installDir = at(u"nowhere\\");
    DocFileSpec r = openRequest(FileFormat::Txt);
    r.commandLineTranslator = true;
    std::unique_ptr<Document> doc = open(u"empty.txt", "", r);
    EXPECT_EQ(texts(*doc), std::vector<std::string>{"-|"});
    // With text the missing program is an error.
    EXPECT_EQ(errorCodeOf([&] { open(u"full.txt", "x", r); }), 115u);
}

// Walks through the ways an open can fail and compares the error code, for structured text also
// the message. Three different faults share code 217 there, so the message alone tells them apart.
TEST_F(DocumentFilesTest, OpenFailuresRaiseTheirCodes) {
    const struct {
        const char* note;
        const char16_t* name;
        const char* bytes; // null: no file
        int id;
        int category; // -1: that of the id
        unsigned code;
        const char* message; // null: not checked
    } cases[] = {
        {"unknown category", u"u.abc", "x", FileFormat::Unknown, -1, 137, nullptr},
        {"missing native", u"m.vrf3", nullptr, FileFormat::Vrf3, -1, 131, nullptr},
        {"malformed native", u"bad.vrf3", "<doc><info>", FileFormat::Vrf3, -1, 132, nullptr},
        {"missing structured text", u"m.sbtif", nullptr, FileFormat::Sbtif, -1, 217, kSbtifCannotOpen},
        {"not XML", u"b.sbtif", "<sbtif>", FileFormat::Sbtif, -1, 217, kSbtifBadXml},
        {"no header", u"h.sbtif", "<sbtif><info/><body/></sbtif>", FileFormat::Sbtif, -1, 217, kSbtifBadFormat},
        {"missing html", u"m.html", nullptr, FileFormat::HtmlFile, -1, 146, nullptr},
        {"missing text", u"m.txt", nullptr, FileFormat::Txt, -1, 106, nullptr},
        {"bad xml text", u"b.xml", "<r>", FileFormat::Xml, -1, 145, nullptr},
        {"text category of another id", u"a.bin", "x", FileFormat::Dyx, FileFormat::TextImport, 139, nullptr},
    };
    for (const auto& c : cases) {
        PathString p = at(c.name);
        // Clears away a file of this name, since a row without bytes needs it to be missing.
        deleteFile(p);
        if (c.bytes) {
            ASSERT_TRUE(putFile(p, c.bytes));
        }
        DocFileSpec r = openRequest(c.id);
        // Replaces the category derived from the id. The last row pairs a .dyx id with the text
        // category, which the text import refuses with 139.
        if (c.category >= 0)
            r.category = c.category;
        std::string message;
        EXPECT_EQ(errorCodeOf([&] { Document::openByType(p, r, false, services); }, &message), c.code) << c.note;
        if (c.message) {
            // The expected text takes the same route through ErrorMsg as the raised one, so both
            // are compared in the same form.
            ErrorMsg expected(0, c.message);
            EXPECT_EQ(message, narrow(expected.message)) << c.note;
        }
    }
    // For an unknown format the message has to name the file, followed by a colon.
    std::string message;
    errorCodeOf([&] { Document::openByType(at(u"u.abc"), openRequest(FileFormat::Unknown), false, services); },
                &message);
    EXPECT_NE(message.find("u.abc:"), std::string::npos) << message;
}

TEST_F(DocumentFilesTest, InsertsByFormatAtTheParagraphOrTheEnd) {
    std::unique_ptr<Document> doc = open(u"base.txt", "first\r\nlast", openRequest(FileFormat::Txt));
    DocumentModel& m = *doc->model();
    // Noted before the inserts, because the structured text below brings a title of its own.
    std::string title = bytesOf(*m.propertyValue(0));
    KBL::Element* last = m.nextPara(m.firstPara());
    PathString txt = at(u"ins.txt"), html = at(u"ins.html"), sbtif = at(u"ins.sbtif");
    ASSERT_TRUE(putFile(txt, "t1\r\nt2"));
    ASSERT_TRUE(putFile(html, "<body><ul><li>h</ul>"));
    ASSERT_TRUE(putFile(sbtif, "<sbtif xmlns:dc=\"d\"><info><dc:title>X</dc:title></info><header/><body>"
                               "<para type=\"h2\">s</para></body></sbtif>"));
    // An insert goes in front of the given paragraph, or to the end for null. So t1 and t2 come to
    // stand between first and last, h goes behind last, and s is put before first.
    doc->insertFile(txt, openRequest(FileFormat::Txt), false, last);
    doc->insertFile(html, openRequest(FileFormat::HtmlFile), false, nullptr);
    doc->insertFile(sbtif, openRequest(FileFormat::Sbtif), false, m.firstPara());
    EXPECT_EQ(texts(*doc), (std::vector<std::string>{"h2[]|s", "-|first", "-|t1", "-|t2", "-|last",
                                                     "li1[\x81\x45 ]|h"}));
    EXPECT_TRUE(m.isModified());
    // Inserting structured text leaves the document information alone.
    EXPECT_EQ(bytesOf(*m.propertyValue(0)), title);
    // A native document cannot be inserted; the request is refused by its format although the file
    // is a readable text.
    EXPECT_EQ(errorCodeOf([&] { doc->insertFile(txt, openRequest(FileFormat::Vrf3), false, nullptr); }), 139u);
}

TEST_F(DocumentFilesTest, SavesByFormatWithBackups) {
    std::unique_ptr<Document> doc = open(u"src.txt", "A\r\nB", openRequest(FileFormat::Txt));
    const struct {
        const char16_t* name;
        int id;
        // Receives the bytes of the saved file, as the formats need different checks.
        std::function<void(const std::string&)> check;
        bool oldBackupRemoved;
    } cases[] = {
        {u"out.txt", FileFormat::Txt, [](const std::string& b) { EXPECT_EQ(b, "A\r\nB\r\n"); }, true},
        {u"out.vrf3", FileFormat::Vrf3,
         [](const std::string& b) { EXPECT_NE(b.find("<doc ver=\"3.0\""), std::string::npos); }, true},
        {u"out.vrf2", FileFormat::Vrf2,
         [](const std::string& b) { EXPECT_NE(b.find("vorel-2.0.dtd"), std::string::npos); }, true},
        {u"out.vrf", FileFormat::Vrf, [](const std::string& b) { EXPECT_NE(b.find("<doc"), std::string::npos); }, true},
        // The braille writers keep the older backup.
        {u"out.brl", FileFormat::Brl, [](const std::string& b) { EXPECT_FALSE(b.empty()); }, false},
    };
    // Before the save there is a file with "old" and a backup with "older". Afterwards the .bak
    // must hold "old". The older backup is moved to .$$$ on the way, where some writers delete it
    // and the braille writer leaves it.
    for (const auto& c : cases) {
        PathString p = at(c.name);
        ASSERT_TRUE(putFile(makePathWithExtension(p, widePath(u"bak").cStr()), "older"));
        ASSERT_TRUE(putFile(p, "old"));
        DocFileSpec r;
        r.initForSave();
        r.formatId = c.id;
        r.category = categoryOfFormat(c.id);
        doc->saveByFormat(p, r, true);
        c.check(getFile(p));
        EXPECT_EQ(getFile(makePathWithExtension(p, widePath(u"bak").cStr())), "old") << narrow(p);
        // getFile gives "(cannot open)" for a file that does not exist, so this text means that
        // the .$$$ file is gone.
        EXPECT_EQ(getFile(makePathWithExtension(p, widePath(u"$$$").cStr())),
                  c.oldBackupRemoved ? "(cannot open)" : "older")
            << narrow(p);
    }
}

// The same unwritable path gives a code of its own for most formats, so a row also shows which
// writer was reached.
TEST_F(DocumentFilesTest, SaveFailuresRaiseTheirCodes) {
    std::unique_ptr<Document> doc = open(u"src.txt", "A", openRequest(FileFormat::Txt));
    // The folder in this path does not exist, so creating the file has to fail.
    PathString unwritable = at(u"no folder\\out.x");
    // Some rows fail before a file is touched: a name without an extension for the converter, a
    // text id in the braille category, and the categories that cannot be saved.
    const struct {
        const char* note;
        int category;
        int id;
        PathString path;
        unsigned code;
    } cases[] = {
        {"text", 2, FileFormat::Txt, unwritable, 210},
        {"current native", 0, FileFormat::Vrf3, unwritable, 211},
        {"previous native", 0, FileFormat::Vrf2, unwritable, 211},
        {"oldest native", 0, FileFormat::Vrf, unwritable, 212},
        {"brl", 1, FileFormat::Brl, unwritable, 253},
        {"bes", 1, FileFormat::Bes, unwritable, 250},
        {"dyx", 1, FileFormat::Dyx, unwritable, 213},
        {"converter", 1, FileFormat::Nab, unwritable, 214},
        {"converter without extension", 1, FileFormat::Nab, at(u"noext"), 159},
        {"braille id outside the braille formats", 1, FileFormat::Txt, at(u"a.txt"), 152},
        {"html category", 3, FileFormat::HtmlFile, at(u"a.html"), 148},
        {"unknown category", 5, FileFormat::Unknown, at(u"a.abc"), 148},
    };
    for (const auto& c : cases) {
        DocFileSpec r;
        r.initForSave();
        r.category = c.category;
        r.formatId = c.id;
        std::string message;
        EXPECT_EQ(errorCodeOf([&] { doc->saveByFormat(c.path, r, true); }, &message), c.code) << c.note;
        EXPECT_NE(message, "") << c.note;
    }
    // A native save of an id outside the three versions writes nothing.
    DocFileSpec r;
    r.initForSave();
    r.category = 0;
    r.formatId = FileFormat::Dyx;
    // Called without errorCodeOf, since it must not raise anything: the save returns quietly and
    // no file appears.
    doc->saveByFormat(at(u"none.dyx"), r, false);
    EXPECT_FALSE(fileExists(at(u"none.dyx")));
}

TEST_F(DocumentFilesTest, SavingWithoutUndoHistoryClearsItInTheDocument) {
    std::unique_ptr<Document> doc = open(u"src.txt", "A", openRequest(FileFormat::Txt));
    doc->editor(0)->appendParagraph(KBL::TString<char>("more"));
    // Fetched before the save and read after it, so the history object has to survive and just
    // lose its entries.
    UndoHistory* h = doc->model()->undoHistory();
    ASSERT_NE(h, nullptr);
    DocFileSpec r;
    r.initForSave();
    r.category = 0;
    r.formatId = FileFormat::Vrf3;
    // Leaving the history out of the file also empties it in the open document.
    files.fileSaveUndo = false;
    doc->saveByFormat(at(u"u.vrf3"), r, false);
    EXPECT_EQ(h->count(), 0u);
}

// One document goes through a series of saves, and the steps build on each other: the path and
// format left by one save determine what the next dialog proposes.
TEST_F(DocumentFilesTest, SaveAsOffersTheFiltersAndRefusesAnotherOpenDocumentsName) {
    std::unique_ptr<Document> doc = open(u"src.txt", "A\r\nB", openRequest(FileFormat::Txt));
    std::unique_ptr<Document> other = open(u"other.txt", "X", openRequest(FileFormat::Txt));
    // With true the command just asks whether it is available; no dialog may appear.
    EXPECT_TRUE(doc->saveAs(true));
    EXPECT_EQ(files.saveDialogs, 0);
    // Cancelled: nothing happens.
    EXPECT_TRUE(doc->saveAs(false));
    ASSERT_EQ(files.saveDialogs, 1);
    EXPECT_STREQ(files.shown.title, kSaveAsTitle);
    // Labels and patterns alternate, 12 pairs for 12 formats. Entry 8 is thus the label of the
    // fifth pair and entry 23 the last pattern.
    ASSERT_EQ(files.shown.filters.size(), 24u);
    EXPECT_EQ(files.shown.filters[0], "VOREL for WINDOWS Version 6(*.vrf3)");
    EXPECT_EQ(files.shown.filters[8], fromHex("95 57 8f 80 93 5f 8e 9a 20 28 2a 2e 62 72 6c 29"));
    EXPECT_EQ(files.shown.filters[23], "*.txt");
    // A text document proposes its name without the extension.
    EXPECT_EQ(narrow(files.shown.proposedName), narrow(stripExtension(at(u"src.txt"))));
    // The filter index counts pairs from 0, not entries of the list.
    EXPECT_EQ(files.shown.filterIndex, 0);

    // Another open document's file is refused, compared without case.
    files.other = other.get();
    files.otherPath = at(u"other.txt");
    files.answer = at(u"OTHER.txt");
    files.otherPath = files.answer;
    files.exportEncoding = 1;
    EXPECT_TRUE(doc->saveAs(false));
    ASSERT_EQ(files.messages.size(), 1u);
    EXPECT_EQ(files.messages[0], std::string(kSameNameOpen) + "|" + kSaveAsTitle);
    // The refusal must come with exactly this message box style.
    EXPECT_EQ(files.lastStyle, 0x42010u);
    // Nothing was written, whether the file system tells the case or not.
    EXPECT_EQ(getFile(at(u"other.txt")), "X");
    EXPECT_NE(getFile(at(u"OTHER.txt")), "A\r\nB\r\n");

    // Its own name proceeds, through the text export dialog.
    files.other = nullptr;
    // With no conflicting document set, the save reaches the text export dialog.
    files.answer = at(u"saved.txt");
    files.exportEncoding = 4;
    EXPECT_TRUE(doc->saveAs(false));
    // The dialog was offered encoding 1 and line end 1, although the script then answered with
    // encoding 4.
    EXPECT_EQ(files.exportOffered[0], 1);
    EXPECT_EQ(files.exportOffered[1], 1);
    // UTF-8, as chosen, with its mark.
    EXPECT_EQ(getFile(at(u"saved.txt")), "\xEF\xBB\xBF" "A\r\nB\r\n");
    // A successful save moves the document to the new path and remembers its folder for later
    // dialogs.
    EXPECT_EQ(narrow(doc->model()->filePath()), narrow(at(u"saved.txt")));
    EXPECT_EQ(narrow(files.lastOpenDir), narrow(folder));
    // The next save proposes the native file's own name and its filter.
    files.answer = at(u"saved.vrf2");
    EXPECT_TRUE(doc->saveAs(false));
    EXPECT_TRUE(fileExists(at(u"saved.vrf2")));
    files.answer = PathString();
    // Cancelled on purpose: the call serves to record what the dialog proposes now.
    doc->saveAs(false);
    // After a native save the full name with its extension is proposed, unlike for the text
    // document above. Index 1 is the second filter pair.
    EXPECT_EQ(narrow(files.shown.proposedName), narrow(at(u"saved.vrf2")));
    EXPECT_EQ(files.shown.filterIndex, 1);
    // A failing save is shown, not thrown.
    files.answer = at(u"no folder\\x.vrf3");
    EXPECT_TRUE(doc->saveAs(false));
    // The code is the one a native save to an unwritable path raises. Here it reaches showError,
    // and saveAs still returns true.
    EXPECT_EQ(files.errors, std::vector<unsigned>{211});
}

TEST_F(DocumentFilesTest, CandidateIndexDumpLabels) {
    std::unique_ptr<Document> doc = open(u"c.txt", "AB", openRequest(FileFormat::Txt));
    DocumentModel& m = *doc->model();
    CandidateIndexInfo info;
    // Only this one result is filled in, so the index and candidate lines below are expected
    // without values.
    info.setHk("AB", 2);
    std::string dump = candidateIndexDumpText(m, m.firstPara(), info);
    // Written as Shift_JIS bytes, the encoding of the dump; the labels below are converted by
    // sjisOf for the same reason.
    std::string expectedStart = fromHex("95 a1 90 94 8c f3 95 e2 83 43 83 93 83 66 83 62 83 4e 83 58 8f ee 95 f1 0d 0a"
                                         "20 20 20 20 20 20 20 20 20 20 83 65 83 4c 83 58 83 67 83 8c 83 43 83 84 3a 20"
                                         "41 42 84 a0 0d 0a");
    EXPECT_EQ(dump.substr(0, expectedStart.size()), expectedStart);
    const char* lines[] = {
        "              仮名レイヤ: ",
        "              点字レイヤ: ",
        "        半角仮名点訳結果: AB│\r\n",
        "半角仮名へのインデックス: \r\n",
        "全角仮名へのインデックス: \r\n",
        "    点字へのインデックス: \r\n",
        "        原文複数候補情報: \r\n",
        "  仮名レイヤ複数候補情報: \r\n",
        "  点字レイヤ複数候補情報: \r\n",
    };
    for (const char* l : lines)
        EXPECT_NE(dump.find(sjisOf(l)), std::string::npos) << l;
    EXPECT_EQ(dump.substr(dump.size() - 2), "\r\n");
    // The command: a query answers whether there is a paragraph; without a
    // record the user is told so.
    EXPECT_TRUE(doc->dumpCandidateIndex(true));
    // Takes the record away from the paragraph, so the command has nothing to dump and must show
    // the message instead.
    m.ensureParaExt(m.firstPara())->setCandidateInfo(nullptr);
    // The command works on the paragraph at the caret, so the caret is put into the first one,
    // where the record was changed.
    m.moveCaretsToTop();
    EXPECT_TRUE(doc->dumpCandidateIndex(false));
    EXPECT_EQ(files.messages, std::vector<std::string>{std::string(kNoCandidateInfo) + "|" + kCandidateCaption});
    // Without a record nothing may be handed to Notepad.
    EXPECT_EQ(files.notepad, "");
    m.ensureParaExt(m.firstPara())->setCandidateInfo(&info);
    m.moveCaretsToTop();
    EXPECT_TRUE(doc->dumpCandidateIndex(false));
    // The command has to show the same text as the direct call above. It is compared as read from
    // the file handed over.
    EXPECT_EQ(files.notepad, dump);
}

} // namespace

namespace {

// The braille layer of every body paragraph.
std::vector<std::string> brailleParas(const Document& doc) {
    const DocumentModel& m = *doc.model();
    std::vector<std::string> out;
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
        KBL::TString<char> t;
        getNodeText(m.brailleLayerElement(p), &t);
        out.push_back(std::string(t.data(), t.length()));
    }
    return out;
}

// Each braille format is saved from a laid-out document and opened again:
// the braille paragraphs come back as they were.
TEST_F(DocumentFilesTest, BrailleFormatsSaveAndOpenAgain) {
    // Declared before the documents, which are destroyed first and may therefore use the parts
    // until their end. It has to be set before the open, as the formats are saved from a laid-out
    // document.
    EngineModelParts parts(translator);
    files.parts = &parts;
    std::unique_ptr<Document> doc = open(u"src.txt", "ABC\r\n123\r\nabc", openRequest(FileFormat::Txt));
    ASSERT_TRUE(doc);
    const std::vector<std::string> braille = brailleParas(*doc);
    ASSERT_EQ(braille.size(), 3u);
    // Empty braille would make the comparisons after reopening prove nothing.
    ASSERT_NE(braille[0], "");
    const struct {
        const char16_t* name;
        int id;
    } cases[] = {
        {u"out.dyx", FileFormat::Dyx}, {u"out.bes", FileFormat::Bes}, {u"out.bse", FileFormat::Bse},
        {u"out.nab", FileFormat::Nab}, {u"out.bet", FileFormat::Bet}, {u"out.ble", FileFormat::Ble},
        {u"out.ld", FileFormat::Ld},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(widePath(c.name)));
        PathString p = at(c.name);
        DocFileSpec save;
        save.initForSave();
        save.formatId = c.id;
        save.category = categoryOfFormat(c.id);
        std::string message;
        // Code 0 means that nothing was raised; the message is printed if something was.
        EXPECT_EQ(errorCodeOf([&] { doc->saveByFormat(p, save, false); }, &message), 0u) << message;
        ASSERT_TRUE(fileExists(p));
        std::unique_ptr<Document> back;
        EXPECT_EQ(errorCodeOf([&] { back = Document::openByType(p, openRequest(c.id), false, services); }, &message),
                  0u)
            << message;
        ASSERT_TRUE(back);
        // The fixed-page formats fill the last page with empty lines, which
        // come back as blank paragraphs after the document's own.
        std::vector<std::string> got = brailleParas(*back);
        // Needed before the next comparison, which takes an iterator braille.size() entries into
        // got.
        ASSERT_GE(got.size(), braille.size());
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + braille.size()), braille);
        // Further paragraphs are accepted as padding just as long as they are empty or consist of
        // blanks.
        for (size_t i = braille.size(); i < got.size(); ++i)
            EXPECT_EQ(got[i].find_first_not_of(' '), std::string::npos) << "paragraph " << i << ": " << got[i];
    }
}

TEST_F(DocumentFilesTest, BrailleFilesThatCannotBeReadRaiseTheirCodes) {
    // Empty bytes mean that no file is written. A BSE file cut short raises the same code 131 as a
    // missing BET file, while a short BES file has code 249.
    const struct {
        const char* note;
        const char16_t* name;
        std::string bytes;
        int id;
        unsigned code;
    } cases[] = {
        {"a BES file shorter than its header", u"short.bes", "%BET400%", FileFormat::Bes, 249},
        {"a BSE file shorter than its header", u"short.bse", "BSE", FileFormat::Bse, 131},
        {"a missing BET file", u"missing.bet", "", FileFormat::Bet, 131},
    };
    for (const auto& c : cases) {
        PathString p = at(c.name);
        if (!c.bytes.empty()) {
            ASSERT_TRUE(putFile(p, c.bytes)) << c.note;
        }
        std::string message;
        EXPECT_EQ(errorCodeOf([&] { Document::openByType(p, openRequest(c.id), false, services); }, &message),
                  c.code)
            << c.note;
        // Besides its code, a failed read must bring a text that can be shown.
        EXPECT_NE(message, "") << c.note;
    }
}

} // namespace
