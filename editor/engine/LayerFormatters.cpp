/*
 * Gives the layout code its parts for each of the three layers. Each formatter picks its own
 * layer's element out of a paragraph, and the braille one also writes page numbers.
 * createFormatter chooses the class by layer number and hands it the shared number translator.
 */
#include "editor/engine/LayerFormatters.h"

#include "editor/formats/BrailleCodes.h"
#include "editor/model/DocumentModel.h"

#include <cstdio>

KBL::Element* KanjiFormatter::layerElement(const KBL::Node* para) const { return model()->textLayerElement(para); }

KBL::Element* HiraganaFormatter::layerElement(const KBL::Node* para) const {
    return model()->kanaLayerElement(para);
}

KBL::Element* BrailleFormatter::layerElement(const KBL::Node* para) const {
    return model()->brailleLayerElement(para);
}

namespace {

struct BrailleNumberFormat {
    const char* text;   // the running-head form, padded on the right
    const char* padded; // the index form, padded with zeros
    bool letters;       // digits become the number letters
};

// Indexed by placement kind 0-8; null forms give no text.
const BrailleNumberFormat kBrailleForms[9] = {
    {nullptr, nullptr, false},   {"#%-4d", "#%04d", true}, {"#%d", "#%d", true},
    {"#%-2d", "#%02d", false},   {"#%d", "#%d", false},    {")%%#%-2d", ")%%#%02d", true},
    {")%%#%d", ")%%#%d", true},  {nullptr, nullptr, false}, {"#%-3d", "#%03d", true},
};

// Kind 1 with number 12 prints "#12" plus two blanks, or "#0012" when padded, and then its digits
// become letters. Kind 3 with 7 gives "#7" plus one blank, or "#07", and keeps its digits.
// Anything without a form leaves out empty rather than with its old content.
void brailleForm(int kind, int number, bool padded, std::string& out) {
    out.clear();
    if (number <= 0 || kind < 0 || kind > 8)
        return;
    const BrailleNumberFormat& f = kBrailleForms[kind];
    const char* format = padded ? f.padded : f.text;
    if (!format)
        return;
    char buf[32];
    // The longest prefix is three characters and an int has at most ten digits here, so the text
    // fits and n is its real length.
    const int n = std::snprintf(buf, sizeof buf, format, number);
    if (n <= 0)
        return;
    if (f.letters)
        digitsToNumberLetters(buf, static_cast<unsigned>(n));
    out.assign(buf, static_cast<size_t>(n));
}

} // namespace

void BrailleFormatter::pageNumberText(int kind, int number, std::string& out) const {
    brailleForm(kind, number, false, out);
}

void brailleNumberForm(int kind, int number, std::string& out) { brailleForm(kind, number, true, out); }

// A layer outside 0 to 2 gives null.
LayerFormatter* EngineModelParts::createFormatter(DocumentModel* model, int layer) const {
    Formatter* f = nullptr;
    switch (layer) {
    case 0:
        f = new KanjiFormatter(model);
        break;
    case 1:
        f = new HiraganaFormatter(model);
        break;
    case 2:
        f = new BrailleFormatter(model);
        break;
    }
    if (f)
        f->translator = numberTranslator;
    return f;
}

const EngineModelParts& EngineModelParts::instance() {
    static const EngineModelParts parts;
    return parts;
}
