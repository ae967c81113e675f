/*
 * Tests the default answers, the swapping of the prompt in force and the conversion from
 * Shift_JIS. A ScriptedPrompt is in force while its scope lasts, answers from its list and records
 * the requests in shown, so that a shortcut can be followed from the call to what the user would
 * have read.
 */
#include "editor/prompt/Prompt.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

TEST(Prompt, DefaultAnswerFollowsButtonsAndDefaultIndex) {
    struct Case { unsigned style; int answer; const char* note; };
    const Case kCases[] = {
        {kPromptButtonsOk, kPromptOk, "OK alone"},
        {kPromptButtonsOkCancel, kPromptOk, "OK first"},
        {kPromptButtonsOkCancel | kPromptDefaultButton2, kPromptCancel, "Cancel as default"},
        {kPromptButtonsYesNoCancel | kPromptDefaultButton3, kPromptCancel, "third of three"},
        {kPromptButtonsYesNo | kPromptDefaultButton2 | kPromptIconQuestion, kPromptNo, "icon bits ignored"},
        {kPromptButtonsRetryCancel, kPromptRetry, "Retry first"},
        {kPromptButtonsAbortRetryIgnore | kPromptDefaultButton2, kPromptRetry, "middle of three"},
        {kPromptButtonsYesNo | kPromptDefaultButton3, kPromptNo, "no third button: the last"},
        {0xe, kPromptOk, "unknown kind reads as OK"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.answer, defaultPromptAnswer(c.style)) << c.note;
}

TEST(Prompt, ScriptedPromptRecordsAndAnswersThenRestores) {
    Prompt* platform = &currentPrompt();
    {
        ScriptedPrompt prompt({kPromptNo});
        EXPECT_EQ(&prompt, &currentPrompt());
        // 保存 in Shift_JIS, and an ASCII caption.
        EXPECT_EQ(kPromptNo, promptMessage("\x95\xdb\x91\xb6", "Vorel", kPromptButtonsYesNo, 42));
        // The script held one answer and the call before took it, so this box is answered by its
        // default button, OK, and counted in unscripted.
        EXPECT_EQ(kPromptOk, promptMessageW(u"済", u"c", kPromptButtonsOkCancel));
        ASSERT_EQ(2u, prompt.shown.size());
        EXPECT_EQ(u"\u4fdd\u5b58", prompt.shown[0].text);
        EXPECT_EQ(u"Vorel", prompt.shown[0].caption);
        EXPECT_EQ(unsigned(kPromptButtonsYesNo), prompt.shown[0].style);
        EXPECT_EQ(42u, prompt.shown[0].owner);
        EXPECT_EQ(1, prompt.unscripted);
        {
            // Prompts nest: the end of this scope must bring back the outer script, not the
            // platform's prompt.
            ScriptedPrompt inner;
            EXPECT_EQ(&inner, &currentPrompt());
        }
        EXPECT_EQ(&prompt, &currentPrompt());
    }
    EXPECT_EQ(platform, &currentPrompt());
}

TEST(Prompt, TextBeforeABrokenByteIsKept) {
    // A lead byte with nothing after it: the text before it still shows.
    EXPECT_EQ(u"ab", promptTextFromSjis("ab\x81").substr(0, 2));
    // A null text converts to an empty one.
    EXPECT_EQ(u"", promptTextFromSjis(nullptr));
}

} // namespace
