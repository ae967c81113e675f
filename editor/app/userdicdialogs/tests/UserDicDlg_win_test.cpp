#include "editor/app/userdic/UserDicFolders.h"
#include "editor/app/userdicdialogs/UserDicDialogIds.h"
#include "editor/app/userdicdialogs/UserDicDlg.h"
#include "editor/testsupport/ScriptedPrompt.h"
#include "editor/testsupport/wine/DrivenProcess.h"
#include "editor/testsupport/wine/WindowDriver.h"

#include "DicReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

// The program vrnuser driven as a user would: its dictionary folder is
// found through LOCALAPPDATA, which points at a folder of the test's own,
// and vrnudic.exe of this build lies beside it.

namespace {

std::string readBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary);
    out << bytes;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }


struct FindArgs {
    DWORD process;
    const wchar_t* title;
    HWND except;
    HWND found;
};

BOOL CALLBACK findOther(HWND window, LPARAM data) {
    FindArgs* a = reinterpret_cast<FindArgs*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != a->process || window == a->except || !IsWindowVisible(window))
        return TRUE;
    if (WindowDriver::windowText(window) == a->title && WindowDriver::className(window) == L"#32770") {
        a->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog or message box of the process with that title other
// than `except`: the manager's questions share their sub-dialog's caption.
HWND waitForWindow(DWORD process, const wchar_t* title, HWND except = nullptr, DWORD timeoutMs = 10000) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        FindArgs a{process, title, except, nullptr};
        EnumWindows(findOther, reinterpret_cast<LPARAM>(&a));
        if (a.found)
            return a.found;
        Sleep(50);
    }
    return nullptr;
}

// The static text of a message box.
std::wstring boxText(HWND box) { return WindowDriver::itemText(box, 0xFFFF); }

void setItem(HWND dialog, int id, const wchar_t* text) {
    WindowDriver::sendMessage(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

int listCount(HWND main) {
    return static_cast<int>(WindowDriver::sendMessage(GetDlgItem(main, IDC_VRNU_LIST), LB_GETCOUNT));
}
int listSelection(HWND main) {
    return static_cast<int>(WindowDriver::sendMessage(GetDlgItem(main, IDC_VRNU_LIST), LB_GETCURSEL));
}

class Vrnuser : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root = std::wstring(temp) + L"vrnuser " + std::to_wstring(GetCurrentProcessId());
        dictionary = root + L"\\vorel\\vrdll";
        CreateDirectoryW(root.c_str(), nullptr);
        CreateDirectoryW((root + L"\\vorel").c_str(), nullptr);
        CreateDirectoryW(dictionary.c_str(), nullptr);
        DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", saved, MAX_PATH);
        hadLocal = n > 0 && n < MAX_PATH;
        SetEnvironmentVariableW(L"LOCALAPPDATA", root.c_str());
        std::string program = VOREL_VRNUSER;
        programPath = std::wstring(program.begin(), program.end());
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"LOCALAPPDATA", hadLocal ? saved : nullptr);
        for (const wchar_t* name : {L"\\user.org", L"\\user.dic", L"\\user.$$$"})
            DeleteFileW((dictionary + name).c_str());
        RemoveDirectoryW(dictionary.c_str());
        RemoveDirectoryW((root + L"\\vorel").c_str());
        RemoveDirectoryW(root.c_str());
    }
    HWND startProgram() {
        if (!program.start(L"\"" + programPath + L"\""))
            return nullptr;
        return waitForWindow(program.id(), L"ユーザ点訳辞書管理");
    }

    std::wstring root, dictionary, programPath;
    wchar_t saved[MAX_PATH] = {};
    bool hadLocal = false;
    DrivenProcess program;
};

// 山田 ~ﾔﾏﾀﾞ # and 川 ~ｶﾜ % in Shift-JIS with CR LF.
const char kSeed[] = "\x8e\x52\x93\x63 ~\xd4\xcf\xc0\xde #\r\n"
                     "\x90\xec ~\xb6\xdc %\r\n";

TEST_F(Vrnuser, AddSearchDeleteAndSaveRewriteAndCompileTheDictionary) {
    writeBytes(dictionary + L"\\user.org", kSeed);
    HWND main = startProgram();
    ASSERT_NE(nullptr, main);
    const DWORD pid = program.id();
    EXPECT_EQ(L"終了(&X)", WindowDriver::itemText(main, IDC_VRNU_CLOSE));
    ASSERT_EQ(2, listCount(main));
    EXPECT_EQ(0, listSelection(main));

    // Add 本田 read ほんだ as 固有名詞 (index 3): it sorts before 川 and 山田.
    ASSERT_TRUE(WindowDriver::pressButton(main, IDC_VRNU_ADD));
    HWND add = waitForWindow(pid, L"ユーザ辞書登録追加");
    ASSERT_NE(nullptr, add);
    EXPECT_EQ(L"追加", WindowDriver::itemText(add, IDC_VRNU_ACTION));
    EXPECT_EQ(20, WindowDriver::sendMessage(GetDlgItem(add, IDC_VRNU_PART), CB_GETCOUNT));
    setItem(add, IDC_VRNU_WORD, L"本田");
    setItem(add, IDC_VRNU_READING, L"ほんだ");
    WindowDriver::sendMessage(GetDlgItem(add, IDC_VRNU_PART), CB_SETCURSEL, 3);
    ASSERT_TRUE(WindowDriver::pressButton(add, IDC_VRNU_ACTION));
    ASSERT_TRUE(WindowDriver::waitGone(add, 10000));
    ASSERT_EQ(3, listCount(main));
    EXPECT_EQ(0, listSelection(main));

    // Search by the reading かわ: 川 at line 1, then no further search.
    ASSERT_TRUE(WindowDriver::pressButton(main, IDC_VRNU_SEARCH));
    HWND search = waitForWindow(pid, L"ユーザ辞書登録検索");
    ASSERT_NE(nullptr, search);
    EXPECT_EQ(21, WindowDriver::sendMessage(GetDlgItem(search, IDC_VRNU_PART), CB_GETCOUNT));
    EXPECT_EQ(20, WindowDriver::sendMessage(GetDlgItem(search, IDC_VRNU_PART), CB_GETCURSEL));
    setItem(search, IDC_VRNU_READING, L"かわ");
    ASSERT_TRUE(WindowDriver::pressButton(search, IDC_VRNU_ACTION));
    HWND next = waitForWindow(pid, L"ユーザ辞書登録検索", search);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(L"次に一致するものを検索しますか？", boxText(next));
    ASSERT_TRUE(WindowDriver::pressButton(next, IDNO));
    ASSERT_TRUE(WindowDriver::waitGone(search, 10000));
    EXPECT_EQ(1, listSelection(main));

    // Delete it: the sub-dialog shows its line and asks itself.
    ASSERT_TRUE(WindowDriver::pressButton(main, IDC_VRNU_DELETE));
    HWND remove = waitForWindow(pid, L"ユーザ辞書登録削除");
    ASSERT_NE(nullptr, remove);
    EXPECT_EQ(0u, WindowDriver::itemText(remove, IDC_VRNU_ITEM).find(L"川"));
    ASSERT_TRUE(WindowDriver::pressButton(remove, IDC_VRNU_ACTION));
    HWND question = waitForWindow(pid, L"ユーザ辞書登録削除", remove);
    ASSERT_NE(nullptr, question);
    EXPECT_EQ(L"この登録を削除しますか？", boxText(question));
    ASSERT_TRUE(WindowDriver::pressButton(question, IDYES));
    ASSERT_TRUE(WindowDriver::waitGone(remove, 10000));
    ASSERT_EQ(2, listCount(main));

    // Save: the source in list order, the old one kept as user.$$$, and the
    // compiler run on it (the dialog waits for it).
    // Sent, not posted: a message sent after a posted click would be
    // handled before it, and the file read before it is written.
    LRESULT answered = 0;
    ASSERT_TRUE(WindowDriver::sendMessageTimeout(main, WM_COMMAND, MAKEWPARAM(IDC_VRNU_UPDATE, BN_CLICKED),
                                                 reinterpret_cast<LPARAM>(GetDlgItem(main, IDC_VRNU_UPDATE)),
                                                 30000, &answered));
    EXPECT_EQ("\x96\x7b\x93\x63 ~\xce\xdd\xc0\xde $\r\n"
              "\x8e\x52\x93\x63 ~\xd4\xcf\xc0\xde #\r\n",
              readBytes(dictionary + L"\\user.org"));
    EXPECT_EQ(kSeed, readBytes(dictionary + L"\\user.$$$"));

    dicreader::Dic dic = dicreader::readDic(readBytes(dictionary + L"\\user.dic"));
    ASSERT_TRUE(dic.valid) << dic.error;
    std::set<std::tuple<unsigned, std::string, std::string, std::string>> entries;
    for (const dicreader::Block& b : dic.blocks)
        for (const dicreader::Group& g : b.groups)
            for (const dicreader::Entry& e : dicreader::entriesOf(g.bytes))
                entries.insert(std::make_tuple(g.key, e.wordRest, e.reading, e.code));
    std::set<std::tuple<unsigned, std::string, std::string, std::string>> expected = {
        std::make_tuple(0x967bu, std::string("\x93\x63"), std::string("~\xce\xdd\xc0\xde"), std::string(" $")),
        std::make_tuple(0x8e52u, std::string("\x93\x63"), std::string("~\xd4\xcf\xc0\xde"), std::string(" #")),
    };
    EXPECT_EQ(expected, entries);

    // Nothing is left unsaved: the close button ends the program at once.
    ASSERT_TRUE(WindowDriver::pressButton(main, IDC_VRNU_CLOSE));
    ASSERT_TRUE(program.wait(10000));
    EXPECT_EQ(0, program.exitCode());
}

TEST_F(Vrnuser, ClosingWithChangesAsksAndNoKeepsTheSource) {
    writeBytes(dictionary + L"\\user.org", kSeed);
    HWND main = startProgram();
    ASSERT_NE(nullptr, main);
    const DWORD pid = program.id();

    // A word in half-width letters only is refused and the sub-dialog stays.
    ASSERT_TRUE(WindowDriver::pressButton(main, IDC_VRNU_ADD));
    HWND add = waitForWindow(pid, L"ユーザ辞書登録追加");
    ASSERT_NE(nullptr, add);
    setItem(add, IDC_VRNU_WORD, L"abc");
    setItem(add, IDC_VRNU_READING, L"えーびーしー");
    ASSERT_TRUE(WindowDriver::pressButton(add, IDC_VRNU_ACTION));
    HWND refused = waitForWindow(pid, L"ユーザ辞書登録追加", add);
    ASSERT_NE(nullptr, refused);
    EXPECT_EQ(L"単語を入力しなおしてください", boxText(refused));
    ASSERT_TRUE(WindowDriver::pressButton(refused, IDOK));
    ASSERT_TRUE(WindowDriver::waitGone(refused, 10000));
    EXPECT_TRUE(IsWindow(add));
    setItem(add, IDC_VRNU_WORD, L"田中");
    setItem(add, IDC_VRNU_READING, L"たなか");
    ASSERT_TRUE(WindowDriver::pressButton(add, IDC_VRNU_ACTION));
    ASSERT_TRUE(WindowDriver::waitGone(add, 10000));
    ASSERT_EQ(3, listCount(main));

    // The close box asks; No ends without writing anything.
    ASSERT_TRUE(WindowDriver::closeWindow(main));
    HWND ask = waitForWindow(pid, L"VRNUSER 終了処理");
    ASSERT_NE(nullptr, ask);
    EXPECT_EQ(L"変更がありますが、辞書の変更をしますか？", boxText(ask));
    ASSERT_TRUE(WindowDriver::pressButton(ask, IDNO));
    ASSERT_TRUE(program.wait(10000));
    EXPECT_EQ(0, program.exitCode());
    EXPECT_EQ(kSeed, readBytes(dictionary + L"\\user.org"));
    EXPECT_FALSE(exists(dictionary + L"\\user.dic"));
    EXPECT_FALSE(exists(dictionary + L"\\user.$$$"));
}

// The editor's manager in this process, on the editor's templates: the
// change sub-dialog opened by a double click, and the buttons that need a
// record.
class EditorManager : public Vrnuser {
protected:
    void SetUp() override {
        Vrnuser::SetUp();
        saved = userdic::userDicFolders().dictionaryFolder;
        userdic::userDicFolders().dictionaryFolder = PathString(dictionary.c_str());
    }
    void TearDown() override {
        userdic::userDicFolders().dictionaryFolder = saved;
        Vrnuser::TearDown();
    }
    PathString saved;
};

template <class Action>
std::thread whenDialog(const wchar_t* title, Action action) {
    DWORD self = GetCurrentProcessId();
    return std::thread([=] {
        HWND dialog = waitForWindow(self, title);
        if (dialog)
            action(dialog);
    });
}

TEST_F(EditorManager, DoubleClickChangesTheEntryAndCloseAsks) {
    writeBytes(dictionary + L"\\user.org", kSeed);
    ScriptedPrompt prompt({7 /* No: keep the source */});
    std::wstring closeText, word, reading, action;
    LRESULT part = -1;
    int countAfter = 0, selectedAfter = -1;
    std::wstring firstLine;
    std::thread user = whenDialog(L"ユーザ点訳辞書管理", [&](HWND main) {
        closeText = WindowDriver::itemText(main, IDC_VRNU_CLOSE);
        HWND list = GetDlgItem(main, IDC_VRNU_LIST);
        // 川 (line 0) and 山田 (line 1): the user picks 山田 and double-clicks it.
        WindowDriver::sendMessage(list, LB_SETCURSEL, 1);
        WindowDriver::sendMessage(main, WM_COMMAND, MAKEWPARAM(IDC_VRNU_LIST, LBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(list));
        WindowDriver::postMessage(main, WM_COMMAND, MAKEWPARAM(IDC_VRNU_LIST, LBN_DBLCLK),
                                  reinterpret_cast<LPARAM>(list));
        HWND change = waitForWindow(GetCurrentProcessId(), L"ユーザ辞書登録変更");
        if (!change)
            return;
        word = WindowDriver::itemText(change, IDC_VRNU_WORD);
        reading = WindowDriver::itemText(change, IDC_VRNU_READING);
        action = WindowDriver::itemText(change, IDC_VRNU_ACTION);
        part = WindowDriver::sendMessage(GetDlgItem(change, IDC_VRNU_PART), CB_GETCURSEL);
        // 山田 read さんだ as 人名.
        setItem(change, IDC_VRNU_READING, L"さんだ");
        WindowDriver::sendMessage(GetDlgItem(change, IDC_VRNU_PART), CB_SETCURSEL, 0);
        WindowDriver::pressButton(change, IDC_VRNU_ACTION);
        WindowDriver::waitGone(change, 10000);
        countAfter = listCount(main);
        selectedAfter = listSelection(main);
        WindowDriver::closeWindow(main);
    });
    runUserDicManager(nullptr);
    user.join();

    EXPECT_EQ(L"閉じる", closeText);
    EXPECT_EQ(L"山田", word);
    EXPECT_EQ(L"やまだ", reading); // the display form, in full width as the list shows it
    EXPECT_EQ(L"変更", action);
    EXPECT_EQ(1, part);           // 人姓
    EXPECT_EQ(2, countAfter);
    EXPECT_EQ(1, selectedAfter);  // 川 still sorts above 山田 by its word
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_EQ(u"変更がありますが、辞書の変更をしますか？", prompt.shown[0].text);
    EXPECT_EQ(u"VRNUSER 終了処理", prompt.shown[0].caption);
    EXPECT_EQ(kSeed, readBytes(dictionary + L"\\user.org"));
}

TEST_F(EditorManager, WithoutEntriesOnlyAddSaveAndCloseAreOn) {
    ScriptedPrompt prompt;
    bool change = true, search = true, remove = true, add = false, update = false;
    std::thread user = whenDialog(L"ユーザ点訳辞書管理", [&](HWND main) {
        change = IsWindowEnabled(GetDlgItem(main, IDC_VRNU_CHANGE)) != 0;
        search = IsWindowEnabled(GetDlgItem(main, IDC_VRNU_SEARCH)) != 0;
        remove = IsWindowEnabled(GetDlgItem(main, IDC_VRNU_DELETE)) != 0;
        add = IsWindowEnabled(GetDlgItem(main, IDC_VRNU_ADD)) != 0;
        update = IsWindowEnabled(GetDlgItem(main, IDC_VRNU_UPDATE)) != 0;
        WindowDriver::pressButton(main, IDC_VRNU_CLOSE);
    });
    runUserDicManager(nullptr);
    user.join();
    EXPECT_FALSE(change || search || remove);
    EXPECT_TRUE(add && update);
    EXPECT_TRUE(prompt.shown.empty()); // nothing changed, nothing asked
}

} // namespace
