/*
 * Tests the accessibility objects: how their references are counted across a disconnect, what they
 * answer by default, how type information is loaded, and how location and navigation follow real
 * windows. The objects are created with new and never deleted directly; disconnect and Release
 * bring the count to zero, and CountedAcc makes that moment visible.
 */
#include "editor/ui/Acc.h"
#include "editor/ui/AccEx.h"
#include "editor/ui/Panel.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

namespace {

// Counts its deletion so the tests see when the last reference went.
class CountedAcc : public AccEx {
public:
    // The counter belongs to the test and must outlive the object, whose destructor writes to it.
    explicit CountedAcc(int* deleted) : deleted(deleted) {}
    ~CountedAcc() override { ++*deleted; }
    int* deleted;
};

// Builds the integer child id the accessibility calls expect; 0 means the object itself.
VARIANT childId(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Takes over the string and frees it, so a BSTR may be passed here once. A null one gives an empty
// text.
std::wstring text(BSTR b) {
    std::wstring s = b ? std::wstring(b, SysStringLen(b)) : std::wstring();
    SysFreeString(b);
    return s;
}

TEST(Acc, CountingGoesOnAfterDisconnectAndTheLastReleaseDeletes) {
    int deleted = 0;
    CountedAcc* acc = new CountedAcc(&deleted);
    EXPECT_EQ(1, acc->references()); // the window's own
    EXPECT_EQ(2u, acc->AddRef());    // a client
    EXPECT_EQ(1u, acc->Release());
    EXPECT_EQ(0, deleted);           // the window still holds it
    // The client's reference carries the object through the disconnect: the count goes from 1 to 2
    // here and back to 1 when the window gives up its own.
    acc->AddRef();
    acc->disconnect();
    EXPECT_EQ(0, deleted);
    EXPECT_EQ(1, acc->references());
    acc->disconnect(); // a second disconnect gives nothing back again
    EXPECT_EQ(1, acc->references());
    EXPECT_EQ(2u, acc->AddRef()); // counting goes on
    // Starts as a non-null value to prove that the refused call clears the output.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->QueryInterface(IID_IAccessible, &out));
    EXPECT_EQ(nullptr, out);
    BSTR name = nullptr;
    EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->get_accName(childId(0), &name));
    long count = 5;
    EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->get_accChildCount(&count));
    EXPECT_EQ(1u, acc->Release());
    EXPECT_EQ(0, deleted);
    // The client's last reference goes, and the deletion happens here rather than at the
    // disconnect.
    EXPECT_EQ(0u, acc->Release());
    EXPECT_EQ(1, deleted);
}

TEST(Acc, DisconnectWithoutClientsDeletesAtOnce) {
    int deleted = 0;
    CountedAcc* acc = new CountedAcc(&deleted);
    // The window's reference is the sole one, so the count drops from 1 to 0 and `acc` dangles
    // from here on.
    acc->disconnect();
    EXPECT_EQ(1, deleted);
}

TEST(Acc, DefaultAnswers) {
    int deleted = 0;
    CountedAcc* acc = new CountedAcc(&deleted);
    BSTR b = nullptr;
    EXPECT_EQ(S_OK, acc->get_accName(childId(0), &b));
    EXPECT_EQ(L"AccExクラスのデフォルトname文字列です。", text(b));
    EXPECT_EQ(S_OK, acc->get_accValue(childId(0), &b));
    EXPECT_EQ(L"AccExクラスのデフォルトvalue文字列です。", text(b));
    EXPECT_EQ(S_OK, acc->get_accDefaultAction(childId(0), &b));
    EXPECT_EQ(L"AccExクラスのデフォルトaction文字列です。", text(b));
    // The qualified call bypasses AccEx's override and checks the base class's own text.
    EXPECT_EQ(S_OK, acc->Acc::get_accName(childId(0), &b));
    EXPECT_EQ(L"The name string of the TOLVA Msaa class", text(b));
    EXPECT_EQ(S_OK, acc->Acc::get_accDefaultAction(childId(0), &b));
    EXPECT_EQ(L"Default Action string.", text(b));
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(S_OK, acc->get_accRole(childId(0), &v));
    EXPECT_EQ(VT_I4, v.vt);
    EXPECT_EQ(42, v.lVal);
    EXPECT_EQ(S_OK, acc->get_accState(childId(0), &v));
    EXPECT_EQ(256, v.lVal);
    // No help text is a success code, S_FALSE, with a null string, not an error.
    EXPECT_EQ(S_FALSE, acc->get_accHelp(childId(0), &b));
    EXPECT_EQ(nullptr, b);
    EXPECT_EQ(E_INVALIDARG, acc->get_accName(childId(3), &b)); // no element 3

    VARIANT bstrChild;
    VariantInit(&bstrChild);
    bstrChild.vt = VT_BSTR;
    bstrChild.bstrVal = nullptr;
    IDispatch* d = nullptr;
    EXPECT_EQ(E_INVALIDARG, acc->get_accChild(bstrChild, &d));
    EXPECT_EQ(S_OK, acc->get_accChild(childId(0), &d));
    EXPECT_EQ(static_cast<IDispatch*>(acc), d);
    // get_accChild handed out a counted reference. Without this release the disconnect at the end
    // would not delete the object.
    d->Release();
    EXPECT_EQ(S_FALSE, acc->get_accChild(childId(2), &d));
    EXPECT_EQ(nullptr, d);

    void* out = nullptr;
    EXPECT_EQ(E_NOINTERFACE, acc->QueryInterface(IID_IStream, &out));
    UINT count = 7;
    EXPECT_EQ(S_OK, acc->GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);
    // With a type info count of 0 even index 0 must fail, and the non-null start value shows that
    // the pointer is cleared.
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(DISP_E_BADINDEX, acc->GetTypeInfo(1, 0, &info));
    EXPECT_TRUE(FAILED(acc->GetTypeInfo(0, 0, &info)));
    EXPECT_EQ(nullptr, info);
    acc->disconnect();
    EXPECT_EQ(1, deleted);
}

TEST(Acc, TypeInformationIsLoadedOnlyByFullPath) {
    std::wstring path = Acc::accessibleTypeInfoPath();
    // The expected ending has 14 characters. A shorter path would make the subtraction below wrap,
    // so the test stops here; a longer one has something in front of the file name.
    ASSERT_GT(path.size(), 14u);
    EXPECT_EQ(L"\\vrn32msaa.exe", path.substr(path.size() - 14));
    EXPECT_FALSE(PathIsRelativeW(path.c_str()));
    // Not installed beside the tests: absent means none.
    EXPECT_FALSE(Acc::loadAccessibleTypeInfo(path));
    // A bare name is refused even where the search path would find a
    // type library (the platform's own accessibility library has one).
    EXPECT_FALSE(Acc::loadAccessibleTypeInfo(L"oleacc.dll"));
    Acc::releaseAccessibleTypeInfo();
}

class TitledPanel : public Panel {
public:
    const char* title() override { return "pane"; }
};

TEST(Acc, LocationAndNavigationFollowTheWindows) {
    Panel root;
    root.setStyle(WS_POPUP | WS_CLIPCHILDREN);
    root.setPlacement(RECT{0, 0, 300, 200});
    root.createPane();
    Panel* only = new TitledPanel;
    only->attach(&root, true, true);
    only->setPlacement(RECT{10, 20, 110, 70});
    only->createPane();
    // The sizes are set directly in the platform's terms, 100 by 50 for the child. The popup has
    // no frame and stands at the screen's origin, so the child's position in it is also its screen
    // position.
    MoveWindow(root.hwnd, 0, 0, 300, 200, FALSE);
    MoveWindow(only->hwnd, 10, 20, 100, 50, FALSE);
    AccExWndRef* acc = new AccExWndRef(only);
    long l, t, w, h;
    EXPECT_EQ(S_OK, acc->accLocation(&l, &t, &w, &h, childId(0)));
    EXPECT_EQ(10, l);
    EXPECT_EQ(20, t);
    // One more than the window's 100 pixels, and likewise 51 for a height of 50.
    EXPECT_EQ(101, w);
    EXPECT_EQ(51, h);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, acc->Acc::accLocation(&l, &t, &w, &h, childId(1)));

    VARIANT end;
    VariantInit(&end);
    // The pane has no sibling, so the answer is S_FALSE and the variant stays empty.
    EXPECT_EQ(S_FALSE, acc->accNavigate(NAVDIR_NEXT, childId(0), &end));
    EXPECT_EQ(VT_EMPTY, end.vt);
    EXPECT_EQ(S_OK, acc->accNavigate(NAVDIR_FIRSTCHILD, childId(0), &end));
    EXPECT_EQ(VT_DISPATCH, end.vt);
    // Releases the child object that the navigation returned in the variant.
    VariantClear(&end);
    EXPECT_EQ(S_FALSE, acc->accNavigate(NAVDIR_NEXT, childId(2), &end)); // no second window
    // The accessible object lets go before the windows are destroyed. `only` is not deleted here,
    // since a Panel deletes its child panes.
    acc->disconnect();
    DestroyWindow(root.hwnd);
}

} // namespace
