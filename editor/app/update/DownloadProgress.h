#ifndef EDITOR_APP_UPDATE_DOWNLOADPROGRESS_H
#define EDITOR_APP_UPDATE_DOWNLOADPROGRESS_H

#include <cstdint>
#include <string>

// What the progress dialog shows of a download: the percentage of the
// expected size received so far, and the detail line "received / total
// (percent%)" in kilobytes of 1,000 bytes.

// received * 100 / total in 64-bit arithmetic, so that a package beyond
// 42.9 MB does not wrap; 100 when total is 0. A count beyond the total is
// shown as 100.
int downloadPercent(std::uint64_t received, std::uint64_t total);

// count / 1000 with a comma before every group of three digits from the
// right, then "KB": 999 gives "0KB", 1,234,567 gives "1,234KB".
std::u16string formatKilobytes(std::uint64_t count);

// "%s / %s (%d%c)" with both counts in kilobytes, the percentage and "%".
std::u16string downloadDetailText(std::uint64_t received, std::uint64_t total);

#endif
