#ifndef EDITOR_FORMATS_CALENDARDATE_H
#define EDITOR_FORMATS_CALENDARDATE_H

// The day a file is written, as braille files record it. Writers take the
// clock as a function so that their output can be pinned byte for byte.
struct CalendarDate {
    unsigned year;
    unsigned month;
    unsigned day;
};

using DateClock = CalendarDate (*)();

// Today in local time.
CalendarDate systemDate();

#endif
