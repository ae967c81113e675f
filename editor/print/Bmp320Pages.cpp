/*
 * Collects one page of ink and braille lines and sends it to the printer framed by control bytes.
 */
#include "editor/print/Bmp320Pages.h"

#include "editor/print/EmbosserOutput.h"
#include "editor/print/InkLineEncodings.h"

const char Bmp320Pages::kInkIndent[] = "\x81\x40\x81\x40\x81\x40";

void Bmp320Pages::addInkLine(const std::string& line) {
    static const std::string indent = kInkIndent;
    bool kanji = false;
    // The same kanji flag goes through both calls, so the line continues from the state the indent
    // left.
    appendBmp320Ink(ink, indent, &kanji);
    appendBmp320Ink(ink, line, &kanji);
}

void Bmp320Pages::clear() {
    ink.clear();
    braille.clear();
}

bool Bmp320Pages::flushBmp320Page(EmbosserOutput& out) {
    if (empty())
        return true;
    // Four writes rather than one copy of the whole page.
    bool ok = out.writeBytes(3, "\x02\x1BH");
    // Each write stands before && ok, so an earlier failure does not skip it.
    ok = (ink.empty() || out.writeBytes(ink)) && ok;
    ok = out.writeBytes(1, "\x01") && ok;
    ok = (braille.empty() || out.writeBytes(braille)) && ok;
    clear();
    return ok;
}

bool Bmp320Pages::finishBmp320Page(EmbosserOutput& out) {
    if (empty())
        return true;
    return flushBmp320Page(out) && out.writeBytes(1, "\x03");
}
