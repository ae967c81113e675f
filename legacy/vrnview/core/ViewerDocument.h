#ifndef LEGACY_VRNVIEW_CORE_VIEWERDOCUMENT_H
#define LEGACY_VRNVIEW_CORE_VIEWERDOCUMENT_H

// A braille file as the viewer shows it: its type by extension, the text
// of the braille view and of the kana view built page by page, and the
// tables that find each page and line in both.

#include "legacy/brfiles/BackTranslator.h"
#include "legacy/vrnview/core/ViewerTables.h"

#include <string>

namespace legacy {

// The viewer's file types by extension, case ignored; 0 for any other.
enum ViewerType { ViewBrl = 4, ViewBse = 5, ViewDyx = 6, ViewBle = 7, ViewNab = 8, ViewBet = 9, ViewBes = 10, ViewLd = 11 };
int viewerTypeForName(const std::string& path);
// The label of a viewer type (Shift_JIS); empty for 0.
std::string viewerTypeLabel(int type);

class ViewerDocument {
public:
    // Loads the whole file (LD3 already converted: shown as LD2 data under
    // the LD3 label). False when it cannot be read or its type is not one
    // the viewer reads; then nothing is kept.
    bool load(const std::string& path, int type, bool brailleFontFound, bool englishMode);

    const std::string& brailleText() const { return braille; }
    const std::string& kanaText() const { return kana; }
    const ViewerTables& tables() const { return table; }
    // "%s %d行" for standard braille text, "%s %dﾏｽ %d行 %dﾍﾟｰｼﾞ" otherwise (Shift_JIS).
    std::string description() const;
    int charsPerLine() const { return chars; }
    int linesPerPage() const { return lines; }
    int pages() const { return pageCount; }

private:
    std::string braille;
    std::string kana;
    ViewerTables table;
    int type = 0;
    int chars = 0;
    int lines = 0;
    int pageCount = 0;
    int labelType = 0;
};

} // namespace legacy

#endif
