/*
 * Checks the numbers and text of the download's progress display: byte counts as grouped
 * kilobytes, the percentage, and the detail line that joins them. The first two run over tables of
 * cases, the last over whole strings.
 */
#include "editor/app/update/DownloadProgress.h"

#include <gtest/gtest.h>

namespace {

struct KilobyteCase {
    std::uint64_t count;
    const char16_t* text;
};

// A kilobyte is 1,000 bytes here and the rest is cut off, not rounded: 999 gives 0 and 1234567
// gives 1,234.
const KilobyteCase kKilobyteCases[] = {
    {0, u"0KB"},
    {999, u"0KB"},
    {1000, u"1KB"},
    {999999, u"999KB"},
    {1000000, u"1,000KB"},
    {1234567, u"1,234KB"},
    {2500000, u"2,500KB"},
    {4294967295ull, u"4,294,967KB"},
    {123456789012ull, u"123,456,789KB"},
};

TEST(DownloadProgress, KilobytesGroupThreeDigits) {
    for (const KilobyteCase& c : kKilobyteCases)
        EXPECT_EQ(std::u16string(c.text), formatKilobytes(c.count)) << c.count;
}

struct PercentCase {
    std::uint64_t received;
    std::uint64_t total;
    int percent;
};

// Percentages are cut off too, so 2499999 of 2500000 stays at 99 until the last byte arrives.
// 43000000 * 100 is 4300000000, just above the 32-bit limit of 4294967295.
const PercentCase kPercentCases[] = {
    {0, 100, 0},
    {999, 2500000, 0},
    {1250000, 2500000, 50},
    {2499999, 2500000, 99},
    {2500000, 2500000, 100},
    {5, 0, 100},                        // no size: 100 throughout
    {0, 0, 100},
    {43000000, 50000000, 86},           // beyond 42.9 MB: 32 bits would wrap to 0
    {4000000000ull, 4294967295ull, 93}, // near the largest 32-bit size
};

TEST(DownloadProgress, PercentUsesSixtyFourBits) {
    for (const PercentCase& c : kPercentCases)
        EXPECT_EQ(c.percent, downloadPercent(c.received, c.total)) << c.received << " of " << c.total;
}

TEST(DownloadProgress, DetailLineShowsBothCountsAndThePercent) {
    EXPECT_EQ(u"0KB / 2,500KB (0%)", downloadDetailText(999, 2500000));
    EXPECT_EQ(u"1,250KB / 2,500KB (50%)", downloadDetailText(1250000, 2500000));
    EXPECT_EQ(u"0KB / 0KB (100%)", downloadDetailText(0, 0));
}

} // namespace
