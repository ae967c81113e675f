#ifndef EDITOR_ENGINE_LAYOUT_LAYERFORMATTERS_H
#define EDITOR_ENGINE_LAYOUT_LAYERFORMATTERS_H

#include "editor/engine/layout/Formatter.h"
#include "editor/model/tree/ModelParts.h"

class DyxDocument;
class SuperProfile;

// The text layer: Japanese line breaking over the paragraphs' `k` elements.
class KanjiFormatter : public Formatter {
public:
    explicit KanjiFormatter(DocumentModel* owner) : Formatter(owner, 74, 60) {}
    KBL::Element* layerElement(const KBL::Node* para) const override;
    int layer() const override { return 0; }

protected:
    LineBreaking::Rule rule() const override { return LineBreaking::Rule::Japanese; }
};

// The kana layer: the text layer's breaking over the `h` elements.
class HiraganaFormatter : public KanjiFormatter {
public:
    explicit HiraganaFormatter(DocumentModel* owner) : KanjiFormatter(owner) {}
    KBL::Element* layerElement(const KBL::Node* para) const override;
    int layer() const override { return 1; }
};

// The braille layer: word wrap over the `b` elements, braille page numbers
// and the braille rule cell.
class BrailleFormatter : public Formatter {
public:
    explicit BrailleFormatter(DocumentModel* owner) : Formatter(owner, 32, 22) {}
    KBL::Element* layerElement(const KBL::Node* para) const override;
    int layer() const override { return 2; }
    void pageNumberText(int kind, int number, std::string& out) const override;

    // The laid-out braille pages with the text and kana layers' lines, for
    // export; the caller owns the result.
    DyxDocument* makeDyxDocument(bool pad, bool keepBreak) const;
    // Braille pages first..last (1-based positions) with the text (kana:
    // the kana) line of each braille line's paragraph beside it, for
    // printing; the caller owns the result. Null when the range is empty or
    // outside the layout.
    DyxDocument* makeDyxPrintDocument(int first, int last, bool kana, bool extended) const;
    bool writeDyx(const PathString& path, bool pad, bool keepBreak) const override;
    bool writeDyxForPrint(const PathString& path, int first, int last, bool kana, bool extended) const override;

protected:
    LineBreaking::Rule rule() const override { return LineBreaking::Rule::Braille; }

private:
    // A document of the given size with what both outputs take from the
    // layout: mode, cells, the header and page-number flags, and the number
    // of its first page.
    DyxDocument* newDyxDocument(int pageCount, int firstPageNumber) const;
};

// The maker that gives a model the three layer formatters of the engine.
class EngineModelParts : public ModelParts {
public:
    // The translator (not owned) that the made formatters use for heading
    // numbers, and the App settings (not owned) whose developer's switch
    // makes them check every layout run; null for none.
    explicit EngineModelParts(BrailleTranslator* translator = nullptr, const SuperProfile* appSettings = nullptr)
        : numberTranslator(translator), appSettings(appSettings) {}
    LayerFormatter* createFormatter(DocumentModel* model, int layer) const override;
    // A maker without translator.
    static const EngineModelParts& instance();

private:
    BrailleTranslator* numberTranslator;
    const SuperProfile* appSettings;
};

#endif
