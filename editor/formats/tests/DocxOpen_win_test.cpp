/*
 * Drives DOCX opening and inserting through a registered converter. The fixture wires a
 * translator, file services and settings into one Services struct; both tests derive a request
 * from a path's format and category and hand it to Document::openByType and insertFile. Success is
 * judged by the resulting paragraphs and the number of .sbtif files left over, failure by the
 * error code.
 */
#include "editor/engine/editing/Document.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/formats/DocumentFiles.h"
#include "editor/formats/DocxConverter.h"
#include "editor/formats/FileFormatOfPath.h"
#include "editor/formats/tests/ImportTestSupport.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The .sbtif files in the temporary folder.
int temporarySbtifFiles() {
    PathString temp;
    if (!FileSystem::tempPath(&temp))
        return -1;
    std::vector<FileSystem::Entry> entries;
    FileSystem::listFolder(temp, &entries);
    int n = 0;
    for (const FileSystem::Entry& e : entries) {
        std::string name = narrow(e.name);
        // Six is the length of the suffix; checking the size first keeps size() - 6 from wrapping
        // around on shorter names.
        if (name.size() > 6 && name.compare(name.size() - 6, 6, ".sbtif") == 0)
            ++n;
    }
    return n;
}

class DocxOpenTest : public ImportFolderTest {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, so the base has to be called explicitly.
        ImportFolderTest::SetUp();
        files.defaultTemplatePath = testDataFile("template.vrf3");
        ASSERT_TRUE(translator.init(standinInstallation(), inFolder(standinInstallation(), u"Vorel"), PathString(),
                                    false, PathString(), false));
        // The struct holds plain addresses of fixture members, so it is usable only while the
        // fixture lives.
        services.translator = &translator;
        services.settings = &settings;
        services.files = &files;
    }
    BrailleTranslator translator;
    DocumentFileServices files;
    EditorSettings settings;
    Document::Services services;
};

// The stand-in converter is registered in the test prefix before the tests.
TEST_F(DocxOpenTest, OpensAndInsertsThroughTheRegisteredConverter) {
    ASSERT_TRUE(isDocxConverterAvailable());
    PathString docx = testDataFile("sample.docx");
    DocFileSpec request;
    request.initForOpenAs(formatIdOfPath(docx));
    request.category = categoryOfFormat(request.formatId);
    // Counting first keeps files from earlier runs out of the result, since only a difference
    // matters.
    int before = temporarySbtifFiles();
    std::unique_ptr<Document> doc = Document::openByType(docx, request, false, services);
    std::vector<std::string> expected = {sjisOf("h1[]|点字 入門"), "h3[]|Part & 1", "-|plain text",
                                         "li1[1 ]|item", "-|a\tb", "-|c"};
    EXPECT_EQ(bodyParas(*doc->model()), expected);
    // The structured text of the conversion does not stay behind.
    EXPECT_EQ(temporarySbtifFiles(), before);

    doc->insertFile(docx, request, false, nullptr);
    // The insertion adds the same six paragraphs to the six already there.
    EXPECT_EQ(bodyParas(*doc->model()).size(), 12u);
    EXPECT_TRUE(doc->model()->isModified());
    EXPECT_EQ(temporarySbtifFiles(), before);
}

TEST_F(DocxOpenTest, AFileTheConverterCannotReadIsAnError) {
    PathString bad = at(u"bad.docx");
    ASSERT_TRUE(putFile(bad, "not a zip"));
    DocFileSpec request;
    request.initForOpenAs(formatIdOfPath(bad));
    request.category = categoryOfFormat(request.formatId);
    EXPECT_EQ(errorCodeOf([&] { Document::openByType(bad, request, false, services); }), 220u);
    std::unique_ptr<Document> doc = Document::openByType(testDataFile("sample.docx"), request, false, services);
    // The same unreadable file gives 220 when opened but 223 when inserted into an open document.
    EXPECT_EQ(errorCodeOf([&] { doc->insertFile(bad, request, false, nullptr); }), 223u);
}

} // namespace
