/*
 * Tests the image remover from its text parsing up to whole runs. The parsing tests need no files;
 * the others make real folders in a temporary root that TempRoot puts in place of the user's, and
 * call the system's ImageFolderFs. Message boxes are caught by ScriptedPrompt, so their number,
 * order, captions and styles can be checked along with what is left on the disk.
 */
#include "tools/update/steps/ImageRemover.h"

#include "ImageRemoverTestSupport.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

const char16_t kSuccess[] = u"VOREL for Windows Version 6は正しく最新版に更新されました。\nVORELを起動してください。";
const char16_t kFailure[] = u"インストールイメージの削除に失敗しました。";

TEST(ImageRemover, ArgumentTextFollowsTheProgramName) {
    EXPECT_EQ("\"C:\\T\\TEMP0000.dir\"", argumentTextOf("\"C:\\Program Files\\V\\bin\\imgremove.exe\" \"C:\\T\\TEMP0000.dir\""));
    // All blanks after the name are skipped, here two. The rest, quotation marks included, stays
    // untouched for readFolderArgument.
    EXPECT_EQ("\"x\" y", argumentTextOf("imgremove.exe  \"x\" y"));
    EXPECT_EQ("", argumentTextOf("imgremove.exe"));
}

// A backslash before the closing mark does not escape it but stays in the folder. An empty pair of
// marks is read successfully as an empty folder, while a blank before the first mark is an error,
// so the caller must have stripped the blanks.
TEST(ImageRemover, FolderArgumentIsTheQuotedStart) {
    struct {
        const char* text;
        bool ok;
        const char* folder;
    } const cases[] = {
        {"\"C:\\T\\TEMP0000.dir\"", true, "C:\\T\\TEMP0000.dir"},
        {"\"C:\\T\\TEMP0000.dir\\\" ignored", true, "C:\\T\\TEMP0000.dir\\"},
        {"\"\"", true, ""},
        {"C:\\T\\TEMP0000.dir", false, ""},
        {" \"C:\\T\"", false, ""},
        {"\"C:\\T", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string folder;
        EXPECT_EQ(c.ok, readFolderArgument(c.text, &folder)) << c.text;
        // The folder is compared only on success; what it holds after a failure is left open.
        if (c.ok) {
            EXPECT_EQ(c.folder, folder);
        }
    }
}

class ImageRemoverRun : public TempRoot {};

TEST_F(ImageRemoverRun, OnlyImageFoldersOfTheTemporaryFolder) {
    ImageFolderFs& fs = systemImageFolderFs();
    std::string image = rootText + "\\TEMP0000.dir";
    makeFolder(image);
    makeFolder(rootText + "\\TEMP0001.tmp");
    // The name has the right form, but its parent is the image and not the temporary folder.
    makeFolder(image + "\\TEMP0002.dir");
    makeFile(rootText + "\\TEMP0003.dir");
    EXPECT_TRUE(isImageFolder(image, fs));
    EXPECT_TRUE(isImageFolder(image + "\\", fs));                         // a trailing backslash
    // The folder sub was never made: the ".." is resolved in the text, without asking the disk.
    EXPECT_TRUE(isImageFolder(image + "\\sub\\..", fs));                  // resolved by its text
    EXPECT_FALSE(isImageFolder(rootText + "\\TEMP0001.tmp", fs));         // not the form
    EXPECT_FALSE(isImageFolder(image + "\\TEMP0002.dir", fs));            // not right in the temporary folder
    EXPECT_FALSE(isImageFolder(rootText + "\\TEMP0003.dir", fs));         // a file
    EXPECT_FALSE(isImageFolder(rootText + "\\TEMP0004.dir", fs));         // nothing
    EXPECT_FALSE(isImageFolder(rootText, fs));                            // the temporary folder itself
    // Two steps up from the image lead to the parent of the temporary folder.
    EXPECT_FALSE(isImageFolder(image + "\\..\\..", fs));
}

TEST_F(ImageRemoverRun, DeletesNestedFoldersWithOneFinalMessage) {
    std::string image = rootText + "\\TEMP0000.dir";
    makeFolder(image);
    makeFolder(image + "\\a");
    makeFolder(image + "\\a\\b");
    makeFile(image + "\\setupstep.exe");
    makeFile(image + "\\a\\b\\deep.bin");
    ScriptedPrompt prompt;
    EXPECT_EQ(0, runImageRemover("\"" + image + "\"", systemImageFolderFs(), 0));
    EXPECT_FALSE(exists(image));
    // Success shows one box in all, so deleting the nested entries must stay silent.
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_EQ(kSuccess, prompt.shown[0].text);
    EXPECT_EQ(u"アップデータ", prompt.shown[0].caption);
    EXPECT_EQ(unsigned(kPromptIconInformation), prompt.shown[0].style);
    EXPECT_EQ(0u, prompt.shown[0].owner);
}

// A file that cannot be deleted also keeps its parent from being removed, so three boxes follow:
// the file, the image folder, and the final failure text. The sibling folder sub still goes
// without a message. The result is 0 all the same, because -1 is kept for argument errors.
TEST_F(ImageRemoverRun, ReadOnlyFileIsReportedAndTheRestGoes) {
    std::string image = rootText + "\\TEMP0000.dir";
    makeFolder(image);
    makeFolder(image + "\\sub");
    makeFile(image + "\\sub\\plain.txt");
    makeFile(image + "\\locked.txt");
    ASSERT_TRUE(FileSystem::setReadOnly(wide(image + "\\locked.txt"), true));
    ScriptedPrompt prompt;
    // The argument ends in a backslash before the closing mark, yet the folder is reported without
    // it: the second box's text has the length of image.
    EXPECT_EQ(0, runImageRemover("\"" + image + "\\\"", systemImageFolderFs(), 0));
    ASSERT_EQ(3u, prompt.shown.size());
    // The path is narrow and the box's text is UTF-16, so lengths are compared; for ASCII paths
    // they agree.
    EXPECT_EQ(TempRoot::wide(image + "\\locked.txt").length(), prompt.shown[0].text.size());
    EXPECT_EQ(std::u16string(u"アップデータ:ファイル削除の失敗"), prompt.shown[0].caption);
    EXPECT_EQ(std::u16string(u"アップデータ:ディレクトリ削除の失敗"), prompt.shown[1].caption);
    EXPECT_EQ(image.size(), prompt.shown[1].text.size());
    EXPECT_EQ(unsigned(kPromptIconInformation), prompt.shown[1].style);
    EXPECT_EQ(kFailure, prompt.shown[2].text);
    EXPECT_FALSE(exists(image + "\\sub"));
    EXPECT_TRUE(exists(image + "\\locked.txt"));
    // Undone so that TearDown does not meet a read-only file when it removes the root.
    FileSystem::setReadOnly(wide(image + "\\locked.txt"), false);
}

TEST_F(ImageRemoverRun, ArgumentErrorsDeleteNothing) {
    std::string image = rootText + "\\TEMP0000.dir";
    makeFolder(image);
    const std::string bad[] = {
        image,                                       // without quotes
        "\"" + image,                                // no closing quote
        "\"" + rootText + "\"",                      // the temporary folder itself
        "\"" + image + "\\..\\..\"",                 // above it
        "\"" + rootText + "\\TEMP0000.tmp\"",        // not an image folder's name
    };
    // The first two fail as text, the other three as folders. All end alike: -1 and one box whose
    // text is as long as the argument.
    for (const std::string& arg : bad) {
        ScriptedPrompt prompt;
        EXPECT_EQ(-1, runImageRemover(arg, systemImageFolderFs(), 0)) << arg;
        ASSERT_EQ(1u, prompt.shown.size());
        EXPECT_EQ(arg.size(), prompt.shown[0].text.size());
        EXPECT_EQ(u"引数エラーです", prompt.shown[0].caption);
        EXPECT_EQ(unsigned(kPromptIconError | kPromptTopmost), prompt.shown[0].style);
    }
    // The first, second and fourth arguments name or pass through this folder, so it must still be
    // there.
    EXPECT_TRUE(exists(image));
}

} // namespace
