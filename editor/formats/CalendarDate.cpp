#include "editor/formats/CalendarDate.h"

#include <ctime>

CalendarDate systemDate() {
    std::time_t now = std::time(nullptr);
    // Only the UI thread writes files, so the shared result of localtime is safe.
    const std::tm* t = std::localtime(&now);
    if (t == nullptr)
        return CalendarDate{1970, 1, 1};
    return CalendarDate{static_cast<unsigned>(t->tm_year + 1900), static_cast<unsigned>(t->tm_mon + 1),
                        static_cast<unsigned>(t->tm_mday)};
}
