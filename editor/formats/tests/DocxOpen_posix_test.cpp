/*
 * Opens a .DOCX path where isDocxConverterAvailable() is false, and expects Document::openByType
 * to fail with an error code instead of producing a document.
 */
#include "editor/engine/editing/Document.h"

#include "editor/formats/DocumentFiles.h"
#include "editor/formats/DocxConverter.h"
#include "editor/formats/FileFormatOfPath.h"
#include "editor/formats/tests/ImportTestSupport.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

namespace {

class DocxFallbackTest : public ImportFolderTest {};

// Without the converter component a DOCX file is opened by its category.
TEST_F(DocxFallbackTest, DocxGoesByItsCategory) {
    EXPECT_FALSE(isDocxConverterAvailable());
    DocumentFileServices files;
    files.defaultTemplatePath = testDataFile("template.vrf3");
    EditorSettings settings;
    Document::Services services;
    services.settings = &settings;
    services.files = &files;
    PathString p = at(u"report.DOCX");
    ASSERT_TRUE(putFile(p, "plain"));
    DocFileSpec asText;
    asText.initForOpenAs(FileFormat::Xml);
    // Replacing the category after initForOpenAs pairs the Xml format with TextImport, and the
    // expected error is then 145.
    asText.category = FileFormat::TextImport;
    EXPECT_EQ(errorCodeOf([&] { Document::openByType(p, asText, false, services); }), 145u);
    DocFileSpec unknown;
    // This request takes both format and category from the path; the same file now gives 137.
    unknown.initForOpenAs(formatIdOfPath(p));
    unknown.category = categoryOfFormat(unknown.formatId);
    EXPECT_EQ(errorCodeOf([&] { Document::openByType(p, unknown, false, services); }), 137u);
}

} // namespace
