#ifndef EDITOR_PRINT_INKSTRIPRENDERER_H
#define EDITOR_PRINT_INKSTRIPRENDERER_H

#include <memory>
#include <string>
#include <vector>

// Draws the ink lines that the DOG-Multi Super models take as dot images:
// the text in the fixed-pitch Mincho font at the size the run sets.
class InkStripRenderer {
public:
    virtual ~InkStripRenderer() {}
    // Makes the font for the run: characters `height` dots high and
    // `width` dots wide. False when no font could be made.
    virtual bool createFont(int height, int width) = 0;
    virtual void deleteFont() = 0;
    // The Shift_JIS text drawn black at the top left of a white image of
    // width x height dots: one byte per dot, row by row, 1 for black.
    virtual std::vector<unsigned char> render(const std::string& text, int width, int height) = 0;
};

// The platform's renderer, owned by the caller.
std::unique_ptr<InkStripRenderer> makePlatformInkStripRenderer();

#endif
