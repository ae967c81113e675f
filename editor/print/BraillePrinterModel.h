#ifndef EDITOR_PRINT_BRAILLEPRINTERMODEL_H
#define EDITOR_PRINT_BRAILLEPRINTERMODEL_H

#include <cstdint>
#include <vector>

struct ModelSequences;

// The braille printer models, one record per printer type id (0 to 35),
// in the order the stored setting `BraillePrinter` counts them. The table
// is the one place that says what a model offers and what it is sent: its
// settings lists, its companion line and its control sequences.
struct BraillePrinterModel {
    const char* name;              // display name, Shift_JIS; null ends the table
    std::int32_t paperLengthList;  // which paper-length list the settings offer
    std::int32_t methodList;       // which printing-method list the settings offer
    std::int32_t inkColumnLimit;   // most ink or kana columns per line; 0: not checked
    std::int32_t lineKind;         // 0 ink line, 1 kana line, 2 braille only
    unsigned groups;               // PrinterGroup bits
    const ModelSequences* sequences;
};

enum PrinterGroup : unsigned {
    kGroupInkLine = 1u << 0,   // an ink or kana line is read for every braille line
    kGroupKanaLine = 1u << 1,  // the print file's ink section comes from the kana layer
    kGroupBmp320Ink = 1u << 2, // ink and braille lines are buffered page by page
    kGroupDogMulti = 1u << 3,  // block-structured output with line tables
    kGroupBt201 = 1u << 4,     // the printer-name list ends with the USB entry
    kGroupEmprint = 1u << 5,   // printed on a Windows printer with a braille font
    kGroupInkImage = 1u << 6,  // ink lines sent as dot images drawn with a font
};

enum : int { kPrinterModelCount = 36 };

// The 36 records and the terminator.
extern const BraillePrinterModel printerModelTable[kPrinterModelCount + 1];

// The record of a printer type id; null for a negative id or one of 36 or more.
const BraillePrinterModel* printerModelById(int id);

// Group tests on a printer type id; false for an id outside the table.
bool hasInkLine(int id);
bool printerHasKanaLine(int id);
bool isBmp320Ink(int id);
bool isDogMulti(int id);
bool isBt201Model(int id);
bool isEmprintFamily(int id);
bool drawsInkImages(int id);

// The names of the settings lists, Shift_JIS: paper lengths (printer
// default, 10 to 15 inches), paper sizes (printer default, A4, B5, 10
// inches) and printing methods (single-sided, manual duplex, duplex).
extern const char* const paperLengthNames[7];
extern const char* const paperSizeNames[4];
extern const char* const paperSetNames[3];

// What the settings offer for a model, in list order.
std::vector<const char*> paperLengthChoices(const BraillePrinterModel& model);
std::vector<const char*> methodChoices(const BraillePrinterModel& model);

// The paper length code the sequences work with, from the stored
// `BraillePaper` index: 0 printer default, else the length in inches
// (10 to 15); any other stored value is passed on unchanged.
int paperLengthCode(int braillePaper);

// The side mode from the stored `BraillePaperSet`: 1 single-sided, 2 manual
// duplex both sides, 3 manual front sides only, 4 manual back sides only,
// 5 automatic duplex; -1 for a stored value outside 0 to 4, which prints
// nothing.
int sideMode(int braillePaperSet);

#endif
