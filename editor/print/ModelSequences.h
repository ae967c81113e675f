#ifndef EDITOR_PRINT_MODELSEQUENCES_H
#define EDITOR_PRINT_MODELSEQUENCES_H

class EmbosserStream;

// The values a model's control sequences depend on, fixed for one run.
struct SequenceValues {
    int side;   // S: 1 single-sided, 2 manual both sides, 3 front only, 4 back only, 5 duplex
    int lines;  // L: lines per page
    int cells;  // C: cells per line
    int paper;  // P: 0 printer default, else inches
};

// What one model is sent around its lines. Every member is set; a model
// that sends nothing at a step has the step that sends nothing. Each
// answers false when sending failed.
struct ModelSequences {
    bool (*setup)(EmbosserStream&, const SequenceValues&);
    // Before a back page of a manual duplex print.
    bool (*backPageSetup)(EmbosserStream&, const SequenceValues&);
    bool (*pageEnd)(EmbosserStream&, bool isLast);
    // After the last page's end.
    bool (*jobEnd)(EmbosserStream&);
    // After the page end that completes an odd sheet at the end of a pass.
    bool (*sheetCompletion)(EmbosserStream&);
};

// One set per model, or per models that are sent the same. kPlain sends
// nothing but a form feed at each page end.
namespace Sequences {
extern const ModelSequences kPlain, kEtInterpoint, kEtInterline, kEverestInterpoint, kEverestInterline,
    kVersaPointU, kVersaPointJ, kEsa721, kEsa919, kEsa300Pro, kBt5000, kBt3000, kTp32, kComet, kThiel,
    kBt2000, kBt2000Kana, kBmp320, kBmp320Ink, kDogMulti, kDogMultiInk, kDogMultiSuperInk, kBt201,
    kBt201Ink, kIndexInterpoint, kIndexInterline;
}

#endif
