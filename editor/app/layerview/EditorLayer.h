#ifndef EDITOR_APP_LAYERVIEW_EDITORLAYER_H
#define EDITOR_APP_LAYERVIEW_EDITORLAYER_H

#include "editor/ui/EditWinLayer.h"

#include <functional>

class Document;
class Editor;
class Formatter;

// A layer window's view of one layer of an open document: its editor and
// the formatter that laid the layer out. The frame makes one per layer
// window with the settings it read.
//
// Who deletes whom: nothing here is owned; the document outlives it.
class EditorLayer : public EditWinLayer {
public:
    EditorLayer(Document& document, int layer, const Settings& settings);

    int layer() const override { return layerIndex; }
    Settings settings() const override { return shown; }
    int columnsPerLine() const override;
    int linesPerPage() const override;
    int pageCount() const override;
    bool hasSelection() const override;
    Place cursorPlace(bool selectionEnd) const override;
    bool cursorOnDoubleByte() const override;
    std::vector<bool> occupiedSlots(int pageIndex) const override;
    std::string slotText(int pageIndex, int slot) const override;
    void setCursorAt(const Place& at) override;
    void selectBetween(const Place& anchor, const Place& at) override;
    void keyDown(unsigned key) override;
    void keyUp(unsigned key) override;
    void inputChar(unsigned char byte) override;
    bool imeResult(const std::string& bytes) override;
    int command(int id) override;

    // The frame's command dispatcher; commands are answered 0 without one.
    std::function<int(int)> dispatch;

    Editor* editor() const;
    Formatter* formatter() const;

private:
    Document& doc;
    int layerIndex;
    Settings shown;
};

#endif
