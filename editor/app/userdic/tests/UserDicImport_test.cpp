/*
 * Runs importUserDictionary on real files and follows its steps: user.org is kept as user.$$$, the
 * chosen file replaces user.org, the compiler makes user.dic, and the callback loads the engine
 * again. The failing cases block one step, by a missing file, an empty folder setting or a
 * directory standing where a file has to go. What is left on disk, the number of reloads and the
 * last prompt then show how far the import came.
 */
#include "editor/app/userdic/UserDicImport.h"

#include "editor/app/userdic/UserDicTexts.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include "ManagerTestSupport.h"

using namespace userdic;

namespace {

const std::string kOld = "\x90\xec ~\xb6\xdc #\r\n";            // 川 ~ｶﾜ #
const std::string kNew = "\x8e\x52\x93\x63 ~\xd4\xcf\xc0\xde #\r\n"; // 山田 ~ﾔﾏﾀﾞ #

class UserDicImportTest : public DictionaryFolderTest {
protected:
    // The base has to run first: write() needs the temporary folder it makes.
    void SetUp() override {
        DictionaryFolderTest::SetUp();
        write("chosen.org", kNew);
    }
    // The owner 5 is a mark that expectShown looks for in the prompts; the callback only counts
    // its calls.
    ImportOutcome import(const char* chosen) {
        return importUserDictionary(file(chosen), 5, [this] { ++reloads; });
    }
    static void expectShown(const PromptRequest& r, const char* text) {
        EXPECT_EQ(r.text, promptTextFromSjis(text));
        EXPECT_EQ(r.owner, 5u);
    }
    int reloads = 0;
};

} // namespace

TEST_F(UserDicImportTest, TheChosenSourceIsKeptCompiledAndLoaded) {
    write("user.org", kOld);
    ScriptedPrompt prompt;
    EXPECT_EQ(import("chosen.org"), ImportOutcome::Imported);
    EXPECT_EQ(read("user.org"), kNew);
    EXPECT_EQ(read("user.$$$"), kOld);
    EXPECT_EQ(read("user.dic").size(), 69u + 16384u);
    EXPECT_EQ(reloads, 1);
    ASSERT_EQ(prompt.shown.size(), 1u);
    expectShown(prompt.shown[0], kImported);
    EXPECT_EQ(prompt.shown[0].caption, promptTextFromSjis(kImportCaption));
}

TEST_F(UserDicImportTest, AFailedCompileIsNoImport) {
    // The engine is loaded again all the same, and the user hears of the
    // failure instead of a success.
    ASSERT_TRUE(FileSystem::createDirectory(file("user.dic")));
    ScriptedPrompt prompt;
    EXPECT_EQ(import("chosen.org"), ImportOutcome::CompileFailed);
    // The new source stays in place after the failed compile; it is not rolled back.
    EXPECT_EQ(read("user.org"), kNew);
    EXPECT_EQ(reloads, 1);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, promptTextFromSjis(kFileErrorHead) + u16Of(file("user.dic")) +
                                        promptTextFromSjis(kNotMadeTail));
    EXPECT_FALSE(exists("user.$$$")) << "no old source, no backup";
}

TEST_F(UserDicImportTest, FailuresBeforeTheCompile) {
    write("user.org", kOld);
    ScriptedPrompt prompt;
    // A chosen file that is not there: user.org stays as it was.
    EXPECT_EQ(import("missing.org"), ImportOutcome::CopyFailed);
    expectShown(prompt.shown.back(), kCopyFailed);
    EXPECT_EQ(read("user.org"), kOld);
    // The backup is made before the copy, so it exists although the copy failed; user.dic is
    // absent because the compile was not reached.
    EXPECT_EQ(names(), (std::vector<std::string>{"chosen.org", "user.$$$", "user.org"}));

    // The old source cannot be kept: asked, Cancel stops, OK goes on.
    FileSystem::deleteFile(file("user.$$$"));
    // A directory under the backup's name makes the backup step fail, and it stays there for both
    // calls below.
    ASSERT_TRUE(FileSystem::createDirectory(file("user.$$$")));
    prompt.answer(kPromptCancel);
    EXPECT_EQ(import("chosen.org"), ImportOutcome::Cancelled);
    expectShown(prompt.shown.back(), kBackupQuestion);
    EXPECT_EQ(prompt.shown.back().style, unsigned(kPromptButtonsOkCancel | kPromptIconError));
    EXPECT_EQ(read("user.org"), kOld);
    prompt.answer(kPromptOk);
    EXPECT_EQ(import("chosen.org"), ImportOutcome::Imported);
    EXPECT_EQ(read("user.org"), kNew);
    // One reload after three calls: the failed copy and the cancelled import ended before that
    // step.
    EXPECT_EQ(reloads, 1);

    // No dictionary folder: nothing is done.
    userDicFolders().dictionaryFolder.assign(PathString());
    EXPECT_EQ(import("chosen.org"), ImportOutcome::NoFolder);
    expectShown(prompt.shown.back(), kNoFolder);
    EXPECT_EQ(reloads, 1);
}
