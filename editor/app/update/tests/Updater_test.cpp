#include "editor/app/update/Updater.h"

#include "UpdateTestSupport.h"
#include "editor/app/update/UpdateInfo.h"
#include "editor/model/settings/Registry.h"
#include "editor/model/files/FileSystem.h"
#include "editor/testsupport/ScriptedPrompt.h"
#include "editor/testsupport/TempFolder.h"
#include "kbl/base/Modules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char16_t kCheckCaption[] = u"アップデートの確認";
const char16_t kNoConnection[] = u"アップデートサーバーに接続できませんでした";

// One update command against the loopback server, with the temporary
// folder of its own so that what the worker leaves there can be seen.
class UpdaterRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(KBL::initializeModules());
        ASSERT_NE(0, updateServerPort()) << "the update server is not running; the test command starts it "
                                            "(standins/updateserver/updateserver.py start <build>/updateserver)";
        ASSERT_TRUE(temp.make(nullptr));
        setTempFolderForTest(temp.folder);
    }
    void TearDown() override {
        resetTempFolderForTest();
        temp.remove();
    }

    // Runs the command with the prompt answering `answers` in turn.
    bool runCheck(const std::string& scenario, std::vector<int> answers = {}) {
        TestSite site(scenario);
        ScriptedPrompt scripted(answers);
        Updater updater(application, 0x99, dialogs, site.site);
        bool result = updater.checkForUpdate();
        shown = scripted.shown;
        unscripted = scripted.unscripted;
        return result;
    }

    // Whether an image folder is left in the temporary folder.
    bool imageFolderLeft() {
        std::vector<FileSystem::Entry> entries;
        FileSystem::listFolder(temp.folder, &entries);
        for (const FileSystem::Entry& e : entries)
            if (e.directory)
                return true;
        return false;
    }

    TempFolder temp;
    FakeApplication application;
    WindowlessDialogs dialogs;
    std::vector<PromptRequest> shown;
    int unscripted = 0;
};

struct CheckCase {
    const char* scenario;
    const char16_t* message; // the one box shown, or null for none
    unsigned style;
};

// Every way the check ends before the download, each with what the user sees.
const CheckCase kCheckCases[] = {
    {"desc404", kNoConnection, kPromptIconError},      // an error page is no descriptor
    {"fourfields", kNoConnection, kPromptIconError},   // no digest
    {"descstall", kNoConnection, kPromptIconError},    // no answer within the time-out
    {"desclong", kNoConnection, kPromptIconError},     // beyond a descriptor's bound
    {"v=6.1.0", u"最新のバージョンです。", kPromptButtonsOk}, // the running version
    {"v=6.1.0b1", u"最新のバージョンです。", kPromptButtonsOk}, // a beta of it is older
    {"v=6.0.9,crlf", u"最新のバージョンです。", kPromptButtonsOk},
};

TEST_F(UpdaterRun, CheckEndsWithItsMessage) {
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.scenario);
        EXPECT_FALSE(runCheck(c.scenario));
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(c.message, shown[0].text);
        EXPECT_EQ(kCheckCaption, shown[0].caption);
        EXPECT_EQ(c.style, shown[0].style);
        EXPECT_EQ(0x99u, shown[0].owner); // the origin's window owns the check's messages
        EXPECT_EQ(0, dialogs.progressRuns);
    }
    EXPECT_EQ(0, application.closeRequests);
}

TEST_F(UpdaterRun, NoServerGivesTheConnectionMessage) {
    TestSite site("x");
    site.url = "http://127.0.0.1:1/vorel/update/6.0/update.txt";
    site.site.descriptorUrl = site.url.c_str();
    ScriptedPrompt prompt;
    Updater updater(application, 0, dialogs, site.site);
    EXPECT_FALSE(updater.checkForUpdate());
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_EQ(kNoConnection, prompt.shown[0].text);
}

TEST_F(UpdaterRun, CancelledCheckDialogAsksNothing) {
    dialogs.startCheck = false;
    EXPECT_FALSE(runCheck("v=9.0.0"));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(1, dialogs.checkRuns);
    EXPECT_EQ(0x99u, dialogs.checkOwner);
}

TEST_F(UpdaterRun, NewerVersionAsksAndNoEndsQuietly) {
    EXPECT_FALSE(runCheck("v=6.2.0", {kPromptNo}));
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(u"新しいバージョン 6.2.0 があります。更新を行いますか？", shown[0].text);
    EXPECT_EQ(u"アップデータの更新", shown[0].caption);
    EXPECT_EQ(unsigned(kPromptButtonsYesNo | kPromptIconQuestion), shown[0].style);
    EXPECT_EQ(0, application.closeRequests);
}

TEST_F(UpdaterRun, RefusedCloseCancelsTheUpdate) {
    application.closeAnswer = false;
    EXPECT_FALSE(runCheck("v=6.1.1", {kPromptYes}));
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(u"自動アップデートをキャンセルしました", shown[1].text);
    EXPECT_EQ(kCheckCaption, shown[1].caption);
    EXPECT_EQ(unsigned(kPromptButtonsOk), shown[1].style);
    EXPECT_EQ(1, application.closeRequests);
    EXPECT_EQ(0, dialogs.progressRuns);
}

struct DownloadCase {
    const char* scenario;
    const char16_t* message;
};

const char16_t kDamaged[] = u"ダウンロードしたファイルが異常です";
const char16_t kFailed[] = u"ダウンロードが失敗しました";
const char16_t kNotSigned[] = u"ダウンロードしたファイルの署名を確認できませんでした";

// Every way the download fails, after the user agreed and the documents
// closed; the image folder goes each time.
const DownloadCase kDownloadCases[] = {
    {"size+1", kDamaged},           // one byte less arrives than the descriptor says
    {"size-1", kDamaged},           // one byte more would arrive: the transfer stops there
    {"extra,nolength", kDamaged},   // the same without a Content-Length
    {"baddigest", kDamaged},
    {"pkg404", kFailed},            // an error page is never taken as the package
    {"truncate", kFailed},          // the connection ends inside the body
    {"nosig", kNotSigned},          // an unsigned package is refused
    {"otherkey", kNotSigned},       // signed with another key
    {"flipsig", kNotSigned},
    {"sigforother", kNotSigned},    // the signature of other bytes
};

TEST_F(UpdaterRun, DownloadFailuresShowTheirMessageAndRemoveTheFolder) {
    for (const DownloadCase& c : kDownloadCases) {
        SCOPED_TRACE(c.scenario);
        dialogs.progress.done = false;
        EXPECT_TRUE(runCheck(std::string("v=6.1.1,") + c.scenario, {kPromptYes}));
        EXPECT_TRUE(dialogs.workerEnded);
        ASSERT_EQ(2u, shown.size());
        EXPECT_EQ(c.message, shown[1].text);
        EXPECT_EQ(u"エラー", shown[1].caption);
        EXPECT_EQ(unsigned(kPromptIconError), shown[1].style);
        EXPECT_EQ(0x4711u, shown[1].owner); // the progress dialog owns the worker's messages
        EXPECT_FALSE(imageFolderLeft());
    }
}

// A package that passes every check goes on to be unpacked, whatever case
// its digest is written in and whether or not its length is announced.
TEST_F(UpdaterRun, SoundPackagePassesToUnpacking) {
    const char* const scenarios[] = {"v=6.1.1,upper", "v=7.0.0,nolength", "v=6.2.0,crlf,cab=mszip"};
    for (const char* s : scenarios) {
        SCOPED_TRACE(s);
        dialogs.progress.done = false;
        dialogs.progress.statuses.clear();
        EXPECT_TRUE(runCheck(s, {kPromptYes}));
        std::vector<std::u16string>& statuses = dialogs.progress.statuses;
        ASSERT_GE(statuses.size(), 4u);
        EXPECT_EQ(u"アップデートファイルをダウンロード中です", statuses[0]);
        EXPECT_EQ(u"ダウンロード中", statuses[1]);
        EXPECT_NE(statuses.end(), std::find(statuses.begin(), statuses.end(), u"ダウンロードが終了しました"));
        EXPECT_NE(statuses.end(), std::find(statuses.begin(), statuses.end(), u"アップデートファイルを展開中です"));
        for (const PromptRequest& r : shown) {
            EXPECT_NE(kDamaged, r.text);
            EXPECT_NE(kFailed, r.text);
            EXPECT_NE(kNotSigned, r.text);
        }
    }
}

// A package of 196,724 bytes arrives in blocks of 65,536 bytes.
TEST_F(UpdaterRun, ProgressCountsTheBytesAsTheyArrive) {
    EXPECT_TRUE(runCheck("v=6.1.1,cab=big", {kPromptYes}));
    RecordingProgress& p = dialogs.progress;
    EXPECT_EQ((std::vector<int>{33, 66, 99, 100}), p.percents);
    // Each block's detail line, then cleared when the transfer ended.
    EXPECT_EQ((std::vector<std::u16string>{u"65KB / 196KB (33%)", u"131KB / 196KB (66%)", u"196KB / 196KB (99%)",
                                           u"196KB / 196KB (100%)", u""}),
              p.details);
}

TEST_F(UpdaterRun, ConnectionSettingsAreStoredAndUsed) {
    dialogs.openConnectionFirst = true;
    dialogs.proxy = [](UpdateProxyForm& form) {
        // A manual proxy that is the loopback server itself: it takes the
        // absolute-form target as a proxy would.
        form.choose(UpdateProxyForm::kManualButton);
        return form.accept("127.0.0.1", std::to_string(updateServerPort()), 0);
    };
    EXPECT_FALSE(runCheck("v=6.1.0"));
    EXPECT_EQ(1, dialogs.proxyRuns);
    EXPECT_EQ(2, application.app.getInt(AppSetting::UpdateConnection));
    EXPECT_STREQ("127.0.0.1", application.app.getString(AppSetting::UpdateUserProxyAddress));
    EXPECT_EQ(updateServerPort(), application.app.getInt(AppSetting::UpdateUserProxyPort));
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(u"最新のバージョンです。", shown[0].text);
}

TEST_F(UpdaterRun, ProxyThatCannotBeReachedFailsTheCheck) {
    application.app.setInt(AppSetting::UpdateConnection, 2);
    application.app.setString(AppSetting::UpdateUserProxyAddress, "127.0.0.1");
    application.app.setInt(AppSetting::UpdateUserProxyPort, 1);
    EXPECT_FALSE(runCheck("v=9.9.9"));
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(kNoConnection, shown[0].text);
}

// The Internet settings' proxy, as the current user's registry holds it
// for the length of a test.
class InternetProxy {
public:
    InternetProxy() {
        KBL::TString<unsigned short> path(units(u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"));
        key.create(RegistryRoot::CurrentUser, path, RegistryAccess::All);
        hadEnable = key.queryValue(units(u"ProxyEnable"), &enableType, &enableData);
        hadServer = key.queryValue(units(u"ProxyServer"), &serverType, &serverData);
    }
    ~InternetProxy() {
        restore(u"ProxyEnable", hadEnable, enableType, enableData);
        restore(u"ProxyServer", hadServer, serverType, serverData);
    }
    void set(std::uint32_t enable, const std::string& server) {
        key.setValue(units(u"ProxyEnable"), RegistryKey::kDword, &enable, 4);
        std::u16string wide(server.begin(), server.end());
        key.writeString(units(u"ProxyServer"), KBL::TString<unsigned short>(units(wide.c_str())));
    }
    void setEnableAsText() { key.writeString(units(u"ProxyEnable"), KBL::TString<unsigned short>(units(u"1"))); }

private:
    static const unsigned short* units(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }
    void restore(const char16_t* name, bool had, unsigned type, const std::string& data) {
        if (had)
            key.setValue(units(name), type, data.data(), static_cast<unsigned>(data.size()));
        else
            key.deleteValue(units(name));
    }
    RegistryKey key;
    bool hadEnable = false;
    bool hadServer = false;
    unsigned enableType = 0;
    unsigned serverType = 0;
    std::string enableData;
    std::string serverData;
};

// With the Internet settings' kind the request goes through their proxy
// when it is on, and directly when it is off or cannot be read.
TEST_F(UpdaterRun, InternetSettingsProxyIsUsedOnlyWhenOn) {
    application.app.setInt(AppSetting::UpdateConnection, 1);
    InternetProxy proxy;
    struct {
        std::uint32_t enable;
        bool asText;
        std::string server;
        const char16_t* message;
    } const cases[] = {
        // The loopback server answers as a proxy for itself.
        {1, false, "127.0.0.1:" + std::to_string(updateServerPort()), u"最新のバージョンです。"},
        // A proxy nobody listens on: the request went there.
        {1, false, "127.0.0.1:1", kNoConnection},
        {0, false, "127.0.0.1:1", u"最新のバージョンです。"},   // off: direct
        {1, true, "127.0.0.1:1", u"最新のバージョンです。"},    // unreadable: direct
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        proxy.set(c.enable, c.server);
        if (c.asText)
            proxy.setEnableAsText();
        EXPECT_FALSE(runCheck("v=6.1.0"));
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(c.message, shown[0].text);
    }
}

TEST(UpdaterProxy, ProxyForFollowsTheConnectionKind) {
    FakeApplication application;
    WindowlessDialogs dialogs;
    Updater u(application, 0, dialogs);
    u.ieProxyHost.assign("ie.example");
    u.ieProxyPort = 8080;
    u.manualProxyHost.assign("manual.example");
    u.manualProxyPort = 3128;
    struct {
        int kind;
        bool ieOn;
        bool proxy;
        const char* host;
    } const cases[] = {
        {0, true, false, ""}, {1, false, false, ""}, {1, true, true, "ie.example"}, {2, false, true, "manual.example"},
    };
    for (const auto& c : cases) {
        u.connectionKind = c.kind;
        u.ieProxyEnabled = c.ieOn;
        KBL::TString<char> host;
        int port = 0;
        EXPECT_EQ(c.proxy, u.proxyFor(&host, &port));
        if (c.proxy) {
            EXPECT_STREQ(c.host, host.cStr());
        }
    }
}

TEST(UpdaterHandOver, ParametersAreThreeQuotedValues) {
    PathString install(reinterpret_cast<const unsigned short*>(u"C:\\Program Files\\Vorel"));
    PathString temp(reinterpret_cast<const unsigned short*>(u"C:\\Users\\点字\\Temp\\TEMP0000.dir\\"));
    EXPECT_EQ(u"\"C:\\Program Files\\Vorel\" \"{GUID}\" \"C:\\Users\\点字\\Temp\\TEMP0000.dir\"",
              installerParameters(install, u"{GUID}", temp));
    PathString root(reinterpret_cast<const unsigned short*>(u"D:\\"));
    EXPECT_EQ(u"\"D:\\\\\" \"{G}\" \"D:\\\\\"", installerParameters(root, u"{G}", root));
}

} // namespace
