#include "editor/app/userdic/UserDicManager.h"

#include "editor/app/userdic/PartOfSpeech.h"
#include "editor/app/userdic/UserDicTexts.h"
#include "editor/testsupport/HexBytes.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include "ManagerTestSupport.h"

using namespace userdic;

namespace {

const std::uintptr_t kDialog = 11, kSubDialog = 22;

// Shift-JIS pieces.
const std::string kYamada = "\x8e\x52\x93\x63";            // 山田
const std::string kKawa = "\x90\xec";                      // 川
const std::string kYamadaKana = "\x82\xe2\x82\xdc\x82\xbe"; // やまだ
const std::string kKawaKana = "\x82\xa9\x82\xed";          // かわ

class UserDicManagerTest : public DictionaryFolderTest {
protected:
    UserDicFields fields(const std::string& word, const std::string& reading, int partOfSpeech) {
        UserDicFields f;
        f.word = word;
        f.reading = reading;
        f.partOfSpeech = partOfSpeech;
        return f;
    }
    // The message shown last, its text and caption in Shift-JIS terms.
    static void expectShown(const PromptRequest& r, const char* text, const char* caption, std::uintptr_t owner) {
        EXPECT_EQ(r.text, promptTextFromSjis(text));
        EXPECT_EQ(r.caption, promptTextFromSjis(caption));
        EXPECT_EQ(r.owner, owner);
    }
    std::string lineOf(const char* word, const char* reading, int partOfSpeech) {
        UserDicRecord r;
        r.word = word;
        r.reading = reading;
        r.partOfSpeech = partOfSpeech;
        return formatListLine(r);
    }

    RecordingListView view;
};

} // namespace

TEST_F(UserDicManagerTest, OpensTheSourceInListOrder) {
    write("user.org", kKawa + " ~\xb6\xdc #\r\n" + kYamada + " ~\xd4\xcf\xc0\xde #\r\n");
    UserDicManager m(view);
    ASSERT_TRUE(m.open(kDialog));
    // 川 (90 EC) stands before 山 (8E 52): the greater code first.
    EXPECT_EQ(view.lines, (std::vector<std::string>{lineOf("\x90\xec", "~\xb6\xdc", 1),
                                                      lineOf("\x8e\x52\x93\x63", "~\xd4\xcf\xc0\xde", 1)}));
    EXPECT_EQ(view.selected, 0);
    EXPECT_TRUE(view.enabled);
    EXPECT_FALSE(m.modified());

    // No source yet: an empty list, and nothing to change, search or delete.
    FileSystem::deleteFile(file("user.org"));
    RecordingListView empty;
    UserDicManager none(empty);
    ASSERT_TRUE(none.open(kDialog));
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_FALSE(empty.enabled);
    EXPECT_EQ(none.selected(), -1);
}

TEST_F(UserDicManagerTest, DoesNotOpenWithoutAFolder) {
    userDicFolders().dictionaryFolder.assign(PathString());
    ScriptedPrompt prompt;
    UserDicManager m(view);
    EXPECT_FALSE(m.open(kDialog));
    ASSERT_EQ(prompt.shown.size(), 1u);
    expectShown(prompt.shown[0], kNoFolder, kManagerCaption, kDialog);
}

TEST_F(UserDicManagerTest, TypedEntriesAreCheckedBeforeTheyAreStored) {
    UserDicManager m(view);
    ASSERT_TRUE(m.open(kDialog));
    std::string tooLong;
    for (int i = 0; i < 16; ++i)
        tooLong += "\x82\xaa"; // が: 16 of them are 32 bytes in half width, 33 with the mark
    struct Case {
        std::string word, reading;
        const char* message; // null: stored
        const char* note;
    } cases[] = {
        {"abc", kYamadaKana, kReenterWord, "a word of half-width letters is empty"},
        {"\x81\x40 \t", kYamadaKana, kReenterWord, "only blanks"},
        {kYamada, "", kReenterReading, "no reading"},
        {kYamada, "\x81\x40", kReenterReading, "a reading of a word mark only"},
        {kYamada, "\x82\xe2\x8e\x52", kReenterReading, "a kanji in the reading"},
        {kYamada, tooLong, kReenterReading, "a reading longer than its field"},
        {kYamada, tooLong.substr(2), nullptr, "15 voiced kana fit"},
    };
    for (const Case& c : cases) {
        ScriptedPrompt prompt;
        SubDialogNext next = m.store(fields(c.word, c.reading, 1), true, kSubDialog);
        if (c.message) {
            EXPECT_EQ(next, SubDialogNext::StayOpen) << c.note;
            ASSERT_EQ(prompt.shown.size(), 1u) << c.note;
            expectShown(prompt.shown[0], c.message, kAddCaption, kSubDialog);
            EXPECT_EQ(m.records().count(), 0u) << c.note;
        } else {
            EXPECT_EQ(next, SubDialogNext::Close) << c.note;
            EXPECT_TRUE(prompt.shown.empty()) << c.note;
            EXPECT_EQ(m.records().count(), 1u) << c.note;
            EXPECT_EQ(m.records().atPosition(0).reading.size(), 31u) << c.note;
        }
    }
}

TEST_F(UserDicManagerTest, AddChangeAndDelete) {
    UserDicManager m(view);
    ASSERT_TRUE(m.open(kDialog));
    ScriptedPrompt prompt;
    // 川 かわ, then 山田 やま　だ (with a full-width space), which goes
    // after 川 and is selected.
    EXPECT_EQ(m.store(fields(kKawa, kKawaKana, 2), true, kSubDialog), SubDialogNext::Close);
    EXPECT_EQ(m.store(fields(" " + kYamada + "\t", "\x82\xe2\x82\xdc\x81\x40\x82\xbe", 1), true, kSubDialog),
              SubDialogNext::Close);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(m.modified());
    EXPECT_EQ(view.lines, (std::vector<std::string>{lineOf("\x90\xec", "~\xb6\xdc", 2),
                                                      lineOf("\x8e\x52\x93\x63", "~\xd4\xcf~\xc0\xde", 1)}));
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(m.records().atPosition(1).reading, "~\xd4\xcf~\xc0\xde") << "stored in half width";
    EXPECT_TRUE(view.enabled);

    // The change sub-dialog starts with the record as shown.
    m.select(0);
    UserDicFields f = m.selectedFields();
    EXPECT_EQ(f.word, kKawa);
    EXPECT_EQ(f.reading, kKawaKana);
    EXPECT_EQ(f.partOfSpeech, 2);
    // Changing its reading to かわか keeps it first; its own word and part
    // of speech ask nothing. Changed to 亜 (88 9F), it moves to the end.
    EXPECT_EQ(m.store(fields(kKawa, "\x82\xa9\x82\xed\x82\xa9", 2), false, kSubDialog), SubDialogNext::Close);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(view.lines[0], lineOf("\x90\xec", "~\xb6\xdc\xb6", 2));
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(m.store(fields("\x88\x9f", kKawaKana, 2), false, kSubDialog), SubDialogNext::Close);
    EXPECT_EQ(view.lines, (std::vector<std::string>{lineOf("\x8e\x52\x93\x63", "~\xd4\xcf~\xc0\xde", 1),
                                                      lineOf("\x88\x9f", "~\xb6\xdc", 2)}));
    EXPECT_EQ(view.selected, 1);

    // Another 山田 of the same part of speech: asked; Yes goes back to the
    // fields, No closes; neither stores.
    prompt.answer(kPromptYes);
    prompt.answer(kPromptNo);
    EXPECT_EQ(m.store(fields(kYamada, kKawaKana, 1), true, kSubDialog), SubDialogNext::StayOpen);
    EXPECT_EQ(m.store(fields(kYamada, kKawaKana, 1), true, kSubDialog), SubDialogNext::Close);
    ASSERT_EQ(prompt.shown.size(), 2u);
    expectShown(prompt.shown[0], kSameWordQuestion, kAddCaption, kSubDialog);
    EXPECT_EQ(prompt.shown[0].style & kPromptButtonsMask, unsigned(kPromptButtonsYesNo));
    EXPECT_EQ(m.records().count(), 2u);
    // The change of 亜 into 山田 of the same part of speech asks too.
    prompt.answer(kPromptNo);
    EXPECT_EQ(m.store(fields(kYamada, kKawaKana, 1), false, kSubDialog), SubDialogNext::Close);
    expectShown(prompt.shown.back(), kSameWordQuestion, kChangeCaption, kSubDialog);

    // Delete: No keeps it; Yes removes it and selects the line that stands
    // in its place, or the new last one.
    prompt.shown.clear();
    m.select(0);
    EXPECT_EQ(m.selectedLine(), view.lines[0]);
    prompt.answer(kPromptNo);
    EXPECT_FALSE(m.confirmDelete(kSubDialog));
    expectShown(prompt.shown[0], kDeleteQuestion, kDeleteCaption, kSubDialog);
    EXPECT_EQ(view.lines.size(), 2u);
    prompt.answer(kPromptYes);
    EXPECT_TRUE(m.confirmDelete(kSubDialog));
    EXPECT_EQ(view.lines, std::vector<std::string>{lineOf("\x88\x9f", "~\xb6\xdc", 2)});
    EXPECT_EQ(view.selected, 0);
    prompt.answer(kPromptYes);
    EXPECT_TRUE(m.confirmDelete(kSubDialog));
    EXPECT_TRUE(view.lines.empty());
    EXPECT_FALSE(view.enabled);
    EXPECT_EQ(m.selected(), -1);
}

TEST_F(UserDicManagerTest, AddingBeyondTheLimit) {
    std::string many;
    for (int i = 0; i < 65535; ++i)
        many += kYamada + " ~\xd4 #\r\n";
    write("user.org", many);
    UserDicManager m(view);
    ASSERT_TRUE(m.open(kDialog));
    EXPECT_EQ(view.lines.size(), 65535u);
    ScriptedPrompt prompt;
    EXPECT_EQ(m.store(fields(kKawa, kKawaKana, 2), true, kSubDialog), SubDialogNext::Close);
    ASSERT_EQ(prompt.shown.size(), 1u);
    expectShown(prompt.shown[0], kRecordLimit, kAddCaption, kSubDialog);
    EXPECT_EQ(m.records().count(), 65535u);
    EXPECT_FALSE(m.modified());
}

TEST_F(UserDicManagerTest, Search) {
    // Lines: 川 ~ｶﾜ(人姓), 山田 ~ﾔﾏﾀﾞ(人姓), 山田 ~ﾔﾏﾀ(人名), 山 ~ﾔﾏ(名詞)
    write("user.org", kYamada + " ~\xd4\xcf\xc0\xde #\r\n" + kYamada + " ~\xd4\xcf\xc0 !\r\n" +
                          "\x8e\x52 ~\xd4\xcf %\r\n" + kKawa + " ~\xb6\xdc #\r\n");
    UserDicManager m(view);
    ASSERT_TRUE(m.open(kDialog));
    ASSERT_EQ(view.lines.size(), 4u);
    ScriptedPrompt prompt;

    // Nothing to look for.
    EXPECT_EQ(m.search(fields("", "\x81\x40", kAnyPartOfSpeech), kSubDialog), SubDialogNext::StayOpen);
    expectShown(prompt.shown.back(), kEnterWordOrReading, kSearchCaption, kSubDialog);

    // 山 of any part: the first match, then on Yes the next; the last line
    // of the list ends the search without a question.
    prompt.shown.clear();
    prompt.answer(kPromptYes);
    prompt.answer(kPromptYes);
    EXPECT_EQ(m.search(fields("\x8e\x52", "", kAnyPartOfSpeech), kSubDialog), SubDialogNext::Close);
    ASSERT_EQ(prompt.shown.size(), 2u);
    expectShown(prompt.shown[0], kSearchNextQuestion, kSearchCaption, kSubDialog);
    EXPECT_EQ(prompt.shown[0].style & kPromptButtonsMask, unsigned(kPromptButtonsYesNo));
    EXPECT_EQ(view.selected, 3);

    // The reading やまた, typed in hiragana, begins two readings; after the
    // second there are no more, and No to other conditions closes.
    prompt.shown.clear();
    prompt.answer(kPromptYes);
    prompt.answer(kPromptYes);
    prompt.answer(kPromptNo);
    EXPECT_EQ(m.search(fields("", "\x82\xe2\x82\xdc\x82\xbd", kAnyPartOfSpeech), kSubDialog),
              SubDialogNext::Close);
    ASSERT_EQ(prompt.shown.size(), 3u);
    expectShown(prompt.shown[2], kNoMoreEntriesQuestion, kSearchCaption, kSubDialog);
    EXPECT_EQ(view.selected, 2);
    EXPECT_TRUE(prompt.script.empty());

    // やまだ: the first 山田 only; No to the next closes.
    prompt.shown.clear();
    prompt.answer(kPromptNo);
    EXPECT_EQ(m.search(fields("", kYamadaKana, kAnyPartOfSpeech), kSubDialog), SubDialogNext::Close);
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(prompt.shown.size(), 1u);
    // 川 as 人姓 is the first line; 山 as 名詞 the last.
    prompt.shown.clear();
    prompt.answer(kPromptNo);
    EXPECT_EQ(m.search(fields(kKawa, "", 1), kSubDialog), SubDialogNext::Close);
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(m.search(fields("\x8e\x52", "", kNoun), kSubDialog), SubDialogNext::Close);
    EXPECT_EQ(view.selected, 3);
    EXPECT_EQ(prompt.shown.size(), 1u);
    // No match: Yes keeps the sub-dialog for other conditions.
    prompt.answer(kPromptYes);
    EXPECT_EQ(m.search(fields(kKawa, "", 0), kSubDialog), SubDialogNext::StayOpen);
    expectShown(prompt.shown.back(), kNoSuchEntryQuestion, kSearchCaption, kSubDialog);
    EXPECT_EQ(view.selected, 3);
    EXPECT_FALSE(m.modified());
}

TEST_F(UserDicManagerTest, SaveWritesTheSourceAndCompilesIt) {
    write("user.org", kKawa + " ~\xb6\xdc #\r\n");
    UserDicManager m(view);
    ASSERT_TRUE(m.open(kDialog));
    ScriptedPrompt prompt;
    m.store(fields(kYamada, kYamadaKana, 1), true, kSubDialog);
    ASSERT_TRUE(m.save(kDialog));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(m.modified());
    EXPECT_EQ(hexBytes(read("user.org")), hexBytes(kKawa + " ~\xb6\xdc #\r\n" + kYamada + " ~\xd4\xcf\xc0\xde #\r\n"));
    EXPECT_EQ(hexBytes(read("user.$$$")), hexBytes(kKawa + " ~\xb6\xdc #\r\n"));
    EXPECT_EQ(m.lastCompile().outcome, CompileOutcome::Compiled);
    // The dictionary holds both, in the order of the source: 川 (8 bytes)
    // and 山 (12 bytes) in one block.
    std::string dic = read("user.dic");
    ASSERT_EQ(dic.size(), 69u + 16384u);
    EXPECT_EQ(hexBytes(dic.substr(69, 18)), "EC 90 52 8E 25 00 EC 90 12 00 52 8E 1A 00 00 00 26 00");

    // Closing without changes asks nothing.
    EXPECT_TRUE(m.close(kDialog));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(UserDicManagerTest, SavingAnEmptyListDeletesTheDictionary) {
    write("user.org", kKawa + " ~\xb6\xdc #\r\n");
    write("user.dic", "old");
    UserDicManager m(view);
    ASSERT_TRUE(m.open(kDialog));
    ScriptedPrompt prompt(std::vector<int>{kPromptYes, kPromptYes});
    ASSERT_TRUE(m.confirmDelete(kSubDialog));
    // Closing asks about the change; Yes saves.
    EXPECT_TRUE(m.close(kDialog));
    expectShown(prompt.shown.back(), kSaveChangesQuestion, kClosingCaption, kDialog);
    EXPECT_FALSE(exists("user.org"));
    EXPECT_FALSE(exists("user.dic"));
    EXPECT_EQ(read("user.$$$"), kKawa + " ~\xb6\xdc #\r\n");
    EXPECT_FALSE(m.modified());
}

TEST_F(UserDicManagerTest, AFailedSaveKeepsTheChanges) {
    UserDicManager m(view);
    ASSERT_TRUE(m.open(kDialog));
    ScriptedPrompt prompt;
    m.store(fields(kYamada, kYamadaKana, 1), true, kSubDialog);
    // A folder stands where user.org goes.
    ASSERT_TRUE(FileSystem::createDirectory(file("user.org")));
    EXPECT_FALSE(m.save(kDialog));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, promptTextFromSjis(kFileErrorHead) + u16Of(file("user.org")) +
                                        promptTextFromSjis(kWriteErrorTail));
    EXPECT_EQ(prompt.shown[0].caption, promptTextFromSjis(kErrorCaption));
    EXPECT_EQ(prompt.shown[0].style, unsigned(kPromptIconError | kPromptTopmost));
    EXPECT_TRUE(m.modified()) << "the changes are not lost";
    EXPECT_FALSE(exists("user.dic")) << "nothing compiled";

    // Closing asks; Yes tries again, fails again, and the dialog stays.
    prompt.answer(kPromptYes);
    EXPECT_FALSE(m.close(kDialog));
    // No ends it without saving.
    prompt.answer(kPromptNo);
    EXPECT_TRUE(m.close(kDialog));
}

TEST_F(UserDicManagerTest, AFailedCompileIsShownAfterASave) {
    UserDicManager m(view);
    ASSERT_TRUE(m.open(kDialog));
    ScriptedPrompt prompt;
    m.store(fields(kYamada, kYamadaKana, 1), true, kSubDialog);
    ASSERT_TRUE(FileSystem::createDirectory(file("user.dic")));
    EXPECT_TRUE(m.save(kDialog)) << "the source was saved";
    EXPECT_EQ(m.lastCompile().outcome, CompileOutcome::Failed);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, promptTextFromSjis(kFileErrorHead) + u16Of(file("user.dic")) +
                                        promptTextFromSjis(kNotMadeTail));
    EXPECT_FALSE(m.modified());
}
