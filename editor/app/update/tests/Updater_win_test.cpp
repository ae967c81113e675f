#include "editor/app/update/Updater.h"

#include "UpdateTestSupport.h"
#include "editor/app/update/CabinetUnpacker.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/testsupport/ScriptedPrompt.h"
#include "editor/testsupport/TempFolder.h"
#include "kbl/base/Modules.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// wchar_t has 16 bits on Windows, so the path's units can be viewed as wide characters without
// conversion.
std::wstring wide(const PathString& p) { return std::wstring(reinterpret_cast<const wchar_t*>(p.data()), p.length()); }

PathString path(const std::wstring& s) { return PathString(s.c_str()); }

std::string fileBytes(const std::wstring& p) {
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison.
    std::ifstream in(p.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The local time a file was last written, as "YYYY-MM-DD hh:mm:ss".
std::string localWriteTime(const std::wstring& p) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &data))
        return "(none)";
    FILETIME local;
    SYSTEMTIME t;
    // Windows keeps write times in UTC, while the tests expect fixed local texts, so the time is
    // converted before it is split into fields.
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &t);
    char text[32];
    snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    return text;
}

// A path that does not exist gives INVALID_FILE_ATTRIBUTES, which the tests use as their check for
// absence.
DWORD attributesOf(const std::wstring& p) { return GetFileAttributesW(p.c_str()); }

// Clears read-only marks below a folder so that it can be removed.
void clearReadOnly(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = found.cFileName;
        // Following these two entries would recurse into the same folder or its parent without
        // end.
        if (name == L"." || name == L"..")
            continue;
        std::wstring p = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            clearReadOnly(p);
        else
            SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    } while (FindNextFileW(h, &found));
    // An open search handle keeps the folder in use, so it is closed before the caller tries to
    // remove the folder.
    FindClose(h);
}

// A test folder whose path holds Japanese characters, as a user's
// temporary folder does under a Japanese user name.
class JapaneseFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(KBL::initializeModules());
        ASSERT_TRUE(base.make(nullptr));
        // The name holds a space as well as Japanese characters, so a command line that leaves
        // this path unquoted would split it into two arguments.
        folder = wide(base.folder) + L"\\点字 更新";
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    }
    void TearDown() override {
        // Windows refuses to delete a read-only file, and the "attribs" cabinet leaves one behind,
        // so the marks go before the folder does.
        clearReadOnly(wide(base.folder));
        base.remove();
    }

    TempFolder base;
    std::wstring folder;
};

class CabinetUnpacking : public JapaneseFolder {
protected:
    // Unpacks a cabinet of the update server's into `folder`\out\; the
    // ErrorMsg code thrown, or 0.
    unsigned unpack(const char* name) {
        std::string state = VOREL_UPDATESERVER_STATE;
        std::wstring cabs = std::wstring(state.begin(), state.end()) + L"\\cabs\\";
        std::wstring local = folder + L"\\in\\";
        CreateDirectoryW(local.c_str(), nullptr);
        // Names are widened byte by byte, which is right only for ASCII; the same holds for the
        // state path above.
        std::wstring cab(name, name + strlen(name));
        cab += L".cab";
        // 9999 differs from both results the tests expect, 0 and 194, so a cabinet that cannot be
        // copied fails the test and is not mistaken for an unpacking error.
        if (!CopyFileW((cabs + cab).c_str(), (local + L"cab.cab").c_str(), FALSE))
            return 9999;
        out = folder + L"\\out\\";
        CreateDirectoryW(out.c_str(), nullptr);
        try {
            unpackCabinet(path(out), path(L"cab.cab"), path(local));
        } catch (ErrorMsg* e) {
            // The error is thrown as a pointer that the catcher owns, so the code is read before
            // the object is deleted.
            unsigned code = e->code;
            delete e;
            return code;
        }
        return 0;
    }

    std::wstring out;
};

TEST_F(CabinetUnpacking, SubfoldersTimesAndContentsArrive) {
    // Both cabinets must give the same tree, so one set of expectations serves them.
    const char* const cabs[] = {"subdirs", "mszip"};
    for (const char* c : cabs) {
        SCOPED_TRACE(c);
        ASSERT_EQ(0u, unpack(c));
        EXPECT_EQ("Vorel update image\r\n", fileBytes(out + L"readme.txt"));
        EXPECT_EQ("\x93\x5F\x8E\x9A\x82\xCC\x8E\xAB\x8F\x91\r\n", fileBytes(out + L"data\\words.txt")); // 点字の辞書 in Shift-JIS
        std::string nested = fileBytes(out + L"data\\deep\\nested.bin");
        // A fatal check, because the next line reads index 255 and needs the file to be that long.
        ASSERT_EQ(10240u, nested.size());
        EXPECT_EQ('\xff', nested[255]);
        // Cabinets store times in steps of two seconds, so only an even second such as 08 can come
        // back exactly.
        EXPECT_EQ("2021-03-04 05:06:08", localWriteTime(out + L"data\\deep\\nested.bin"));
        EXPECT_EQ(DWORD(FILE_ATTRIBUTE_ARCHIVE), attributesOf(out + L"readme.txt"));
        // The next cabinet must start without the files of this one, or leftovers could satisfy
        // its checks.
        clearReadOnly(folder);
        removeDirectoryTree(path(folder + L"\\out"));
        removeDirectoryTree(path(folder + L"\\in"));
    }
}

TEST_F(CabinetUnpacking, OnlyReadOnlyHiddenAndArchiveAreSet) {
    ASSERT_EQ(0u, unpack("attribs"));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE), attributesOf(out + L"readonly.txt"));
    // The comparison is exact, so a system mark carried over from the cabinet would fail here.
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE), attributesOf(out + L"hidden\\system.txt"));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_ARCHIVE), attributesOf(out + L"名前.txt")); // a name stored as UTF-8
}

TEST_F(CabinetUnpacking, HostileNamesStopTheUnpacking) {
    const char* const cabs[] = {"dotdot", "deepdotdot", "drive", "rooted", "unc", "stream", "device"};
    for (const char* c : cabs) {
        SCOPED_TRACE(c);
        // Error 194 alone is not enough, so the places a name could lead to are looked at too.
        // From out\, "..\escaped.txt" would land in `folder`, and one more ".." would land in the
        // base folder.
        EXPECT_EQ(194u, unpack(c));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, attributesOf(folder + L"\\escaped.txt"));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, attributesOf(wide(base.folder) + L"\\escaped.txt"));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, attributesOf(L"C:\\escaped.txt"));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, attributesOf(out + L"a"));
        removeDirectoryTree(path(folder + L"\\out"));
        removeDirectoryTree(path(folder + L"\\in"));
    }
}

TEST_F(CabinetUnpacking, MissingCabinetThrowsTheCopyError) {
    out = folder + L"\\out\\";
    CreateDirectoryW(out.c_str(), nullptr);
    try {
        // The folder "nowhere" is never created, so the cabinet cannot be found there.
        unpackCabinet(path(out), path(L"cab.cab"), path(folder + L"\\nowhere\\"));
        FAIL() << "no error";
    } catch (ErrorMsg* e) {
        EXPECT_EQ(194u, e->code);
        std::u16string message(reinterpret_cast<const char16_t*>(e->message.data()), e->message.length());
        // Names that are refused give code 194 as well, so the message is checked too. Position 0
        // means that it begins with this text; the number after it is left open.
        EXPECT_EQ(0u, message.find(u"ファイルのコピーに失敗しました。 ErrorCode ")) << message.size();
        delete e;
    }
}

// The whole update from the check to the start of the installation step,
// in a temporary folder whose path holds Japanese characters.
class WholeUpdate : public JapaneseFolder {
protected:
    void SetUp() override {
        JapaneseFolder::SetUp();
        // Port 0 means there is no update server to talk to, so the test stops here.
        ASSERT_NE(0, updateServerPort());
        std::wstring temp = folder + L"\\Temp";
        ASSERT_TRUE(CreateDirectoryW(temp.c_str(), nullptr));
        // This setting outlives the fixture object, so TearDown has to take it back.
        setTempFolderForTest(path(temp));
        install = folder + L"\\Vorel";
        CreateDirectoryW(install.c_str(), nullptr);
        CreateDirectoryW((install + L"\\bin").c_str(), nullptr);
        std::string stub = VOREL_MSIEXEC_STUB;
        // The stub takes the place of the installation step under the name the update looks for.
        ASSERT_TRUE(copyFile(PathString(std::wstring(stub.begin(), stub.end()).c_str()),
                             path(install + L"\\bin\\setupstep.exe")));
        application.install = path(install);
        image = temp + L"\\TEMP0000.dir";
    }
    void TearDown() override {
        // Reset before the folder is removed, so that later tests are not pointed at a deleted
        // one.
        resetTempFolderForTest();
        JapaneseFolder::TearDown();
    }

    std::wstring install;
    std::wstring image;
    FakeApplication application;
    WindowlessDialogs dialogs;
};

TEST_F(WholeUpdate, UnpacksAndHandsOverToTheInstallationStep) {
    TestSite site("v=6.2.0,cab=subdirs");
    ScriptedPrompt prompt({kPromptYes});
    Updater updater(application, 0, dialogs, site.site);
    EXPECT_TRUE(updater.checkForUpdate());
    ASSERT_EQ(1u, prompt.shown.size()); // the question, and nothing went wrong
    // The editor is asked to close once, as the step is to replace its files.
    EXPECT_EQ(1, application.closeRequests);
    EXPECT_TRUE(dialogs.workerEnded);
    std::vector<std::u16string>& s = dialogs.progress.statuses;
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(u"アップデートを開始します", s.back());

    // The image stays: the package, the unpacked tree and the step.
    EXPECT_EQ("Vorel update image\r\n", fileBytes(image + L"\\readme.txt"));
    EXPECT_EQ(10240u, fileBytes(image + L"\\data\\deep\\nested.bin").size());
    EXPECT_EQ("2021-03-04 05:06:08", localWriteTime(image + L"\\data\\words.txt"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, attributesOf(image + L"\\cab.cab"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, attributesOf(image + L"\\vrn32data.msi"));

    // The stand-in, started as the step, records its three quoted arguments.
    std::string line;
    // The step is a separate process and may not have written its log yet. The file is opened
    // afresh up to 200 times with 50 ms between, about 10 seconds in all.
    for (int tries = 0; tries < 200 && line.empty(); ++tries) {
        std::ifstream log((image + L"\\calls.log").c_str());
        std::getline(log, line);
        if (line.empty())
            Sleep(50);
    }
    auto utf8 = [](const std::wstring& w) {
        // The first call only counts the bytes and the second fills the string. With the length
        // given, no terminator is counted or written.
        int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
        std::string o(n, '\0');
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &o[0], n, nullptr, nullptr);
        return o;
    };
    std::string expectedTail = " \"" + utf8(install) + "\" \"{11111111-2222-3333-4444-555555555555}\" \"" +
                               utf8(image) + "\"";
    // Without this check the subtraction below would wrap around for a line shorter than the
    // expected tail.
    ASSERT_GE(line.size(), expectedTail.size()) << line;
    EXPECT_EQ(expectedTail, line.substr(line.size() - expectedTail.size()));
    EXPECT_EQ(0u, line.find("setupstep.exe\t"));
}

TEST_F(WholeUpdate, HostileCabinetIsNotUnpacked) {
    TestSite site("v=6.2.0,cab=dotdot");
    ScriptedPrompt prompt({kPromptYes});
    Updater updater(application, 0, dialogs, site.site);
    // The result is true although the update fails later, so failure has to be read from the
    // second prompt.
    EXPECT_TRUE(updater.checkForUpdate());
    ASSERT_EQ(2u, prompt.shown.size());
    EXPECT_EQ(u"展開中のエラーです", prompt.shown[1].text);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, attributesOf(image));                     // removed again
    // From the image folder, "..\escaped.txt" would land here in Temp.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, attributesOf(folder + L"\\Temp\\escaped.txt"));
}

TEST_F(WholeUpdate, MissingInstallationStepIsReported) {
    // The download and the cabinet are good in this test; only the step's program is absent, so
    // the update fails after unpacking and must still remove the image.
    DeleteFileW((install + L"\\bin\\setupstep.exe").c_str());
    TestSite site("v=6.2.0,cab=subdirs");
    ScriptedPrompt prompt({kPromptYes});
    Updater updater(application, 0, dialogs, site.site);
    EXPECT_TRUE(updater.checkForUpdate());
    ASSERT_EQ(2u, prompt.shown.size());
    EXPECT_EQ(u"ファイルコピーに失敗しました", prompt.shown[1].text);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, attributesOf(image));
}

} // namespace
