// A word added in the manager changes what the translation engine makes of
// a text once the dictionary is rebuilt and the engine loaded again: the
// manager, the compiler program and the stand-in engine through the
// editor's binding, each as the editor uses it.

#include "editor/app/userdic/UserDicManager.h"
#include "editor/engine/translation/TranslationEngine.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include "ManagerTestSupport.h"

using namespace userdic;

namespace {

class TranslationAfterRebuildTest : public DictionaryFolderTest {
protected:
    std::string kana(TranslationEngine& engine, const std::string& text) {
        KBL::Buffer out(8);
        unsigned n = engine.zenToHan(text.c_str(), static_cast<unsigned>(text.size()), out);
        return std::string(reinterpret_cast<const char*>(out.block), n);
    }
    std::string braille(TranslationEngine& engine, const std::string& text) {
        KBL::Buffer out(8);
        unsigned n = engine.zenToBr(text.c_str(), static_cast<unsigned>(text.size()), out, 0, 2, 0);
        return std::string(reinterpret_cast<const char*>(out.block), n);
    }
};

} // namespace

TEST_F(TranslationAfterRebuildTest, AnAddedWordIsTranslated) {
    PathString install = buildFolder("standin");
    PathString dictionary = buildFolder("standin/Vorel");
    TranslationEngine engine;
    engine.report = [](const char* m) { ADD_FAILURE() << "engine: " << m; };
    engine.setPaths(&install, &dictionary, &temp.folder);
    ASSERT_TRUE(engine.load());
    const std::string suzuki = "\x97\xe9\x96\xd8"; // 鈴木: no word of the engine's own
    EXPECT_EQ(kana(engine, suzuki), "") << "unknown kanji have no reading";
    EXPECT_EQ(braille(engine, suzuki), "");

    RecordingListView view;
    UserDicManager manager(view);
    ASSERT_TRUE(manager.open(0));
    ScriptedPrompt prompt;
    UserDicFields typed;
    typed.word = suzuki;
    typed.reading = "\x82\xb7\x82\xb8\x82\xab"; // すずき
    typed.partOfSpeech = 1;                       // 人姓
    ASSERT_EQ(manager.store(typed, true, 0), SubDialogNext::Close);
    ASSERT_TRUE(manager.save(0));
    EXPECT_TRUE(prompt.shown.empty());
    ASSERT_EQ(manager.lastCompile().outcome, CompileOutcome::Compiled);

    // The engine still holds what it read before.
    EXPECT_EQ(kana(engine, suzuki), "");
    ASSERT_TRUE(engine.reload());
    EXPECT_EQ(kana(engine, suzuki), "\xbd\xbd\xde\xb7"); // ｽｽﾞｷ
    EXPECT_EQ(braille(engine, suzuki), braille(engine, "\x82\xb7\x82\xb8\x82\xab")) << "braille as for すずき";
    EXPECT_NE(braille(engine, suzuki), "");

    // Deleted and saved again: the word is gone after the next reload.
    prompt.answer(kPromptYes);
    ASSERT_TRUE(manager.confirmDelete(0));
    ASSERT_TRUE(manager.save(0));
    ASSERT_TRUE(engine.reload());
    EXPECT_EQ(kana(engine, suzuki), "");

    // The engine library serves the whole process: leave it without the
    // user's words.
    PathString none;
    engine.setPaths(&install, &dictionary, &none);
    ASSERT_TRUE(engine.reload());
}
