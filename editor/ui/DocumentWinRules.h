#ifndef EDITOR_UI_DOCUMENTWINRULES_H
#define EDITOR_UI_DOCUMENTWINRULES_H

#include <cstddef>
#include <string>
#include <vector>

// What the document frame decides without a window: its title, the
// autosave period, the window menu's items and the order dropped files are
// handled in.

// The frame's title: the file-name part of the path (the whole path when
// it has none, as for an untitled document), "(読み取り専用)" right after it
// for a read-only document, then " - VOREL for Windows Version 6".
std::u16string documentWinTitle(const std::u16string& path, bool readOnly);

// The autosave timer's period in milliseconds from the AutoSaveTime
// setting's text (minutes). A value that is not a number is the default of
// 15 minutes; the period is held between one minute and one day, so a zero
// does not fire the timer without pause and a huge value does not overflow
// the timer's 32-bit period.
unsigned autoSavePeriodMs(const std::u16string& minutesText);
const unsigned kAutoSaveDefaultMinutes = 15;
const unsigned kAutoSaveMinMinutes = 1;
const unsigned kAutoSaveMaxMinutes = 24 * 60;

// The window menu lists at most this many documents, with the command ids
// from kWindowMenuFirstId on.
const int kWindowMenuFirstId = 1430;
const std::size_t kWindowMenuMaxItems = 10;
// The window menu's position in the frame's menu bar.
const int kWindowMenuPosition = 6;
struct WindowMenuItem {
    int id;
    std::u16string text;
};
std::vector<WindowMenuItem> windowMenuItems(const std::vector<std::u16string>& documentPaths);

// The indexes of `count` dropped files in the order they are opened: the
// last first.
std::vector<unsigned> droppedFileOrder(unsigned count);

#endif
