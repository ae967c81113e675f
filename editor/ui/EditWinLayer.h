#ifndef EDITOR_UI_EDITWINLAYER_H
#define EDITOR_UI_EDITWINLAYER_H

#include <string>
#include <vector>

// What a layer window reads of its layer and asks of it: the layout's
// pages and cursor as places on those pages, and the editor's calls. The
// program gives one bound to a document's editor and formatter of a layer
// (EditorLayer); the window keeps the layout and editing engines at arm's
// length through it.
class EditWinLayer {
public:
    virtual ~EditWinLayer() {}

    // A place in the layout: the page's 1-based place in the page list,
    // the 0-based line slot on it and the display column. page 0: none.
    struct Place {
        int page = 0;
        int slot = 0;
        int column = 0;
        bool isSet() const { return page > 0; }
    };

    // The settings the window draws and measures with.
    struct Settings {
        std::string textFontName = "FixedSys"; // Shift_JIS face name
        int textFontPoint = 14;
        bool blockCursor = false;
        bool concaveBraille = false;
        bool disableImeInBrailleLayer = true;
    };

    virtual int layer() const = 0;
    virtual Settings settings() const = 0;
    virtual int columnsPerLine() const = 0;
    virtual int linesPerPage() const = 0;
    virtual int pageCount() const = 0;
    virtual bool hasSelection() const = 0;
    // The selection's begin (the cursor) or end; unset when there is none.
    virtual Place cursorPlace(bool selectionEnd) const = 0;
    // Whether the cursor's character is a double-byte one.
    virtual bool cursorOnDoubleByte() const = 0;
    // Which slots of the page (0-based index) hold a line.
    virtual std::vector<bool> occupiedSlots(int pageIndex) const = 0;
    // The Shift_JIS text of a page's slot; empty for an empty slot.
    virtual std::string slotText(int pageIndex, int slot) const = 0;

    // The editor's calls. A drag works on places the layout resolves to
    // positions: the cursor at `at`, or a selection from `anchor` to `at`
    // (the cursor when both resolve to the same position).
    virtual void setCursorAt(const Place& at) = 0;
    virtual void selectBetween(const Place& anchor, const Place& at) = 0;
    virtual void keyDown(unsigned key) = 0;
    virtual void keyUp(unsigned key) = 0;
    virtual void inputChar(unsigned char byte) = 0;
    // A finished input-method string, Shift_JIS; false to have it come
    // again as characters.
    virtual bool imeResult(const std::string& bytes) = 0;
    // A command of the layer window's menus and accelerators.
    virtual int command(int id) = 0;
};

#endif
