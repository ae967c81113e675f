/*
 * Checks how a template number becomes a file name, a display name and a full path. Numbers 0 to
 * 39 name system templates in the etc folder, and numbers from 40 on index the user's own list.
 * The path tests work in a temporary installation folder with an empty list, and watch the prompts
 * to see when a missing user template is replaced by the default.
 */
#include "editor/app/core/SystemTemplates.h"

#include "AppTestSupport.h"
#include "editor/braille/FileBytes.h"
#include "editor/model/files/UserTemplateList.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemTemplates, NamesFollowLayoutAndLanguagePair) {
    struct Case { int number; const char16_t* file; const char16_t* display; };
    // The samples fit eight language pairs to a layout. For 9, 9 / 8 = 1 gives the second layout,
    // 18-32, and 9 % 8 + 1 = 2 gives the pair. The numbers on either side of 0 to 39 give empty
    // names.
    const Case cases[] = {
        {0, u"template-1-18-28.vrf3", u"18行28マス 主:日本語-副:英語1級"},
        {9, u"template-2-18-32.vrf3", u"18行32マス 主:日本語-副:英語2級"},
        {23, u"template-8-22-28.vrf3", u"22行28マス 主:北米情報処理-副:日本語"},
        {39, u"template-8-18-30.vrf3", u"18行30マス 主:北米情報処理-副:日本語"},
        {40, u"", u""},
        {-1, u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(systemTemplateFileName(c.number), std::u16string(c.file)) << c.number;
        EXPECT_EQ(systemTemplateDisplayName(c.number), std::u16string(c.display)) << c.number;
    }
}

class TemplatePaths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.make(nullptr));
        // The stored template key is removed before the list is created, so the list does not
        // start with entries from an earlier run.
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(reinterpret_cast<const unsigned short*>(u"Software\\Vorel\\Vorel6\\Template")));
        app.reset(createAppProfile(false));
        list.reset(new UserTemplateList(app.get()));
        etc = folder.folder;
        etc.append(reinterpret_cast<const unsigned short*>(u"\\etc"));
        ASSERT_TRUE(FileSystem::createDirectory(etc));
    }
    void TearDown() override {
        // The list was built on the profile's pointer, so it is released before the profile.
        list.reset();
        app.reset();
        RegistryKey::deleteTree(RegistryRoot::CurrentUser, PathString(reinterpret_cast<const unsigned short*>(u"Software\\Vorel\\Vorel6\\Template")));
        folder.remove();
    }
    PathString inFolder(const char16_t* name) {
        PathString p = folder.folder;
        p.append(reinterpret_cast<const unsigned short*>(name));
        return p;
    }

    TempFolder folder;
    PathString etc;
    std::unique_ptr<RegistoryProfile> app;
    std::unique_ptr<UserTemplateList> list;
};

TEST_F(TemplatePaths, SystemAndUserTemplates) {
    PathString path;
    // Starts as true so that the false expected below proves the call wrote it.
    bool user = true;
    // The etc folder is empty here, so a system template's path is given without the file having
    // to exist.
    ASSERT_TRUE(resolveTemplatePath(9, folder.folder, list.get(), &path, &user));
    EXPECT_EQ(u16(path), u16(inFolder(u"\\etc\\template-2-18-32.vrf3")));
    EXPECT_FALSE(user);

    PathString mine = inFolder(u"\\mine.vrf3");
    // The file must exist, or the call would fall back to the default and show a prompt.
    ASSERT_EQ(writeFileBytes(mine, "x"), FileBytesResult::Done);
    list->add(mine);
    ScriptedPrompt prompt;
    ASSERT_TRUE(resolveTemplatePath(40, folder.folder, list.get(), &path, &user));
    EXPECT_EQ(u16(path), u16(mine));
    EXPECT_TRUE(user);
    EXPECT_TRUE(prompt.shown.empty());

    // The list holds one entry, number 40, so 41 is the first number past it. The path left by the
    // call before must be emptied.
    EXPECT_FALSE(resolveTemplatePath(41, folder.folder, list.get(), &path, &user)) << "beyond the list";
    EXPECT_EQ(path.length(), 0u);
    EXPECT_FALSE(resolveTemplatePath(-3, folder.folder, list.get(), &path, &user)) << "negative";
}

TEST_F(TemplatePaths, AnUnreadableUserTemplateFallsBackToTheDefault) {
    list->add(inFolder(u"\\gone.vrf3"));
    PathString path;
    bool user = false;
    {
        // This prompt lives only in the inner block, so the later call is recorded by a prompt of
        // its own.
        ScriptedPrompt prompt;
        ASSERT_TRUE(resolveTemplatePath(40, folder.folder, list.get(), &path, &user));
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].caption, u"エラー 204");
        EXPECT_EQ(prompt.shown[0].text, u"登録されたひな型が開けないので、既定システムひな型を使用します。");
    }
    EXPECT_EQ(u16(path), u16(inFolder(u"\\etc\\template-2-18-32.vrf3"))) << "template 9, not template1.vrf3";
    // The flag still says user template, although the path is now that of a system one.
    EXPECT_TRUE(user);

    // An installation that still ships the older fallback file keeps it.
    PathString older = inFolder(u"\\etc\\template1.vrf3");
    ASSERT_EQ(writeFileBytes(older, "x"), FileBytesResult::Done);
    ScriptedPrompt prompt;
    ASSERT_TRUE(resolveTemplatePath(40, folder.folder, list.get(), &path, &user));
    EXPECT_EQ(u16(path), u16(older));
}

} // namespace
