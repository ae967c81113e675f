/*
 * Plain decisions on strings and numbers for the document frame; no function keeps state or makes
 * a Windows call, so the order of calls does not matter.
 */
#include "editor/ui/DocumentWinRules.h"

std::u16string documentWinTitle(const std::u16string& path, bool readOnly) {
    std::size_t cut = path.find_last_of(u"\\/:");
    std::u16string name = cut == std::u16string::npos ? path : path.substr(cut + 1);
    // A path that ends in a separator, such as C:\docs\, leaves no name, so the whole path is
    // shown.
    if (name.empty())
        name = path;
    if (readOnly)
        name += u"(読み取り専用)";
    name += u" - VOREL for Windows Version 6";
    return name;
}

unsigned autoSavePeriodMs(const std::u16string& minutesText) {
    std::size_t i = 0;
    while (i < minutesText.size() && (minutesText[i] == u' ' || minutesText[i] == u'\t'))
        ++i;
    unsigned long long minutes = 0;
    bool digits = false;
    for (; i < minutesText.size() && minutesText[i] >= u'0' && minutesText[i] <= u'9'; ++i) {
        digits = true;
        // Digits past the maximum are read but not added, which rules out overflow: 99999 stops at
        // 9999 and is then cut to 1440.
        if (minutes <= kAutoSaveMaxMinutes)
            minutes = minutes * 10 + static_cast<unsigned>(minutesText[i] - u'0');
    }
    if (!digits)
        minutes = kAutoSaveDefaultMinutes;
    if (minutes < kAutoSaveMinMinutes)
        minutes = kAutoSaveMinMinutes;
    if (minutes > kAutoSaveMaxMinutes)
        minutes = kAutoSaveMaxMinutes;
    return static_cast<unsigned>(minutes) * 60000u;
}

std::vector<WindowMenuItem> windowMenuItems(const std::vector<std::u16string>& documentPaths) {
    std::vector<WindowMenuItem> items;
    for (std::size_t i = 0; i < documentPaths.size() && i < kWindowMenuMaxItems; ++i)
        items.push_back({kWindowMenuFirstId + static_cast<int>(i), documentPaths[i]});
    return items;
}

std::vector<unsigned> droppedFileOrder(unsigned count) {
    std::vector<unsigned> order;
    // Runs from count down to 1, so the unsigned counter never passes below zero; 3 files give 2,
    // 1, 0.
    for (unsigned i = count; i > 0; --i)
        order.push_back(i - 1);
    return order;
}
