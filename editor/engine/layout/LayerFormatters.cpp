/*
 * Picks the paragraph element each layer is laid out from, writes braille page numbers, and builds
 * the formatter for a layer. Both public number functions share one routine and differ only in its
 * padding flag. The factory constructs the object first and sets its translator and diagnostic
 * flag afterwards, so a constructor can't use the values set here.
 */
#include "editor/engine/layout/LayerFormatters.h"

#include "editor/braille/BrailleCodes.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/model/tree/DocumentModel.h"

#include <cstring>

KBL::Element* KanjiFormatter::layerElement(const KBL::Node* para) const { return model()->textLayerElement(para); }

KBL::Element* HiraganaFormatter::layerElement(const KBL::Node* para) const {
    return model()->kanaLayerElement(para);
}

KBL::Element* BrailleFormatter::layerElement(const KBL::Node* para) const {
    return model()->brailleLayerElement(para);
}

namespace {

struct BrailleNumberFormat {
    const char* prefix; // null: the kind shows no number
    int width;          // the number's least width: spaces behind it in a
                        // running head, zeros before it in an index entry
    bool letters;       // digits become the number letters
};

// Indexed by placement kind 0-8.
const BrailleNumberFormat kBrailleForms[9] = {
    {nullptr, 0, false}, {"#", 4, true},  {"#", 0, true},  {"#", 2, false},  {"#", 0, false},
    {")%#", 2, true},    {")%#", 0, true}, {nullptr, 0, false}, {"#", 3, true},
};

// Leaves out empty for a number below 1, a kind outside 0-8 or a kind without a prefix. The width
// counts digits, not the prefix, and a longer number is written in full: for kind 3, 7 gives "#7 "
// or, padded, "#07", and 123 gives "#123".
void brailleForm(int kind, int number, bool padded, std::string& out) {
    out.clear();
    if (number <= 0 || kind < 0 || kind > 8)
        return;
    const BrailleNumberFormat& f = kBrailleForms[kind];
    if (!f.prefix)
        return;
    // Every braille page asks for its number: written by hand rather than
    // through the printf machinery.
    char digits[16];
    int count = 0;
    // Digits come out last first: 120 is stored as 0, 2, 1, so the copy below runs backwards.
    for (unsigned v = static_cast<unsigned>(number); v; v /= 10)
        digits[count++] = static_cast<char>('0' + v % 10);
    char buf[32];
    unsigned n = 0;
    for (const char* p = f.prefix; *p; ++p)
        buf[n++] = *p;
    if (padded)
        for (int i = count; i < f.width; ++i)
            buf[n++] = '0';
    while (count > 0)
        buf[n++] = digits[--count];
    if (!padded)
        for (unsigned used = n - static_cast<unsigned>(std::strlen(f.prefix)); used < static_cast<unsigned>(f.width);
             ++used)
            buf[n++] = ' ';
    if (f.letters)
        digitsToNumberLetters(buf, n);
    out.assign(buf, n);
}

} // namespace

void BrailleFormatter::pageNumberText(int kind, int number, std::string& out) const {
    brailleForm(kind, number, false, out);
}

void brailleNumberForm(int kind, int number, std::string& out) { brailleForm(kind, number, true, out); }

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
    // Any other layer number gives null. Without settings the diagnostic stays off.
    if (f) {
        f->translator = numberTranslator;
        f->diagnostic = appSettings && appSettings->getBool(AppSetting::FormatterDiagnostic);
    }
    return f;
}

const EngineModelParts& EngineModelParts::instance() {
    // Built on the first call with null translator and settings, then shared by every caller.
    static const EngineModelParts parts;
    return parts;
}
