/*
 * Renders Shift_JIS text to a byte-per-dot image through GDI. createFont keeps one font for the
 * run, and each render call builds its own memory device context and bitmap, draws with that font,
 * unpacks the bits and releases both. When the context or the bitmap cannot be made, the image
 * comes back all white instead of reporting an error.
 */
#include "editor/print/InkStripRenderer.h"

#include "editor/model/common/CodePage932.h"

#include <windows.h>

namespace {

// The text is drawn into a one-bit bitmap of a memory device context; its
// rows are read back top-down.
class GdiRenderer : public InkStripRenderer {
public:
    ~GdiRenderer() override { deleteFont(); }

    bool createFont(int height, int width) override {
        // The old font is released first, so repeated calls leave one font at most. The negative
        // height asks GDI for the character height without internal leading.
        deleteFont();
        font = CreateFontW(-height, width, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                           L"\xFF2D\xFF33 \x660E\x671D"); // ＭＳ 明朝
        return font != nullptr;
    }

    void deleteFont() override {
        if (font != nullptr)
            DeleteObject(font);
        // Clearing the handle lets deleteFont run again, as it does from createFont and the
        // destructor.
        font = nullptr;
    }

    std::vector<unsigned char> render(const std::string& text, int width, int height) override {
        std::vector<unsigned char> dots(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        if (width <= 0 || height <= 0)
            return dots;
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        if (dc == nullptr)
            return dots;
        // BITMAPINFO declares room for one colour only, while a one-bit bitmap has two. The zero
        // initialiser makes colour 0 black.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[2];
        } info = {};
        info.header.biSize = sizeof info.header;
        info.header.biWidth = width;
        info.header.biHeight = -height; // top-down rows
        info.header.biPlanes = 1;
        info.header.biBitCount = 1;
        info.header.biCompression = BI_RGB;
        info.colours[1].rgbRed = info.colours[1].rgbGreen = info.colours[1].rgbBlue = 255;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap != nullptr) {
            HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
            RECT all = {0, 0, width, height};
            // Any bit left at zero would read back as a black dot, so the whole bitmap is made
            // white before drawing.
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            // Without a font the text is drawn in the context's default one.
            HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            SetTextCharacterExtra(dc, 0);
            KBL::TString<unsigned short> wide;
            sjisToUtf16(text.c_str(), &wide);
            TextOutW(dc, 0, 0, reinterpret_cast<const wchar_t*>(wide.cStr()), static_cast<int>(wide.length()));
            // GDI may batch its calls; the bits can be read directly only once the batch has been
            // carried out.
            GdiFlush();
            // Bitmap rows are padded to four bytes: a width of 100 gives 131 / 32 = 4 words, or 16
            // bytes.
            const size_t stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
            const unsigned char* rows = static_cast<const unsigned char*>(bits);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // The leftmost dot is the highest bit: x = 10 is in byte 1 under mask 0x20.
                    const unsigned char b = rows[static_cast<size_t>(y) * stride + static_cast<size_t>(x) / 8];
                    // Colour 0 is black.
                    if ((b & (0x80 >> (x % 8))) == 0)
                        dots[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 1;
                }
            // The font and the bitmap are taken out of the context first, since GDI objects should
            // not be deleted while selected. The bits belong to the bitmap and go with it.
            if (oldFont != nullptr)
                SelectObject(dc, oldFont);
            SelectObject(dc, oldBitmap);
            DeleteObject(bitmap);
        }
        DeleteDC(dc);
        return dots;
    }

private:
    HFONT font = nullptr;
};

} // namespace

// The POSIX source defines the same function, so a build links one of the two.
std::unique_ptr<InkStripRenderer> makePlatformInkStripRenderer() {
    return std::unique_ptr<InkStripRenderer>(new GdiRenderer);
}
