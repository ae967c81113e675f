/*
 * Copies laid-out braille pages into a DyxDocument, one block per page and one slot per line, and
 * sets ink lines beside them. The export form takes the whole document and pours each ink layer
 * into the slots its running heads left free, so the heads must be placed first. The print form
 * takes a range of pages and gives each braille body line the next ink line of the same paragraph.
 * The slots keep pointers to the formatters' lines, so a document made here must not be used after
 * those lines are gone.
 */
#include "editor/engine/layout/LayerFormatters.h"

#include "editor/braille/DyxDocument.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/Line.h"
#include "editor/model/layout/Page.h"

#include <memory>
#include <string>
#include <unordered_map>

// The braille pages as .dyx records: the braille section slot by slot, and
// the text and kana sections filled beside them, for export or for braille
// printers that print ink lines.

namespace {

const char kForcedLineEnd = '\x0b';

std::string imageOf(const Line* line, int trailing) {
    KBL::String image;
    line->textImage(image, trailing);
    return std::string(image.data(), image.length());
}

void dropForcedLineEnd(std::string* text) {
    if (!text->empty() && text->back() == kForcedLineEnd)
        text->pop_back();
}

// A body line ends its paragraph or goes on.
int bodyKind(const Line* line) {
    return (line->default_attr & Line::kLastLine) != 0 ? DyxLine::ParagraphEnd : DyxLine::Continued;
}

const Formatter* inkFormatter(const DocumentModel* model, int layer) {
    // Gives null when the layer's formatter is missing or of another type; the callers then leave
    // out that layer's body lines.
    return dynamic_cast<const Formatter*>(model->formatter(layer));
}

void record(DyxLine& slot, const Line* line, int kind, const std::string& text) {
    slot.line = line;
    slot.kind = kind;
    slot.setText(text);
}

// The running heads of the text (layer 0) or kana (1) layer that a braille
// page carries, put in the first and last slot of the page's block.
void placeCompanionHeads(DyxDocument* doc, int section, bool fromKana, const Page* page, int block,
                         int footerKind) {
    for (int side = 0; side < 2; ++side) {
        // A head that is not shown leaves its slot untouched, so in the export a body line can
        // take it.
        if (page->hf_item[side] == nullptr || !page->hf_item[side]->show)
            continue;
        // fromKana picks where the head comes from and section where it goes. The two can differ:
        // the print form puts kana heads into the text section.
        const Line* head = (fromKana ? page->kana_hf_line : page->text_hf_line)[side];
        if (head == nullptr)
            continue;
        // With one line per page both sides fall on slot 0, and the second replaces the first.
        const int slot = side == 0 ? 0 : doc->linesPerPage - 1;
        DyxLine& line = section == 0 ? doc->textLine(block, slot) : doc->kanaLine(block, slot);
        record(line, head, side == 0 ? DyxLine::Head : footerKind, imageOf(head, 0));
    }
}

} // namespace

// The caller owns the result. Both callers put it into a unique_ptr at once and release it only
// when it is filled.
DyxDocument* BrailleFormatter::newDyxDocument(int pageCount, int firstPageNumber) const {
    DyxDocument* doc = new DyxDocument(page_line_num, pageCount);
    const HFItem* globalHead = findHFItemByType(0, HFItem::Global);
    doc->mode = model()->docLang();
    doc->cellsPerLine = page_column_num;
    doc->header = firstGlobalHFItemShow(true);
    doc->pageNumbers = globalHead != nullptr && globalHead->pagenum_kind == 1;
    doc->firstPageNumber = firstPageNumber;
    return doc;
}

DyxDocument* BrailleFormatter::makeDyxDocument(bool pad, bool keepBreak) const {
    const int perPage = page_line_num;
    if (perPage < 1)
        return nullptr;
    const Formatter* ink[2] = {inkFormatter(model(), 0), inkFormatter(model(), 1)};

    // The ink layers break their lines narrower than braille does and may
    // need more slots than the braille pages have.
    int pageCount = total_page_num;
    int inkLines = 0;
    for (const Formatter* f : ink)
        if (f != nullptr && f->total_line_num > inkLines)
            inkLines = f->total_line_num;
    // Rounds up to whole pages: 200 ink lines at 18 per page exceed the 180 slots of 10 pages, and
    // 199 / 18 + 1 gives 12. The product is formed in long long so that it cannot overflow an int.
    if (static_cast<long long>(inkLines) > static_cast<long long>(pageCount) * perPage)
        pageCount = (inkLines - 1) / perPage + 1;

    std::unique_ptr<DyxDocument> doc(newDyxDocument(pageCount, start_page_num));
    const bool headShows = doc->header;
    doc->hasTenji = doc->hasText = doc->hasKana = true;

    int block = 0;
    // The test on block keeps the index within the document even if the list holds more pages than
    // were counted.
    for (Page* pg = pages.first(); pg != nullptr && block < pageCount; pg = pages.nextOf(pg), ++block) {
        for (int slot = 0; slot < perPage; ++slot) {
            // lineInSlot counts from 1, the document's slots from 0.
            const Line* line = pg->lineInSlot(slot + 1);
            DyxLine& out = doc->brailleLine(block, slot);
            out.line = line;
            // With a shown header the first slot is a head even when it holds no line. Other empty
            // slots keep the kind they were created with.
            if (slot == 0 && headShows)
                out.kind = DyxLine::Head;
            else if (line == nullptr)
                continue;
            else if (line->kind() == Line::kHeaderLine || line->kind() == Line::kFooterLine)
                out.kind = DyxLine::ParagraphEnd;
            else
                out.kind = bodyKind(line);
            if (line == nullptr)
                continue;
            std::string text = imageOf(line, pad ? 1 : 0);
            if (!keepBreak)
                dropForcedLineEnd(&text);
            out.setText(text);
        }
    }

    for (int section = 0; section < 2; ++section) {
        block = 0;
        for (Page* pg = pages.first(); pg != nullptr && block < pageCount; pg = pages.nextOf(pg), ++block)
            placeCompanionHeads(doc.get(), section, section == 1, pg, block, DyxLine::ParagraphEnd);
        // Heads are placed even without an ink formatter, as they come from the braille page; only
        // the body lines need one.
        if (ink[section] == nullptr)
            continue;
        // The layer's own lines fill the free slots in order; where its
        // pages break does not matter beside the braille pages.
        Line* line = ink[section]->lines.first();
        for (int b = 0; b < pageCount && line != nullptr; ++b)
            for (int slot = 0; slot < perPage && line != nullptr; ++slot) {
                DyxLine& out = section == 0 ? doc->textLine(b, slot) : doc->kanaLine(b, slot);
                // A line here means that a head took the slot. The ink line is not used up and
                // waits for the next free one.
                if (out.line != nullptr)
                    continue;
                record(out, line, bodyKind(line), imageOf(line, 0));
                line = ink[section]->lines.nextOf(line);
            }
    }
    return doc.release();
}

DyxDocument* BrailleFormatter::makeDyxPrintDocument(int first, int last, bool kana, bool extended) const {
    const int perPage = page_line_num;
    // Pages count from 1 and last is included; a range that does not fit the document is refused
    // with null.
    if (last < first || first < 1 || last > total_page_num || perPage < 1)
        return nullptr;
    const int pageCount = last - first + 1;
    // With start_page_num 10, printing pages 3 to 5 makes 3 blocks, the first numbered 12.
    std::unique_ptr<DyxDocument> doc(newDyxDocument(pageCount, start_page_num + first - 1));
    const bool headShows = doc->header;
    doc->hasTenji = true;
    doc->hasText = true;
    doc->hasKana = false;
    doc->extended = extended;

    // The ink lines of each paragraph, from its first one on.
    const Formatter* ink = inkFormatter(model(), kana ? 1 : 0);
    // Only the first line met for a paragraph is entered. If later ones replaced it, the
    // paragraph's ink would begin at its end.
    std::unordered_map<const KBL::Element*, Line*> firstInkLine;
    if (ink != nullptr)
        for (Line* l = ink->lines.first(); l != nullptr; l = ink->lines.nextOf(l))
            if (l->para != nullptr && firstInkLine.find(l->para) == firstInkLine.end())
                firstInkLine[l->para] = l;

    // Pages before the range are walked too, so that a paragraph running
    // into the range continues with the right ink line.
    const KBL::Element* paragraph = nullptr;
    Line* cursor = nullptr;
    int number = 1;
    for (Page* pg = pages.first(); pg != nullptr && number <= last; pg = pages.nextOf(pg), ++number) {
        const bool shown = number >= first;
        // Negative for pages before the range, so it may serve as an index only when shown is
        // true.
        const int block = number - first;
        for (int slot = 0; slot < perPage; ++slot) {
            const Line* line = pg->lineInSlot(slot + 1);
            if (shown) {
                DyxLine& out = doc->brailleLine(block, slot);
                out.line = line;
                // The plain form marks a footer as a paragraph end. The extended form goes by the
                // line's own kind for heads and footers and by its style for body lines. Unlike in
                // the export, empty slots are given a kind too.
                if (!extended) {
                    if (slot == 0 && headShows)
                        out.kind = DyxLine::Head;
                    else if (line == nullptr)
                        out.kind = DyxLine::ParagraphEnd;
                    else if (line->kind() == Line::kHeaderLine || line->kind() == Line::kFooterLine)
                        out.kind = DyxLine::ParagraphEnd;
                    else
                        out.kind = bodyKind(line);
                } else if (line == nullptr) {
                    out.kind = DyxLine::ParagraphEnd;
                } else if (line->kind() == Line::kHeaderLine) {
                    out.kind = DyxLine::Head;
                } else if (line->kind() == Line::kFooterLine) {
                    out.kind = DyxLine::Footer;
                } else {
                    out.setKindFromStyle(line->pst);
                }
                if (line != nullptr) {
                    std::string text = imageOf(line, 0);
                    dropForcedLineEnd(&text);
                    out.setText(text);
                }
            }
            // Heads and footers must not use up an ink line, or the body lines after them would be
            // paired one too far on.
            if (line == nullptr || line->kind() != Line::kBody)
                continue;
            const Line* given = nullptr;
            if (line->para != paragraph) {
                paragraph = line->para;
                auto found = firstInkLine.find(paragraph);
                cursor = found == firstInkLine.end() ? nullptr : found->second;
            }
            // A paragraph's ink lines beyond its braille lines are not printed.
            if (cursor != nullptr && cursor->para == paragraph) {
                given = cursor;
                // The list runs on into the next paragraph, so the cursor may now stand on a line
                // that does not belong here; the test on para holds it back. With three braille
                // lines and two ink lines the third gets none.
                cursor = ink->lines.nextOf(cursor);
            }
            // This comes after the cursor has moved, so that skipped pages still use up their ink
            // lines.
            if (!shown || given == nullptr)
                continue;
            DyxLine& out = doc->textLine(block, slot);
            record(out, given, bodyKind(given), imageOf(given, 0));
            // Replaces the kind that record has just set.
            if (extended)
                out.setKindFromStyle(given->pst);
        }
        // The heads come after the body lines here, so a shown head replaces an ink line already
        // in its slot.
        if (shown)
            placeCompanionHeads(doc.get(), 0, kana, pg, block, extended ? DyxLine::Footer : DyxLine::ParagraphEnd);
    }
    return doc.release();
}

bool BrailleFormatter::writeDyx(const PathString& path, bool pad, bool keepBreak) const {
    // When no document could be made the answer is false and write is not called.
    std::unique_ptr<DyxDocument> doc(makeDyxDocument(pad, keepBreak));
    return doc != nullptr && doc->write(path);
}

bool BrailleFormatter::writeDyxForPrint(const PathString& path, int first, int last, bool kana,
                                        bool extended) const {
    // A refused page range ends the same way, with false and no write.
    std::unique_ptr<DyxDocument> doc(makeDyxPrintDocument(first, last, kana, extended));
    return doc != nullptr && doc->write(path);
}
