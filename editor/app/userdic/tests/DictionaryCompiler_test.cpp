/*
 * Checks how the dictionary compiler is started and how its outcome reaches the user. Most tests
 * put a small source into the fixture's folder, run the compiler, and compare the outcome with the
 * messages that a scripted prompt recorded instead of showing. The folder settings are shared
 * state, which some tests change to force a failure.
 */
#include "editor/app/userdic/DictionaryCompiler.h"

#include "editor/app/userdic/UserDicTexts.h"
#include "editor/prompt/Prompt.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include "ManagerTestSupport.h"

using namespace userdic;

namespace {

class DictionaryCompilerTest : public DictionaryFolderTest {};

} // namespace

// The folder's blank shows why the quotes matter: unquoted, the path would reach the program as
// two arguments.
TEST(DictionaryCompilerCommandLine, QuotesTheDictionaryBase) {
    const unsigned short folder[] = {'C', ':', '\\', 'a', ' ', 'b', 0};
    EXPECT_EQ(compilerCommandLine(PathString(folder)), u"vrnudic.exe \"C:\\a b\\user\"");
}

TEST_F(DictionaryCompilerTest, CompilesTheSourceOfTheFolder) {
    // The folder's name has a blank in it, as the quoting must carry.
    write("user.org", "\x8e\x52\x93\x63 ~\xd4\xcf\xc0\xde #\r\n");
    ScriptedPrompt prompt;
    CompileResult r = runDictionaryCompiler();
    EXPECT_EQ(r.outcome, CompileOutcome::Compiled);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(read("user.dic").size(), 69u + 16384u);
    EXPECT_TRUE(reportCompileResult(r, 0));
    // A successful compile is silent: reporting it returns true and shows no message.
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(DictionaryCompilerTest, AFailedCompileIsReportedAsAFailure) {
    // A folder where user.dic should be: the compiler cannot write it and
    // ends with its failure code, which reaches the caller.
    write("user.org", "\x8e\x52\x93\x63 ~\xd4\xcf\xc0\xde #\r\n");
    // The source itself is valid here, so the failure comes from the output alone.
    ASSERT_TRUE(FileSystem::createDirectory(file("user.dic")));
    ScriptedPrompt prompt;
    CompileResult r = runDictionaryCompiler();
    EXPECT_EQ(r.outcome, CompileOutcome::Failed);
    EXPECT_NE(r.exitCode, 0u);
    // 77 is an arbitrary owner; finding it in the recorded message proves that it was passed on.
    EXPECT_FALSE(reportCompileResult(r, 77));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, promptTextFromSjis(kFileErrorHead) + u16Of(file("user.dic")) +
                                        promptTextFromSjis(kNotMadeTail));
    EXPECT_EQ(prompt.shown[0].caption, promptTextFromSjis(kErrorCaption));
    EXPECT_EQ(prompt.shown[0].style, unsigned(kPromptIconError | kPromptTopmost));
    EXPECT_EQ(prompt.shown[0].owner, 77u);

    // A source that is not there fails too.
    FileSystem::removeDirectory(file("user.dic"));
    // With the blocking folder already gone, the missing source is the only thing left to make the
    // run fail.
    FileSystem::deleteFile(file("user.org"));
    EXPECT_EQ(runDictionaryCompiler().outcome, CompileOutcome::Failed);
}

TEST_F(DictionaryCompilerTest, ACompilerThatCannotStart) {
    userDicFolders().programFolder.assign(temp.folder); // no vrnudic.exe here
    ScriptedPrompt prompt;
    CompileResult r = runDictionaryCompiler();
    EXPECT_EQ(r.outcome, CompileOutcome::CannotStart);
    EXPECT_FALSE(r.errorText.empty());
    EXPECT_FALSE(reportCompileResult(r, 0));
    ASSERT_EQ(prompt.shown.size(), 1u);
    // The start error is shown exactly as the result carries it, with the reason for the message
    // in the caption.
    EXPECT_EQ(prompt.shown[0].text, r.errorText);
    EXPECT_EQ(prompt.shown[0].caption, promptTextFromSjis(kCannotStartCaption));
    EXPECT_EQ(prompt.shown[0].style, unsigned(kPromptIconInformation));
}

TEST_F(DictionaryCompilerTest, NothingRunsWithoutAFolder) {
    write("user.org", "\x8e\x52 ~\xd4 #\r\n");
    // A copy of the setting, put back before the second half so that there only the program folder
    // is empty. Each missing folder is thus tested by itself.
    PathString dictionary = userDicFolders().dictionaryFolder;
    userDicFolders().dictionaryFolder.assign(PathString());
    EXPECT_EQ(runDictionaryCompiler().outcome, CompileOutcome::NoFolder);
    userDicFolders().dictionaryFolder.assign(dictionary);
    userDicFolders().programFolder.assign(PathString());
    EXPECT_EQ(runDictionaryCompiler().outcome, CompileOutcome::NoFolder);
    // A source was present all along, so a run in either half could have left a user.dic behind.
    EXPECT_FALSE(exists("user.dic"));
}
