/*
 * Checks the path text functions, temporary names, folder trees, file copies and moves, and the
 * backup rotation. The path text checks are tables run on strings alone; most others work on real
 * files in a folder that the fixture makes for each test and removes afterwards. Within those
 * tests the steps build on each other, so files left by one step are often the starting state of
 * the next.
 */
#include "editor/model/files/FileUtil.h"

#include "editor/model/tests/FileTestSupport.h"
#include "editor/testsupport/HexBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

typedef PathString (*PathText)(const PathString&);

// Takes and returns UTF-16 text, so the table can hold plain literals instead of PathString
// objects.
std::u16string run(PathText f, const char16_t* in) { return u16(f(path(in))); }

} // namespace

TEST(FileUtil, PathText) {
    struct Case { PathText f; const char16_t* in; const char16_t* out; const char* note; };
    // fileExtensionOf gives an empty text both for no dot and for a dot at the end. stripExtension
    // tells them apart: it leaves C:\a.b\c alone but takes the dot off C:\x\c.
    const Case kCases[] = {
        {fileNameOf, u"C:\\a\\b.txt", u"b.txt", ""},
        {fileNameOf, u"a.txt", u"a.txt", "no backslash: all name"},
        {fileNameOf, u"C:\\a\\", u"", "a folder path"},
        {directoryOf, u"C:\\a.txt", u"C:", "without the backslash"},
        {directoryOf, u"a.txt", u"", "no folder"},
        {directoryOf, u"C:\\a\\b", u"C:\\a", ""},
        {directoryOf, u"C:/a/b", u"", "only a backslash separates"},
        {fileExtensionOf, u"a.txt", u"txt", ""},
        {fileExtensionOf, u"C:\\a.b\\c", u"", "a dot in a folder name is no extension"},
        {fileExtensionOf, u"C:\\x\\b.tar.gz", u"gz", "the last dot"},
        {fileExtensionOf, u"C:\\x\\c.", u"", "a name ending in a dot"},
        {pathExtension, u"a.txt", u"txt", ""},
        {pathExtension, u"C:\\a.b\\c", u"", ""},
        {pathExtension, u"C:\\x\\b.tar.gz", u"gz", ""},
        {stripExtension, u"C:\\a.b\\c.txt", u"C:\\a.b\\c", ""},
        {stripExtension, u"C:\\a.b\\c", u"C:\\a.b\\c", "no extension: unchanged"},
        {stripExtension, u"C:\\x\\c.", u"C:\\x\\c", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(run(c.f, c.in), c.out) << std::string(c.note);

    typedef PathString (*WithExtension)(const PathString&, const unsigned short*);
    struct ExtCase { WithExtension f; const char16_t* in; const char16_t* ext; const char16_t* out; };
    // changeExtension gets the extension without a dot and adds it, without doubling one already
    // at the end: c. and bak give c.bak. makePathWithExtension accepts bak and .bak alike, and an
    // empty extension drops the dot too.
    const ExtCase kExtCases[] = {
        {changeExtension, u"C:\\a.b\\c", u"bak", u"C:\\a.b\\c.bak"},
        {changeExtension, u"C:\\x\\c.", u"bak", u"C:\\x\\c.bak"},
        {changeExtension, u"C:\\x\\c.txt", u"$$$", u"C:\\x\\c.$$$"},
        {changeExtension, u"c", u"bak", u"c.bak"},
        {makePathWithExtension, u"C:\\x\\c.txt", u".bak", u"C:\\x\\c.bak"},
        {makePathWithExtension, u"C:\\x\\c.txt", u"bak", u"C:\\x\\c.bak"},
        {makePathWithExtension, u"C:\\a.b\\c", u"bak", u"C:\\a.b\\c.bak"},
        {makePathWithExtension, u"C:\\x\\c.txt", u"", u"C:\\x\\c"},
    };
    for (const ExtCase& c : kExtCases)
        EXPECT_EQ(u16(c.f(path(c.in), wide(c.ext).cStr())), c.out);
}

TEST(FileUtil, TempFolderAndFullPaths) {
    PathString temp;
    ASSERT_TRUE(getTempFolder(&temp));
    ASSERT_GT(temp.length(), 0u);
    EXPECT_NE(temp.data()[temp.length() - 1], '\\') << "no trailing backslash";
    EXPECT_TRUE(FileSystem::status(temp).directory);

    PathString full;
    // x is never created, so this resolves by text: x and the .. after it cancel out and y.txt
    // remains.
    ASSERT_TRUE(getFullPath(child(temp, u"x\\..\\y.txt"), &full));
    EXPECT_EQ(u16(full), u16(child(temp, u"y.txt"))) << "dots resolved, no need to exist";
    PathString longName;
    EXPECT_TRUE(getLongPathName(temp, &longName));
    EXPECT_FALSE(getLongPathName(child(temp, u"surely-missing-9f3a"), &longName));
    // longName still held the result of the successful call, so a failed call must empty it.
    EXPECT_EQ(longName.length(), 0u);
}

typedef TempFolderTest FileUtilFolders;

TEST_F(FileUtilFolders, CreateAndRemoveTrees) {
    // Everything before the last backslash becomes a folder, which suits a file path about to be
    // written. createFolder below makes the last part as well.
    ASSERT_TRUE(createDirectoryTree(at(u"a\\b\\c.txt")));
    EXPECT_TRUE(FileSystem::status(at(u"a")).directory);
    EXPECT_TRUE(FileSystem::status(at(u"a\\b")).directory);
    EXPECT_FALSE(FileSystem::status(at(u"a\\b\\c.txt")).exists) << "the last part is not made";
    ASSERT_TRUE(createFolder(at(u"x\\y")));
    EXPECT_TRUE(FileSystem::status(at(u"x\\y")).directory);
    EXPECT_TRUE(createFolder(at(u"x\\y"))) << "already there";

    ASSERT_TRUE(writeFile(at(u"a\\.x"), "hidden"));
    ASSERT_TRUE(writeFile(at(u"a\\b\\f.txt"), "f"));
    ASSERT_TRUE(writeFile(at(u"a\\b\\\u8868.txt"), "kanji"));
    ASSERT_TRUE(createFolder(at(u"a\\.git")));
    EXPECT_TRUE(removeDirectoryTree(at(u"a"))) << "dot names go too, only . and .. are skipped";
    EXPECT_FALSE(FileSystem::status(at(u"a")).exists);
    EXPECT_FALSE(removeDirectoryTree(at(u"missing")));
}

TEST_F(FileUtilFolders, TempNamesCountUpAndAreTaken) {
    PathString name;
    // The name is returned with an empty file already created under it, which is why the next call
    // has to move on to another number.
    ASSERT_TRUE(makeTempFileNameIn(folder, &name));
    EXPECT_EQ(u16(name), u16(at(u"TEMP0000.tmp")));
    EXPECT_TRUE(fileExists(name)) << "created, so no one else takes it";
    EXPECT_EQ(readFile(name), "");
    ASSERT_TRUE(createFolder(at(u"TEMP0001.tmp")));
    ASSERT_TRUE(makeTempFileNameIn(folder, &name));
    EXPECT_EQ(u16(name), u16(at(u"TEMP0002.tmp"))) << "a folder of that name is skipped";
    // Counting starts again at 0000, because TEMP0000.tmp and TEMP0000.dyx are different names.
    ASSERT_TRUE(makeTempFileNameIn(folder, &name, wide(u"dyx").cStr()));
    EXPECT_EQ(u16(name), u16(at(u"TEMP0000.dyx")));

    // All numbers of TEMP taken: the last letter moves on.
    for (unsigned n = 3; n < 1000; ++n) {
        // The digits start at index 4, and that first one stays 0. For n = 347 the next three
        // become 3, 4 and 7, giving TEMP0347.tmp. Numbers 0 to 2 are already taken above.
        char16_t file[16] = u"TEMP0000.tmp";
        file[5] = static_cast<char16_t>(u'0' + n / 100);
        file[6] = static_cast<char16_t>(u'0' + n / 10 % 10);
        file[7] = static_cast<char16_t>(u'0' + n % 10);
        ASSERT_EQ(FileSystem::createNew(at(file)), FileSystem::NewFile::Created);
    }
    // After TEMP0999 the P becomes Q and the number goes back to 0000.
    ASSERT_TRUE(makeTempFileNameIn(folder, &name));
    EXPECT_EQ(u16(name), u16(at(u"TEMQ0000.tmp")));
    ASSERT_TRUE(makeTempFileNameIn(folder, &name));
    EXPECT_EQ(u16(name), u16(at(u"TEMQ0001.tmp")));

    EXPECT_FALSE(makeTempFileNameIn(at(u"missing"), &name)) << "stops when creation fails for another reason";

    // No folder is passed here, so the test deletes this file itself and does not count on the
    // fixture.
    ASSERT_TRUE(createTempFile(&name));
    EXPECT_TRUE(fileExists(name));
    EXPECT_EQ(u16(fileExtensionOf(name)), u"tmp");
    EXPECT_TRUE(deleteFile(name));
}

TEST_F(FileUtilFolders, FilesExistWriteCopyAndMove) {
    PathString file = at(u"f.txt");
    ASSERT_TRUE(writeFile(file, "abc"));
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(fileExists(folder)) << "a folder is not a file";
    EXPECT_FALSE(fileExists(at(u"missing")));

    EXPECT_TRUE(isWritableFile(file));
    EXPECT_EQ(readFile(file), "abc") << "the probe leaves the file alone";
    EXPECT_TRUE(isWritableFile(at(u"new.txt")));
    EXPECT_FALSE(FileSystem::status(at(u"new.txt")).exists) << "the probe removes what it made";
    EXPECT_FALSE(isWritableFile(folder));
    EXPECT_FALSE(isWritableFile(at(u"missing\\x.txt")));
    ASSERT_TRUE(setReadOnly(file, true));
    EXPECT_FALSE(isWritableFile(file));
    // Windows refuses to delete a read-only file, so the mark must go before the folder is cleaned
    // up.
    ASSERT_TRUE(setReadOnly(file, false));

    // Copies of several blocks, of one and of none.
    std::string big;
    // Multiples of 7 run through all 256 byte values, zero included, before they repeat. A copy
    // that stopped at a zero byte or lost a block would differ.
    for (unsigned i = 0; i < 5000; ++i)
        big += static_cast<char>(i * 7);
    ASSERT_TRUE(writeFile(at(u"big.bin"), big));
    ASSERT_TRUE(copyFile(at(u"big.bin"), at(u"copy.bin")));
    EXPECT_EQ(readFile(at(u"copy.bin")), big);
    ASSERT_TRUE(writeFile(at(u"empty"), ""));
    ASSERT_TRUE(copyFile(at(u"empty"), at(u"empty2")));
    EXPECT_TRUE(fileExists(at(u"empty2")));
    EXPECT_EQ(readFile(at(u"empty2")), "");
    EXPECT_FALSE(copyFile(at(u"missing"), at(u"never")));
    EXPECT_FALSE(fileExists(at(u"never"))) << "no target without a source";
    // A folder opens natively but cannot be read: a read error fails the copy.
    ASSERT_TRUE(createFolder(at(u"sub")));
    EXPECT_FALSE(copyFile(at(u"sub"), at(u"sub.copy")));
    EXPECT_FALSE(moveFileByCopy(at(u"sub"), at(u"sub.moved")));
    EXPECT_TRUE(FileSystem::status(at(u"sub")).directory) << "kept when the copy fails";

    // Moves.
    EXPECT_FALSE(moveFile(at(u"copy.bin"), at(u"big.bin"))) << "never replaces";
    // Succeeds only because the refused move before it left copy.bin in place.
    EXPECT_TRUE(moveFile(at(u"copy.bin"), at(u"moved.bin")));
    EXPECT_FALSE(fileExists(at(u"copy.bin")));
    EXPECT_FALSE(moveFileByCopy(at(u"moved.bin"), at(u"missing\\x.bin")));
    EXPECT_EQ(readFile(at(u"moved.bin")), big) << "the source stays when the copy fails";
    // moveFileByCopy deletes the source only once the copy has succeeded, as the failed move above
    // shows.
    EXPECT_TRUE(moveFileByCopy(at(u"moved.bin"), at(u"\u8868.bin")));
    EXPECT_FALSE(fileExists(at(u"moved.bin")));
    EXPECT_EQ(readFile(at(u"\u8868.bin")), big);
    EXPECT_TRUE(deleteFile(at(u"\u8868.bin")));
    EXPECT_FALSE(deleteFile(at(u"\u8868.bin")));
    EXPECT_FALSE(deleteFile(folder)) << "no folder";
}

// Rotation works from the oldest file to the newest: .$$$ is deleted, .bak becomes .$$$, then the
// document becomes .bak. Each step frees the name the next one needs. On failure errorPath names
// the file whose step failed, and errorText holds a Shift-JIS message, compared as hex.
TEST_F(FileUtilFolders, BackupRotation) {
    PathString doc = at(u"doc.vrf3");
    PathString bak = at(u"doc.bak");
    PathString dollars = at(u"doc.$$$");
    PathString errorPath;
    KBL::TString<char> errorText;

    EXPECT_TRUE(rotateBackupFiles(doc, &errorPath, &errorText)) << "nothing there: nothing to do";
    EXPECT_FALSE(fileExists(bak));
    EXPECT_FALSE(fileExists(dollars));

    ASSERT_TRUE(writeFile(doc, "current"));
    ASSERT_TRUE(writeFile(bak, "previous"));
    ASSERT_TRUE(writeFile(dollars, "oldest"));
    // The three contents show the shift: current ends in .bak, previous in .$$$, and oldest is
    // gone. The document's own name is free for a new save.
    ASSERT_TRUE(rotateBackupFiles(doc, &errorPath, &errorText));
    EXPECT_FALSE(fileExists(doc));
    EXPECT_EQ(readFile(bak), "current");
    EXPECT_EQ(readFile(dollars), "previous");
    // Takes the document's path, not the backup's, and works out the .$$$ name itself.
    ASSERT_TRUE(deleteOldBackup(doc, &errorPath, &errorText));
    EXPECT_FALSE(fileExists(dollars));
    EXPECT_TRUE(deleteOldBackup(doc, &errorPath, &errorText)) << "none to delete";

    struct Failure { const char16_t* failingPath; const char* hex; };
    // Step 1: the file cannot be written.
    ASSERT_TRUE(writeFile(doc, "current"));
    ASSERT_TRUE(setReadOnly(doc, true));
    EXPECT_FALSE(rotateBackupFiles(doc, &errorPath, &errorText));
    EXPECT_EQ(u16(errorPath), u16(doc));
    EXPECT_EQ(hexBytes(errorText), "8F 91 82 AB 8D 9E 82 DD 82 C9 8E B8 94 73 82 B5 82 DC 82 B5 82 BD");
    ASSERT_TRUE(setReadOnly(doc, false));

    // Step 2: the .$$$ file cannot be deleted.
    if (readOnlyBlocksDeletion()) {
        ASSERT_TRUE(writeFile(dollars, "oldest"));
        ASSERT_TRUE(setReadOnly(dollars, true));
        EXPECT_FALSE(rotateBackupFiles(doc, &errorPath, &errorText));
        EXPECT_EQ(u16(errorPath), u16(dollars));
        EXPECT_EQ(hexBytes(errorText), "83 74 83 40 83 43 83 8B 82 F0 8D ED 8F 9C 82 B7 82 E9 8D DB 82 C9 83 47 83 89 81 "
                                    "5B 82 AA 94 AD 90 B6 82 B5 82 DC 82 B5 82 BD");
        // Emptied so that the text checked next must come from deleteOldBackup and not from the
        // rotation before it.
        errorText.clear();
        EXPECT_FALSE(deleteOldBackup(doc, &errorPath, &errorText));
        // Eleven characters are four hex pairs with three spaces, enough to see that a message was
        // set.
        EXPECT_EQ(hexBytes(errorText).substr(0, 11), "83 74 83 40");
        ASSERT_TRUE(setReadOnly(dollars, false));
        ASSERT_TRUE(deleteFile(dollars));
    }

    // Step 3: the .bak file cannot become .$$$ (a folder holds that name).
    ASSERT_TRUE(writeFile(bak, "previous"));
    // A folder does not count as an old backup file, so the deletion step passes over it and the
    // failure comes at the rename.
    ASSERT_TRUE(createFolder(dollars));
    EXPECT_FALSE(rotateBackupFiles(doc, &errorPath, &errorText));
    EXPECT_EQ(u16(errorPath), u16(bak));
    EXPECT_EQ(hexBytes(errorText), "83 74 83 40 83 43 83 8B 82 F0 8A 67 92 A3 8E 71 2E 24 24 24 82 CC 83 74 83 40 83 43 83 "
                                "8B 96 BC 82 C9 95 CF 8D 58 82 B7 82 E9 8D DB 82 C9 83 47 83 89 81 5B 82 AA 94 AD 90 "
                                "B6 82 B5 82 DC 82 B5 82 BD");
    // Nothing has moved: the document's own rename comes last, so a failure at .bak leaves both
    // files with their contents.
    EXPECT_EQ(readFile(doc), "current");
    EXPECT_EQ(readFile(bak), "previous");
    ASSERT_TRUE(removeDirectoryTree(dollars));

    // Step 4: the file cannot become .bak (a folder holds that name).
    ASSERT_TRUE(deleteFile(bak));
    // With .bak now a folder, there is no backup file to rename, and the rotation gets as far as
    // the document itself.
    ASSERT_TRUE(createFolder(bak));
    EXPECT_FALSE(rotateBackupFiles(doc, &errorPath, &errorText));
    EXPECT_EQ(u16(errorPath), u16(doc));
    EXPECT_EQ(hexBytes(errorText), "83 74 83 40 83 43 83 8B 82 F0 8A 67 92 A3 8E 71 2E 62 61 6B 82 CC 83 74 83 40 83 43 83 "
                                "8B 96 BC 82 C9 95 CF 8D 58 82 B7 82 E9 8D DB 82 C9 83 47 83 89 81 5B 82 AA 94 AD 90 "
                                "B6 82 B5 82 DC 82 B5 82 BD");
    // Even when the last step fails, the document keeps its name and content.
    EXPECT_EQ(readFile(doc), "current");
}
