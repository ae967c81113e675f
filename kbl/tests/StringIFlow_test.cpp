/*
 * Checks an input flow that reads the units of a string view, for units of one, two and four
 * bytes. The typed tests cover reading in place, the refusal of other widths and block reads; a
 * last test with char alone goes through the null, empty and closed states. Failing reads are told
 * apart by the code that ioCode returns: 1 at the end of the text, 3 on a flow that is not open, 5
 * for a width other than the string's.
 */
#include "kbl/base/StringIFlow.h"

#include "TestFlows.h"

#include <gtest/gtest.h>

using namespace KBL;
using namespace KBLTest;

namespace {
template <class T> class StringIFlowWidths : public ::testing::Test {};
typedef ::testing::Types<char, unsigned short, unsigned int> Widths;
TYPED_TEST_SUITE(StringIFlowWidths, Widths);
} // namespace

TYPED_TEST(StringIFlowWidths, ReadsTheViewInPlace) {
    typedef TypeParam T;
    TString<T> s = widen<T>("ab");
    StringIFlow<T> in(&s);
    EXPECT_EQ(in.unitMask(), sizeof(T));
    EXPECT_TRUE(in.isOpen());
    EXPECT_TRUE(in.isReady());
    EXPECT_TRUE(in.isAtStart());
    EXPECT_EQ(in.template readUnitOf<T>(), T('a'));
    EXPECT_FALSE(in.isAtStart());
    s.data()[1] = T('z'); // a unit changed in place is read as it is now
    EXPECT_EQ(in.template readUnitOf<T>(), T('z'));
    EXPECT_EQ(ioCode([&] { in.template readUnitOf<T>(); }), 1);
    EXPECT_EQ(ioUnit([&] { in.template readUnitOf<T>(); }), "kbl/base/StringIFlow");
    EXPECT_TRUE(in.rewind());
    EXPECT_TRUE(in.isAtStart());
    EXPECT_EQ(in.template readUnitOf<T>(), T('a'));

    // A unit with all bits set is ordinary text here and must not be taken for an end mark.
    TString<T> big = widen<T>("x");
    big.append(static_cast<T>(-1));
    StringIFlow<T> all(&big);
    all.template readUnitOf<T>();
    EXPECT_EQ(all.template readUnitOf<T>(), static_cast<T>(-1)) << "no unit is changed";
}

TYPED_TEST(StringIFlowWidths, OtherWidthsAreRefusedWhateverTheState) {
    typedef TypeParam T;
    TString<T> s = widen<T>("abc");
    StringIFlow<T> in(&s);
    StringIFlow<T> none(nullptr);
    // The flow without a string would fail with 3 on its own width, so getting 5 from it shows
    // that the width is checked before the state.
    for (StringIFlow<T>* f : {&in, &none}) {
        // The matching width is left out, as it would succeed on the open flow and move it off its
        // start.
        if (sizeof(T) != 1) {
            EXPECT_EQ(ioCode([&] { f->readChar(); }), 5);
        }
        if (sizeof(T) != 2) {
            EXPECT_EQ(ioCode([&] { f->readUShort(); }), 5);
        }
        if (sizeof(T) != 4) {
            EXPECT_EQ(ioCode([&] { f->readUInt(); }), 5);
        }
    }
    EXPECT_TRUE(in.isAtStart()) << "refused reads consume nothing";
}

TYPED_TEST(StringIFlowWidths, BlockReadStopsAtTheEnd) {
    typedef TypeParam T;
    TString<T> s = widen<T>("abc");
    StringIFlow<T> in(&s);
    T buf[10] = {};
    unsigned got = 0;
    // Asking for more than is left is no error: 10 are wanted, 3 are delivered, and got tells how
    // many.
    in.read(10, buf, &got);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(buf[2], T('c'));
}

TEST(StringIFlow, NullEmptyClosedAndMiddleViews) {
    StringIFlow<char> none(nullptr);
    EXPECT_FALSE(none.isOpen());
    EXPECT_FALSE(none.isAtStart());
    EXPECT_FALSE(none.rewind());
    EXPECT_FALSE(none.isReady());
    EXPECT_EQ(ioCode([&] { none.readChar(); }), 3);

    // An empty string still gives an open flow, so reading fails with the end code 1 and not with
    // 3.
    String empty;
    StringIFlow<char> e(&empty);
    EXPECT_TRUE(e.isOpen());
    EXPECT_TRUE(e.isAtStart());
    EXPECT_EQ(ioCode([&] { e.readChar(); }), 1);

    String whole("0123456789");
    // Four units from offset 3 are "3456"; the line ends with the view although the string goes
    // on.
    SubString middle(whole, 3, 4);
    StringIFlow<char> m(&middle);
    String line;
    EXPECT_TRUE(m.readLine(line, false));
    EXPECT_TRUE(line.equals("3456")) << "only the view's units";

    EXPECT_TRUE(m.close());
    EXPECT_FALSE(m.close());
    EXPECT_FALSE(m.isOpen());
    EXPECT_FALSE(m.rewind());
    EXPECT_EQ(ioCode([&] { m.readChar(); }), 3);
    EXPECT_EQ(ioCode([&] { m.readUInt(); }), 5);
}
