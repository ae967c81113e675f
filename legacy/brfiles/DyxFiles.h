#ifndef LEGACY_BRFILES_DYXFILES_H
#define LEGACY_BRFILES_DYXFILES_H

// The batch converter's ways in and out of .dyx braille text: a .dyx
// file's braille section as a BES file, its text section as a text file
// or a dyx information file, and a .dyx assembled from a BES file and the
// information file written beside it.

#include "legacy/brfiles/OutputWriter.h"

#include <string>

namespace legacy {

// The braille section as a BES file; false when the file has no braille
// section, a geometry line gives a value outside 0-99, or the output
// cannot be written.
bool dyxToBes(const std::string& dyx, std::string* bes, const CalendarDay& today);
bool dyxToBesFile(const std::string& dyxPath, const std::string& besPath, const CalendarDay& today);

// The text section's lines without their letters ("R" ending in CR LF,
// "P" in a form feed, "T" left out); false when there is none.
bool dyxToText(const std::string& dyx, std::string* text);
bool dyxToTextFile(const std::string& dyxPath, const std::string& textPath);

enum { DyxInfoWritten = 0, DyxInfoFailed = 1, DyxInfoNoText = 2 };
// A dyx information file of the geometry and mode the .dyx gives (32,
// 22, "BR_J_E2" where it gives none) and its text section's records.
int dyxToInfo(const std::string& dyx, std::string* info);
int dyxToInfoFile(const std::string& dyxPath, const std::string& infoPath);

// What the assembly takes from the job.
struct DyxAssembly {
    int inputType = 1;
    bool relayout = false;
    bool pageNumbers = true;
    int firstPageNumber = 1;
};

// A .dyx from the job's BES file and information file. The file is
// written under a name of its own beside the output and put in the
// output's place in one step, so that a failure, or a job whose input is
// its output, never leaves the output missing or half written.
bool assembleDyx(const std::string& bes, const std::string& info, const DyxAssembly& job, std::string* dyx);
bool assembleDyxFile(const std::string& besPath, const std::string& infoPath, const std::string& outputPath,
                     const DyxAssembly& job);

// The page number of a title line of the given width: with numbers on "#"
// and the number in braille letters stand right-aligned at its end; with
// numbers off a number standing there is removed.
std::string placeTitlePageNumber(const std::string& title, int width, int number, bool numbersOn);

} // namespace legacy

#endif
