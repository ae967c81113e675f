#ifndef LEGACY_BRFILES_EMBOSSERMODELS_H
#define LEGACY_BRFILES_EMBOSSERMODELS_H

// The 18 embosser models of the batch converter with their control
// strings, and the kana lines of the models that print a reading beside
// the braille.

#include <string>

namespace legacy {

const int kModelCount = 18;

// Models that print kana or ink lines beside the braille.
const int kKanaLineModel = 15;     // writes its kana line before each braille line
const int kInkLineModel = 17;      // collects ink and braille lines of a page
const int kKanaCollectModel = 18;  // the same with kana lines
inline bool collectsPages(int model) { return model == kInkLineModel || model == kKanaCollectModel; }

// The Shift_JIS name of a model 1-18; empty outside.
const char* modelName(int model);

// What a control string depends on: the form length (0 none), the sides,
// the characters per line and the lines per page.
struct ModelParams {
    int formLength = 0;
    int sides = 1;
    int charsPerLine = 32;
    int linesPerPage = 22;
};

// Sent before the first page, before each even page of the back-side pass
// of a double-sided job, and after the last page.
std::string modelSetup(int model, const ModelParams& params);
std::string modelBackSide(int model);
std::string modelEnd(int model);

// A kana or ink line (Shift_JIS, ending in CR LF) as the model takes it.
std::string encodeKanaLine(int model, const std::string& line);

} // namespace legacy

#endif
