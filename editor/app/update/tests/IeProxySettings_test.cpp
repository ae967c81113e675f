/*
 * Checks how readIeProxySettings turns the current user's ProxyEnable and ProxyServer registry
 * values into a proxy text and an on/off flag. The fixture saves both values before a test and
 * writes them back afterwards, so a test may overwrite the real key. A test sets the two values
 * through the fixture's helpers, calls the reader, then compares its result, text and flag.
 */
#include "editor/app/update/IeProxySettings.h"

#include "editor/model/settings/Registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const unsigned short* units(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

// The current user's Internet settings, put back as they were when the
// test ends (under Wine the registry is the test prefix's own).
class InternetSettings : public ::testing::Test {
protected:
    void SetUp() override {
        KBL::TString<unsigned short> path(units(u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"));
        ASSERT_TRUE(key.create(RegistryRoot::CurrentUser, path, RegistryAccess::All));
        hadEnable = key.queryValue(units(u"ProxyEnable"), &enableType, &enableData);
        hadServer = key.queryValue(units(u"ProxyServer"), &serverType, &serverData);
    }
    void TearDown() override {
        restore(u"ProxyEnable", hadEnable, enableType, enableData);
        restore(u"ProxyServer", hadServer, serverType, serverData);
    }
    // A value that was absent before is deleted again, not left behind empty. The saved type goes
    // back with the data, so a ProxyEnable that a test stored as text becomes a number again.
    void restore(const char16_t* name, bool had, unsigned type, const std::string& data) {
        if (had)
            key.setValue(units(name), type, data.data(), static_cast<unsigned>(data.size()));
        else
            key.deleteValue(units(name));
    }
    void setEnable(std::uint32_t v) { key.setValue(units(u"ProxyEnable"), RegistryKey::kDword, &v, 4); }
    void setServer(const std::u16string& s) {
        key.writeString(units(u"ProxyServer"), KBL::TString<unsigned short>(units(s.c_str())));
    }

    RegistryKey key;
    bool hadEnable = false;
    bool hadServer = false;
    unsigned enableType = 0;
    unsigned serverType = 0;
    std::string enableData;
    std::string serverData;
};

TEST_F(InternetSettings, ReadsAnEnabledProxy) {
    setEnable(1);
    setServer(u"proxy.example:8080");
    KBL::TString<char> text;
    bool enabled = false;
    EXPECT_TRUE(readIeProxySettings(&text, &enabled));
    EXPECT_TRUE(enabled);
    EXPECT_STREQ("http://proxy.example:8080", text.cStr());
}

TEST_F(InternetSettings, ProxySwitchedOff) {
    setEnable(0);
    setServer(u"proxy.example:8080");
    // Both outputs start with wrong contents, so the test shows that the call overwrites them.
    // With the proxy off the server is left out and only the prefix remains.
    KBL::TString<char> text("junk");
    bool enabled = true;
    EXPECT_TRUE(readIeProxySettings(&text, &enabled));
    EXPECT_FALSE(enabled);
    EXPECT_STREQ("http://", text.cStr());
}

TEST_F(InternetSettings, EnableStoredAsTextIsUnreadable) {
    key.writeString(units(u"ProxyEnable"), KBL::TString<unsigned short>(units(u"1")));
    setServer(u"proxy.example:8080");
    KBL::TString<char> text;
    // Starts true to show that a failed read still clears the flag.
    bool enabled = true;
    EXPECT_FALSE(readIeProxySettings(&text, &enabled));
    EXPECT_FALSE(enabled);
}

TEST_F(InternetSettings, ServerBeyondTheBufferIsUnreadable) {
    setEnable(1);
    setServer(std::u16string(1023, u'h'));
    KBL::TString<char> text;
    bool enabled = false;
    EXPECT_TRUE(readIeProxySettings(&text, &enabled));
    EXPECT_EQ(7u + 1023u, text.length());
    setServer(std::u16string(1024, u'h'));
    EXPECT_FALSE(readIeProxySettings(&text, &enabled));
    // A missing server fails too while ProxyEnable is still 1.
    key.deleteValue(units(u"ProxyServer"));
    EXPECT_FALSE(readIeProxySettings(&text, &enabled));
}

} // namespace
