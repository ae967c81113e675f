#ifndef EDITOR_MODEL_LAYERFORMATTER_H
#define EDITOR_MODEL_LAYERFORMATTER_H

class DocumentModel;

// The layout of one layer as the model drives it. The model owns one per
// layer and calls these when the controller asks it to lay out the whole
// document or to take up new page geometry; the layout engine provides the
// real ones.
class LayerFormatter {
public:
    virtual ~LayerFormatter();

    // Lays out every paragraph of the layer again.
    virtual void formatAll() = 0;
    // Takes the page geometry and running heads from the layer's info
    // element again.
    virtual void loadLayerInfo() = 0;
    // Takes the document's paragraph defaults again.
    virtual void loadDocDefaults() = 0;
    // The show flag of the first running head (isHeader) or foot of the
    // global scope; false when there is none.
    virtual bool firstGlobalHFItemShow(bool isHeader) const = 0;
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

    DocumentModel* owner;
    int layerIndex;
    int formatAllCalls = 0;
    int loadLayerInfoCalls = 0;
    int loadDocDefaultsCalls = 0;
    bool globalHeaderShown = false;
    bool globalFooterShown = false;
};

#endif
