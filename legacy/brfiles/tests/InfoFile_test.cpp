/*
 * Checks the name, the header and the records of an info file. InfoRecordReader has to be opened
 * first; next then hands over one record per call and returns false at the end.
 */
#include "legacy/brfiles/InfoFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace legacy;

namespace {

TEST(InfoFile, Paths) {
    EXPECT_EQ(infoFilePath("job"), "job.EIL");
    EXPECT_EQ(infoFilePath("job.eil"), "job.eil");
    EXPECT_EQ(infoFilePath("job.EIL"), "job.EIL");
    EXPECT_EQ(infoFilePath("ab"), "ab.EIL");
    EXPECT_EQ(infoFilePath("job.txt"), "job.txt.EIL");
}

TEST(InfoFile, HeaderAndModeNames) {
    EXPECT_EQ(infoFileHeader(32, 22, 8), "char/line:32\nline/page:22\nmode:BR_J_E2\n");
    const char* names[] = {"BR_NON",   "BR_E1_J",  "BR_E2_J", "BR_J_COM", "BR_COM_J",
                           "BR_J_NAB", "BR_NAB_J", "BR_J_E1", "BR_J_E2"};
    for (int code = 0; code <= 8; ++code)
        EXPECT_STREQ(brailleModeName(code), names[code]);
    // A code outside 0 to 8, on either side, gets the name of code 1.
    EXPECT_STREQ(brailleModeName(9), "BR_E1_J");
    EXPECT_STREQ(brailleModeName(-1), "BR_E1_J");
}

TEST(InfoFile, RecordsAfterTheHeader) {
    testfiles::Folder folder;
    std::string path = folder.file("a.EIL");
    testfiles::write(path, "char/line:32\r\nline/page:22\r\nmode:BR_J_E2\r\nT   1\r\nCab\r\nR\r\n");
    InfoRecordReader r;
    ASSERT_TRUE(r.open(path));
    std::string record;
    EXPECT_TRUE(r.next(&record));
    EXPECT_EQ(record, "T   1");
    EXPECT_TRUE(r.next(&record));
    EXPECT_EQ(record, "Cab");
    EXPECT_TRUE(r.next(&record));
    EXPECT_EQ(record, "R");
    EXPECT_FALSE(r.next(&record));
    // After the end of the records, rewind goes back to the first of them, not to the start of the
    // file: the three header lines are passed over again.
    EXPECT_TRUE(r.rewind());
    EXPECT_TRUE(r.next(&record));
    EXPECT_EQ(record, "T   1");
    EXPECT_FALSE(r.open(folder.file("missing")));
}

} // namespace
