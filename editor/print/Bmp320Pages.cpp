#include "editor/print/Bmp320Pages.h"

#include "editor/print/EmbosserOutput.h"

void Bmp320Pages::clear() {
    ink.clear();
    braille.clear();
}

bool Bmp320Pages::flushBmp320Page(EmbosserOutput& out) {
    if (empty())
        return true;
    std::string page = "\x02\x1BH";
    page += ink;
    page += '\x01';
    page += braille;
    clear();
    return out.writeBytes(page);
}

bool Bmp320Pages::finishBmp320Page(EmbosserOutput& out) {
    if (empty())
        return true;
    return flushBmp320Page(out) && out.writeBytes(1, "\x03");
}
