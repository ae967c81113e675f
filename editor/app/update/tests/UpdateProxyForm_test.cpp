/*
 * Checks the logic behind the proxy dialog without opening a window. The form is built from the
 * stored connection kind and the two proxies, initialise prepares it, choose changes the kind,
 * fields tells what the address and port boxes show, and accept takes the typed values on OK.
 * ScriptedPrompt records the message boxes that accept raises.
 */
#include "editor/app/update/UpdateProxyForm.h"

#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateProxyForm, StartShowsTheStoredKindAndAPortInRange) {
    struct {
        int kind;
        int port;
        int button;
        int shownPort;
    } const cases[] = {
        {0, 65535, UpdateProxyForm::kDirectButton, 65535},
        {1, 0, UpdateProxyForm::kIeButton, 8080},
        {2, 70000, UpdateProxyForm::kManualButton, 8080},
        {7, 1, UpdateProxyForm::kDirectButton, 1}, // an unknown kind checks "direct"
    };
    for (const auto& c : cases) {
        UpdateProxyForm form(c.kind, false, "", 0, "proxy", c.port);
        form.initialise();
        EXPECT_EQ(c.button, form.checkedButton());
        // The default 8080 replaces a port outside 1 to 65535 in the form's own value, not just in
        // what is shown.
        EXPECT_EQ(c.shownPort, form.manualPort);
    }
}

TEST(UpdateProxyForm, FieldsFollowTheKind) {
    UpdateProxyForm form(0, false, "ie.example", 3128, "manual.example", 8081);
    form.initialise();
    UpdateProxyForm::Fields f = form.fields();
    EXPECT_FALSE(f.enabled);
    EXPECT_FALSE(f.setTexts); // direct leaves the texts as they were

    // The kind follows the button chosen, and fields has to be asked again after each change
    // because it returns a snapshot.
    form.choose(UpdateProxyForm::kIeButton);
    f = form.fields();
    EXPECT_EQ(1, form.kind);
    EXPECT_FALSE(f.enabled);
    EXPECT_TRUE(f.setTexts);
    EXPECT_EQ(u"未設定", f.address); // the Internet settings' proxy is off
    EXPECT_EQ(u"", f.port);

    // The host and port were given from the start; only the flag kept them from being shown.
    form.ieEnabled = true;
    f = form.fields();
    EXPECT_EQ(u"ie.example", f.address);
    EXPECT_EQ(u"3128", f.port);

    form.choose(UpdateProxyForm::kManualButton);
    f = form.fields();
    EXPECT_TRUE(f.enabled);
    EXPECT_EQ(u"manual.example", f.address);
    EXPECT_EQ(u"8081", f.port);

    // An unknown button leaves the manual kind chosen just before.
    form.choose(1234); // not a radio button
    EXPECT_EQ(2, form.kind);
    form.choose(UpdateProxyForm::kDirectButton);
    EXPECT_EQ(0, form.kind);
}

TEST(UpdateProxyForm, OkChecksThePortOfAManualProxy) {
    struct {
        const char* port;
        bool accepted;
    } const cases[] = {
        {"8080", true}, {"1", true}, {"65535", true}, {"0", false}, {"70000", false}, {"", false},
        {"-80", false}, {"99999999999999999999", false},
    };
    for (const auto& c : cases) {
        // A new prompt for each case, so that shown holds only the boxes of this one.
        ScriptedPrompt prompt;
        UpdateProxyForm form(2, false, "", 0, "old", 80);
        EXPECT_EQ(c.accepted, form.accept("new.example", c.port, 0x1234)) << c.port;
        // The address is stored before the port is judged, so a refused port leaves the new
        // address next to the old port 80.
        EXPECT_EQ("new.example", form.manualHost); // the address is kept either way
        if (c.accepted) {
            EXPECT_TRUE(prompt.shown.empty());
            continue;
        }
        ASSERT_EQ(1u, prompt.shown.size()) << c.port;
        EXPECT_EQ(u"ポート番号は1-65535までです", prompt.shown[0].text);
        EXPECT_EQ(u"エラー", prompt.shown[0].caption);
        EXPECT_EQ(unsigned(kPromptIconWarning), prompt.shown[0].style);
        EXPECT_EQ(0x1234u, prompt.shown[0].owner);
        EXPECT_EQ(80, form.manualPort);
    }
}

TEST(UpdateProxyForm, OkWithoutManualProxyChecksNothing) {
    ScriptedPrompt prompt;
    // With the Internet settings' kind the typed values are ignored: the empty port raises no
    // message and the stored manual host stays.
    UpdateProxyForm ie(1, false, "", 0, "kept", 80);
    EXPECT_TRUE(ie.accept("", "", 0));
    EXPECT_EQ("kept", ie.manualHost);
    UpdateProxyForm manual(2, false, "", 0, "kept", 80);
    EXPECT_TRUE(manual.accept("", "8080", 0)); // an empty address is not checked
    EXPECT_TRUE(prompt.shown.empty());
}

} // namespace
