#ifndef EDITOR_MODEL_LAYOUT_LAYERFORMATTER_H
#define EDITOR_MODEL_LAYOUT_LAYERFORMATTER_H

class DocumentModel;
class Line;
class Mp;
class PathString;

// A place in a layer's layout: the page number, the line on the page and
// the display column, as the editor position gives them.
struct LayoutPlace {
    int page = 0;
    int pageLine = 0;
    int column = 0;
};

// The layout of one layer as the model drives it. The model owns one per
// layer and calls these when the controller asks it to lay out the whole
// document or to take up new page geometry; the layout engine provides the
// real ones.
class LayerFormatter {
public:
    virtual ~LayerFormatter();

    // Lays out every paragraph of the layer again.
    virtual void formatAll() = 0;
    // Lays out every paragraph of all `count` layers again, as formatAll of
    // each in layer order would, in one pass over the paragraphs; false
    // (and nothing done) when this formatter cannot do that for them.
    virtual bool formatAllTogether(LayerFormatter* const* layers, int count);
    // Takes the page geometry and running heads from the layer's info
    // element again.
    virtual void loadLayerInfo() = 0;
    // Takes the document's paragraph defaults again.
    virtual void loadDocDefaults() = 0;
    // The show flag of the first running head (isHeader) or foot of the
    // global scope; false when there is none.
    virtual bool firstGlobalHFItemShow(bool isHeader) const = 0;

    // What the lines and pages of the layout read of the formatter that
    // owns them.
    virtual DocumentModel* model() const = 0;
    // 0 text, 1 kana, 2 braille.
    virtual int layer() const = 0;
    virtual int columnsPerLine() const = 0;
    // Lines per page, running heads and fold lines included.
    virtual int linesPerPage() const = 0;
    // The page line number after which fold line i (0-2) stands; 0 when the
    // fold line is not set or lies outside the page.
    virtual int foldLineNumber(int i) const = 0;
    // Which pages show fold lines: 0 all, 1 even page numbers, 2 odd ones.
    virtual int foldPage() const = 0;
    // The first body line of the layer in layout order; null when none.
    virtual Line* firstLine() const = 0;

    // Where the layer's selection start (end: its end) stands in the
    // layout; false when it has no such position or is not laid out.
    virtual bool selectionPlace(bool end, LayoutPlace* place) const;
    // The position at a column of a line on a page, the nearest one on that
    // line when the column lies beyond its text; false when the layout has
    // no such page or line.
    virtual bool positionAtColumn(int page, int pageLine, int column, Mp* out) const;

    // The laid-out pages with the other layers' lines as a .dyx braille
    // text: the whole document for export (pad keeps a space after a line
    // cut at the width, keepBreak keeps a forced line end), or braille
    // pages first..last for printing beside their text (kana: the kana
    // lines instead) lines. False when the formatter has no such output,
    // the page range is bad (then no file is made) or the write fails.
    virtual bool writeDyx(const PathString& path, bool pad, bool keepBreak) const;
    virtual bool writeDyxForPrint(const PathString& path, int first, int last, bool kana, bool extended) const;
};

// A formatter that lays out nothing and counts what it was asked to do:
// what the model uses until a layout engine is plugged in, and in tests.
class PlainLayerFormatter : public LayerFormatter {
public:
    PlainLayerFormatter(DocumentModel* model, int layer) : owner(model), layerIndex(layer) {}

    void formatAll() override { ++formatAllCalls; }
    void loadLayerInfo() override { ++loadLayerInfoCalls; }
    void loadDocDefaults() override { ++loadDocDefaultsCalls; }
    bool firstGlobalHFItemShow(bool isHeader) const override {
        return isHeader ? globalHeaderShown : globalFooterShown;
    }
    DocumentModel* model() const override { return owner; }
    int layer() const override { return layerIndex; }
    int columnsPerLine() const override { return columns; }
    int linesPerPage() const override { return lines; }
    int foldLineNumber(int i) const override { return i >= 0 && i < 3 ? foldLines[i] : 0; }
    int foldPage() const override { return foldPageRule; }
    Line* firstLine() const override { return first; }

    DocumentModel* owner;
    int layerIndex;
    int formatAllCalls = 0;
    int loadLayerInfoCalls = 0;
    int loadDocDefaultsCalls = 0;
    bool globalHeaderShown = false;
    bool globalFooterShown = false;
    // The geometry of a formatter that has laid nothing out yet.
    int columns = 74;
    int lines = 60;
    int foldLines[3] = {0, 0, 0};
    int foldPageRule = 0;
    Line* first = nullptr;
};

#endif
