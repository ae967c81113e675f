/*
 * Checks text exchange with other programs through the system clipboard, where they use UTF-16 and
 * the editor code page 932. One test plays the other program and pastes its text into a session;
 * the other copies from a session and reads the clipboard as Unicode.
 */
#include "editor/engine/editing/Clipboard.h"
#include "editor/engine/editing/Editor.h"

#include "EditingTestSupport.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Another program puts UTF-16 text on the system clipboard; the system
// offers it as plain text in the ANSI code page too.
bool putUnicodeText(const wchar_t* text) {
    // A message-only window serves as clipboard owner; EmptyClipboard hands ownership to the
    // window that opened the clipboard.
    HWND owner = CreateWindowExW(0, L"STATIC", L"other program", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (!owner || !OpenClipboard(owner))
        return false;
    EmptyClipboard();
    const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(h), text, bytes);
    GlobalUnlock(h);
    // Once SetClipboardData succeeds the memory belongs to the system, so it is not freed here.
    bool ok = SetClipboardData(CF_UNICODETEXT, h) != nullptr;
    CloseClipboard();
    DestroyWindow(owner);
    return ok;
}

} // namespace

TEST_F(EditingTest, TheTextLayerPastesUnicodeTextOfAnotherProgramAsCodePage932) {
    ASSERT_TRUE(putUnicodeText(L"\u304b\u306a\r\n\u30bd")); // かな CR LF ソ (trail byte 0x5C)
    EXPECT_TRUE(Clipboard::hasFormat(Clipboard::kTextFormat));
    EditingSession s(sessionDoc(sessionPara("XY")), translator);
    // The caret stands between X and Y, so the line break leaves X before the first pasted part
    // and Y after the second.
    ASSERT_TRUE(s.run("caret 0 1\npaste\nresult true\n")) << s.error();
    EXPECT_EQ(layerTexts(s, 0), "X\x82\xa9\x82\xc8|\x83\x5cY");
}

TEST_F(EditingTest, CopiedTextReachesOtherProgramsAsUnicode) {
    EditingSession s(sessionDoc(sessionPara("ソか")), translator);
    // Offsets count bytes: two double-byte characters end at 4.
    ASSERT_TRUE(s.run("select 0 0 0 4\ncopy\nresult true\n")) << s.error();
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    // The handle belongs to the clipboard, so the text is copied out before CloseClipboard.
    std::wstring got = h ? std::wstring(static_cast<const wchar_t*>(GlobalLock(h))) : L"(none)";
    if (h)
        GlobalUnlock(h);
    CloseClipboard();
    EXPECT_EQ(got, L"\u30bd\u304b");
}
