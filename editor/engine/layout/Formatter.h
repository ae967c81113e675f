#ifndef EDITOR_ENGINE_LAYOUT_FORMATTER_H
#define EDITOR_ENGINE_LAYOUT_FORMATTER_H

#include "editor/engine/layout/Ep.h"
#include "editor/engine/layout/FormatterLineIndex.h"
#include "editor/engine/layout/LineBreaking.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/tree/LevelCounter.h"
#include "editor/model/layout/Line.h"
#include "editor/model/layout/Page.h"
#include "editor/model/layout/ParaLayout.h"
#include "kbl/base/NDLinkList.h"
#include "kbl/base/TString.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class BrailleTranslator;
class ParaNodeExt;
class DocumentModel;
class ParaStyle;
class PathString;
namespace KBL {
class Element;
class Node;
} // namespace KBL

// One running-head paragraph as it applies to one layer.
class HFItem {
public:
    enum PageType { Global = 0, Even = 1, Uniq = 2 };
    int page_type = Global;
    KBL::Element* layer_element = nullptr; // not owned
    bool show = false;
    int pagenum_kind = 1;
    bool source = false;
    int offset = 0;
    int repetition = 0;
    bool has_start_page = false;
    int start_page = 0;
};

// The layout of one layer: its paragraphs broken into lines, the lines
// spread over pages with running heads and fold lines, and the layer's
// selection in layout terms. Subclasses give the layer and its breaking
// rule.
//
// Who deletes whom: the formatter owns its body lines, its pages (which own
// their running-head and fold lines), its header and footer items and the
// generated text nodes that running heads and fold lines show.
class Formatter : public LayerFormatter {
public:
    Formatter(DocumentModel* owner, int columns, int lines);
    ~Formatter() override;
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    // ---- the model's interface
    void formatAll() override;
    bool formatAllTogether(LayerFormatter* const* layers, int count) override;
    void loadLayerInfo() override;
    void loadDocDefaults() override { loadDocumentDefaults(); }
    bool firstGlobalHFItemShow(bool isHeader) const override;
    DocumentModel* model() const override { return owner; }
    int columnsPerLine() const override { return page_column_num; }
    int linesPerPage() const override { return page_line_num; }
    int foldLineNumber(int i) const override;
    int foldPage() const override { return fold_page; }
    Line* firstLine() const override { return lines.first(); }
    // The undo history keeps selections as places in the layout.
    bool selectionPlace(bool end, LayoutPlace* place) const override;
    bool positionAtColumn(int page, int pageLine, int column, Mp* out) const override;

    // ---- layer behaviour
    virtual KBL::Element* layerElement(const KBL::Node* para) const = 0;
    virtual KBL::String* makeRuleString() const { return LineBreaking::makeRuleString(rule()); }
    virtual int fitLength(int width, int column, int tab, const char* text, int length) const {
        return LineBreaking::fitLength(rule(), width, column, tab, text, length);
    }
    virtual int breakLength(int width, int column, int tab, const char* text, int length) const {
        return LineBreaking::breakLength(rule(), width, column, tab, text, length);
    }
    virtual int adjustBreak(const char*, int position) const { return position; }
    virtual int alignToChar(const char* text, int offset) const {
        return LineBreaking::alignToChar(rule(), text, offset);
    }
    // The page-number text of a placement kind (0-8) for a display number.
    virtual void pageNumberText(int kind, int number, std::string& out) const;

    // ---- layout
    void loadDocumentDefaults();
    void reformatRange(KBL::Element* firstPara, KBL::Element* lastPara);
    void reformatParagraph(KBL::Element* para);
    void reformatJoined(KBL::Element* kept, KBL::Element* removed);
    int formatParagraph(KBL::Element* layerElement, KBL::NDLinkList<Line>& out);

    // ---- running heads, folds, page numbers
    void loadHeaderFooterItems();
    void deleteHeaderFooterItems();
    const HFItem* hfItemForPage(int side, int pageNum) const;
    const HFItem* findHFItemByPara(int side, const KBL::Node* para) const;
    const HFItem* findHFItemByType(int side, int pageType) const;
    void loadFoldSettings();
    bool isInsidePage(int n) const { return n >= 1 && n <= page_line_num - 2; }
    int bodyLinesOfPage(const Page* page) const;
    // The running-head line of an item for a display number, its generated
    // nodes kept with the given page; null when it shows nothing.
    Line* makeHeaderFooterLine(const HFItem* item, int displayNum, const Page* nodeOwner);

    // The display page number and header page-number kind recorded for a
    // heading by the last whole-layer run of this formatter.
    bool headingPage(const KBL::Element* heading, int* number, int* kind) const;

    // ---- queries
    bool hasSelection() const { return sel_end.ptype != PT_NONE; }
    Page* page(int index) const { return index < 0 ? nullptr : pages.getAt(static_cast<unsigned>(index)); }
    Line* line(int index) const { return index < 0 ? nullptr : lines.getAt(static_cast<unsigned>(index)); }
    int lineIndex(const Line* l) const;
    int selectionBeginColumn() const { return sel_beg.column_pos; }
    int selectionEndColumn() const { return sel_end.column_pos; }
    Page* pageOf(const Mp& mp) const { return mp.page_num < 1 ? nullptr : page(mp.page_num - 1); }
    int pagePosition(const Page* pg) const;
    Page* pageByDisplayNumber(int number) const;
    void pageNumberRange(int* smallest, int* largest) const;
    int lineNumberInDocument(const Line* l) const;
    int lineIndexInPage(const Line* l) const;
    int physicalLineIndexOf(const Line* l) const;
    // Where the caret lies: the body paragraph's index, -1 nowhere, -2 a
    // fold line, -3..-5 a global, even or page header, -6..-8 the same
    // footers.
    int cursorParagraphCode() const;
    int paragraphIndexOfLine(const Line* l) const;
    int countPhysicalLines() const;
    Line* physicalLineAt(int index) const;
    bool toEp(const Mp& mp, Ep& out) const { return mapToEp(mp, out, false); }
    bool selectionToEp(const Mp& mp, Ep& out) const { return mapToEp(mp, out, true); }
    void positionAtColumn(Page* pg, Line* l, int column, Mp& out) const;
    void positionAtLineColumn(int lineIdx, int column, Mp& out) const;
    void positionAtLineOffset(Page* pg, Line* l, int offset, Mp& out) const;
    void nearestBodyPosition(const Mp& mp, Mp& out) const;
    // One character from the caret (a plain move) or from the selection's
    // end (extending); false without a next position.
    bool moveForward(Mp& out) const;
    bool moveBackward(Mp& out) const;
    bool extendForward(Mp& out) const;
    bool extendBackward(Mp& out) const;
    void updateSelection();
    void clearSelectionMarks();

    // ---- positions of the selection and the caret
    // Both text positions in document order (the end null without a
    // selection end); true when sel_beg comes first or stands alone.
    bool selectionBpsInOrder(const Bp** first, const Bp** last) const;
    // The body line index of the caret's (selection end's) line; 0 when it
    // lies outside the body.
    int cursorLineIndex() const;
    int selectionEndLineIndex() const;
    // The running physical index of the caret's line; -1 without one.
    int cursorPhysicalLineIndex() const;
    KBL::Element* enclosingLayerElementOf(const KBL::Node* node) const;
    // A position at the end of a text node stands at the start of the next
    // non-empty text node of the same layer element instead; any other one
    // is copied.
    KBL::BufferPointer normalizedPosition(const KBL::BufferPointer& pos) const;
    // Puts stored running-head and fold positions back onto what the pages
    // now show; true when a position changed.
    bool repairSelection();

    // ---- developer aids
    bool check(std::string* report = nullptr) const;
    void dumpText(const char* title, std::string& out) const;
    virtual bool dump(const PathString& path, const char* title) const;
    // Writes the dump to a new temporary file and shows it in the text
    // editor, which deletes it afterwards; false when it cannot be shown.
    virtual bool showDump(const char* title) const;

    // Geometry and defaults, public as the layout records read them.
    int page_column_num;
    int page_line_num;
    KBL::NDLinkList<Line> lines;
    KBL::NDLinkList<Page> pages;
    int total_line_num = 0;
    int total_page_num = 0;
    Ep sel_beg;
    Ep sel_end;
    std::vector<std::unique_ptr<HFItem>> header_items;
    std::vector<std::unique_ptr<HFItem>> footer_items;
    int fold_count = 0;
    int fold_line[3] = {0, 0, 0};
    std::unique_ptr<KBL::String> fold_pattern[3];
    int fold_page = 0;
    int start_page_num = 1;
    int default_lang = 2;
    int default_pind = 0;
    int default_lhind = 0;
    int default_lbind = 0;
    int default_tab = 8;
    bool diagnostic = false;
    // The findings of the last check a formatting run made (diagnostic on).
    std::string diagnostic_report;
    // Translates heading numbers outside the text layer; not owned, null
    // while no translator is installed (the number text then stays as is).
    BrailleTranslator* translator = nullptr;

protected:
    virtual LineBreaking::Rule rule() const { return LineBreaking::Rule::Plain; }

private:
    DocumentModel* owner;
    // Translated heading numbers by rule and number text.
    std::map<std::string, std::string> number_cache;
    // Headings' display page and page-number kind, for index entries.
    std::map<const KBL::Element*, std::pair<int, int>> heading_pages;
    // Each layer element's first line, so that an edit finds its place at
    // once.
    FormatterLineIndex first_lines;

    bool styleOf(const KBL::Element* para, ParaStyle* style) const;
    std::string translatedNumber(const std::string& number, int lang);
    std::string indexEntryText(KBL::Element* para, ParaNodeExt* ext, std::string& shown);
    struct AttrNames;
    struct LayoutAttrs;
    void layoutValuesOf(const LayoutAttrs& attrs, ParaLayout& v) const;
    // A paragraph's layer elements and their source flags, found in one
    // walk over its children.
    struct LayerScan {
        KBL::Element* element[3] = {nullptr, nullptr, nullptr};
        bool source[3] = {false, false, false};
    };
    // With the paragraph's scan at hand (layerEl its element of this
    // layer), its children are not walked again.
    int formatParagraph(KBL::Element* layerEl, KBL::NDLinkList<Line>& out, const LayerScan* scan);
    struct ParaFacts;
    // Reads what every layer's layout of the paragraph needs; `known` its
    // attributes when read already.
    void readFacts(KBL::Element* para, const AttrNames& names, const LayoutAttrs* known, ParaFacts& f);
    // The layout of this layer's element of the paragraph read into `f`;
    // without a scan the source flags are the given ones.
    int layOutParagraph(KBL::Element* layerEl, KBL::NDLinkList<Line>& out, const ParaFacts& f,
                        const LayerScan* scan, bool isSource, const bool notSourceGiven[3]);
    // The text nodes of the paragraph being laid out, kept to reuse.
    std::vector<KBL::Node*> node_queue;
    void fitIndents(ParaLayout& v) const;
    std::string headingNumber(KBL::Element* para, ParaNodeExt* ext, const ParaStyle& style);
    // While a whole layer is laid out from its first paragraph on, the
    // extension of the paragraph numbered last.
    bool numbering_in_order = false;
    ParaNodeExt* last_numbered = nullptr;
    void makeLineUnits(Line* line, KBL::Node* node, unsigned offset, int n, const unsigned char* cand,
                       unsigned candLen, unsigned& candOffset, bool own);
    // The lines and units of the layout a whole-layer run replaces, made
    // over in order into the new ones: most of a book lays out as before,
    // so each new line takes the place of an old one, and a run writes
    // once what it would otherwise give back and take again. Empty outside
    // such a run.
    KBL::NDLinkList<Line> spare_lines{true};
    KBL::NDLinkList<LineUnit> spare_units{true};
    Line* takeLine(KBL::Node* startNode, unsigned startOffset, KBL::Element* xElement, KBL::Element* paragraph,
                   unsigned flags, bool isSource, bool newPage, bool nextNewPage, bool firstLine, int paraIndent,
                   int lineHeadIndent, int lineBottomIndent, int tabUnit, const bool notSource[3], int styleType);
    LineUnit* takeUnit(Line* line, KBL::Node* node, unsigned offset, unsigned attributes, int length);
    // The same from the given spares, for a line of this formatter with a
    // special node (running heads and fold lines).
    Line* lineFrom(KBL::NDLinkList<Line>& pool, KBL::NDLinkList<LineUnit>& unitPool, KBL::Node* startNode,
                   unsigned startOffset, KBL::Element* xElement, KBL::Element* paragraph, KBL::Node* specialNode,
                   unsigned flags, bool isSource, bool newPage, bool nextNewPage, bool firstLine, int paraIndent,
                   int lineHeadIndent, int lineBottomIndent, int tabUnit, const bool notSource[3], int styleType);
    static LineUnit* unitFrom(KBL::NDLinkList<LineUnit>& unitPool, Line* line, KBL::Node* node, unsigned offset,
                              unsigned attributes, int length);
    // The pages a whole-layer run replaces, with the running-head and fold
    // lines they showed (of every layer whose heads they carried), made
    // over in order into the new ones. Empty outside such a run.
    KBL::NDLinkList<Page> spare_pages{true};
    KBL::NDLinkList<Line> spare_head_lines{true};
    // Takes every page out of the layout as a spare page, its heads' and
    // folds' lines as spare head lines and its generated nodes as spare
    // nodes.
    void spareAllPages();
    // makeHeaderFooterLine with the line and its units taken from the
    // lender's spares: a braille page's companion heads are made by the
    // ink layers' formatters from what the braille run let go.
    Line* makeHeadLine(const HFItem* item, int displayNum, const Page* nodeOwner, Formatter& lender);
    // Takes every body line out of the layout as spare lines.
    void spareAllLines();
    void deleteAllLines();
    void deleteAllPages();
    Page* newPage(int number);
    void preparePage(Page* page);
    void releasePageNodes(const Page* page);
    // The same, with the nodes of the companion layers' heads on the page.
    void releaseAllPageNodes(const Page* page);
    // A generated node kept with the page (in the page's list of this
    // layer) until the page lets it go.
    KBL::Node* newGeneratedNode(const Page* page, const std::string& text);
    // Generated nodes no page shows any more, to be shown again, and the
    // document they were made for.
    std::vector<KBL::Node*> spare_nodes;
    const void* spare_nodes_dom = nullptr;
    void deleteSpareNodes();
    void makeFoldLines(Page* page);
    // Each fold pattern repeated over the width it was made for (-1: not
    // made since the patterns were read).
    std::string fold_text[3];
    int fold_text_columns[3] = {-1, -1, -1};
    void makeCompanionHeads(Page* page);
    Formatter* companions[2] = {nullptr, nullptr};
    bool companions_known = false;
    // The text and kana formatters, found once; null entries for layers
    // without one.
    Formatter* const* companionFormatters();
    // A running-head line of an item without its page number: the layout
    // values, the text parts that fit and the width left, for numbers of
    // one length. Kept while a pagination pass lasts (shaping on), for
    // the texts cannot change inside one.
    struct HeadShape {
        const HFItem* item = nullptr;
        int number_length = 0;
        bool shows = false;
        bool left = false;
        ParaLayout v;
        bool not_source[3] = {false, false, false};
        KBL::Node* first_text = nullptr;
        std::vector<std::pair<KBL::Node*, int>> parts;
        int width_left = 0;
    };
    std::vector<HeadShape> head_shapes;
    bool shaping = false;
    std::string head_number;
    std::string head_padded;
    const HeadShape& headShape(const HFItem* item, int numberLength);
    // Turns the keeping of head shapes on (and off) for this formatter and,
    // on the braille layer, for the companions whose heads its pages show.
    void beginShaping();
    void endShaping();
    void paginate();
    // Pagination line by line: the page being filled, its body lines so
    // far, the line before and the last line linked in slot order.
    struct PageFill {
        Page* page = nullptr;
        int count = 0;
        Line* prev = nullptr;
        Line* chain = nullptr;
    };
    void beginPages(PageFill& fill);
    // A whole-layer run: its pagination and the headings it met.
    struct WholeRun {
        PageFill fill;
        std::vector<Line*> headings;
    };
    void openWholeRun(WholeRun& run);
    // Lays out the paragraphs from `first` to the end of the body.
    void layOutFrom(KBL::Element* first, WholeRun& run);
    // Puts the lines laid out after `before` (null: from the first) onto
    // their pages.
    void placeRunLines(WholeRun& run, Line* before);
    void closeWholeRun(WholeRun& run);
    void placeLine(PageFill& fill, Line* line);
    void finishPages(PageFill& fill);
    // Links a page's occupied slots in slot order behind `chain`, which
    // ends as the page's last one.
    void linkPage(Page* page, Line*& chain);
    void repaginate(Page* from, const Line* mustReach = nullptr);
    LevelCounter numberingAfter(KBL::Element* para) const;
    bool numberedHere(const KBL::Element* para) const;
    // The counter each numbered paragraph had when this layer laid it out.
    std::unordered_map<const KBL::Element*, LevelCounter> laid_out_counters;
    void dropLine(Line* l);
    // Replaces the lines from `from` to `to` (null: to the end) by the
    // fresh ones; returns the last line put in. Notes a numbered paragraph
    // among the old lines whose element is not among those laid out again.
    Line* replaceLines(Line* from, Line* to, KBL::NDLinkList<Line>& fresh,
                       const std::unordered_set<const KBL::Element*>* kept, bool* numberedGone);
    Line* lastLineOf(const KBL::Element* layerElement) const;
    // Left by a join for the relayout that follows: where repagination
    // starts at the latest, and whether the numbers behind must be followed.
    Page* pending_start = nullptr;
    bool pending_follow = false;
    bool breaksBefore(const Line* prev, int count, int bodyLines) const;
    void linkPhysicalLines(Page* from, Page* until = nullptr);
    void pageSlots(const Page* pg, std::vector<Line*>& slots) const;
    std::vector<Line*> slot_lines;
    // The first line of a layer element, from the index of first lines.
    Line* firstLineOf(const KBL::Element* layerElement) const;
    void indexLine(Line* line);
    void unindexLine(const Line* line);
    // From the first lines of the headings, in document order.
    void recordHeadingPages(const std::vector<Line*>& headings);
    bool mapToEp(const Mp& mp, Ep& out, bool selection) const;
    // A running-head or fold position placed on the line that shows it.
    bool mapPageLineToEp(const Mp& mp, Ep& out) const;
    // The line a running-head or fold position stands on; null when the
    // page shows none there.
    Line* pageLineOf(const Mp& mp) const;
    bool repairPosition(Mp& mp) const;
    void beginRun();
    void finishRun();
    // Within one run, the attributes of the paragraph after the one laid
    // out last, read for its newpage.
    bool in_run = false;
    const KBL::Element* scanned_next = nullptr;
    std::unique_ptr<LayoutAttrs> next_scan;
    // The paragraph after the one laid out last, once its layout found it.
    KBL::Element* run_next = nullptr;
    bool run_next_known = false;
    // The attribute names of the run's document, found once per run.
    std::unique_ptr<AttrNames> run_names;
    bool step(const Ep& from, bool forward, bool plain, Mp& out) const;
    bool stepResult(const Ep& from, LineUnit* unit, int offsetInUnit, Mp& out) const;
    Line* neighbourLine(const Line* l, bool next) const;
};

// True when the position has no text node or its node left the tree.
bool isDetachedPosition(const Mp& mp);

// The zero-padded braille page number of index entries.
void brailleNumberForm(int kind, int number, std::string& out);

#endif
