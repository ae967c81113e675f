/*
 * Turns two byte counts into one progress line: the percentage first, then both counts in
 * kilobytes joined around it. Digits come out last first and go in at the front; the do-while
 * loops make a zero still show one digit.
 */
#include "editor/app/update/DownloadProgress.h"

int downloadPercent(std::uint64_t received, std::uint64_t total) {
    if (total == 0 || received >= total)
        return 100;
    // received < total <= 2^32, so received * 100 fits in 64 bits.
    return static_cast<int>(received * 100 / total);
}

std::u16string formatKilobytes(std::uint64_t count) {
    std::u16string digits;
    std::uint64_t n = count / 1000;
    int inGroup = 0;
    do {
        // The comma waits until a fourth digit is due, so 123,456 bytes give "123KB" with no
        // leading comma.
        if (inGroup == 3) {
            digits.insert(digits.begin(), u',');
            inGroup = 0;
        }
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
        ++inGroup;
        n /= 10;
    } while (n != 0);
    return digits + u"KB";
}

std::u16string downloadDetailText(std::uint64_t received, std::uint64_t total) {
    std::u16string percent;
    int p = downloadPercent(received, total);
    do {
        percent.insert(percent.begin(), static_cast<char16_t>(u'0' + p % 10));
        p /= 10;
    } while (p != 0);
    return formatKilobytes(received) + u" / " + formatKilobytes(total) + u" (" + percent + u"%)";
}
