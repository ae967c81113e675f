// A BES file to and from a document: the laid-out braille pages of the
// braille layer become page records, and page records become braille
// paragraphs with their indents, heading marks, page breaks and running
// heads.

#include "editor/formats/BesFile.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/Line.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/layout/Page.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// The document property each header text field carries, in field order.
// Inside braille layer text: a line break within the paragraph.
const char kForcedBreak = 0x0B;

const int kFieldProperties[BesHeader::FieldCount] = {0, 1, 31, 4, 23, 32, 21, 28, 30};

// An indent as a page record can hold it: a running foot's indents are
// not fitted to the page, and a larger value would make the file unreadable.
unsigned storedIndent(int cells) {
    const int most = BesByte::kMaxIndent - BesByte::kBlank;
    return static_cast<unsigned>(cells < 0 ? 0 : cells > most ? most : cells);
}

KBL::TString<char> textOf(const std::string& s) { return KBL::TString<char>(s.data(), static_cast<unsigned>(s.size())); }

std::string backToKana(BrailleTranslator* translator, const std::string& braille, int mode) {
    if (!translator || braille.empty())
        return std::string();
    unsigned short state[3] = {0, 0, 0};
    KBL::TString<char> kana;
    translator->brailleToKana(textOf(braille), mode, state, 0, &kana, nullptr);
    return std::string(kana.data(), kana.length());
}

void setFirstText(DocumentModel& model, KBL::Element* element, const std::string& text) {
    if (!element)
        return;
    KBL::TString<char> value = textOf(text);
    if (KBL::Node* t = firstTextChild(element))
        t->setNodeValue(value);
    else
        element->appendChild(model.dom()->createTextNode(&value));
}

} // namespace

// ---- heads

BesHeadCounts countSameHeads(const std::vector<BesPage>& pages) {
    BesHeadCounts counts;
    if (pages.size() > 1)
        counts.iOdd = 1;
    // One group per head (and parity): its first page and its size. A
    // page's count of later pages with the same head is largest for the
    // first page of its group, so the largest group's first page wins, the
    // earlier first page on equal sizes.
    struct Group {
        unsigned first;
        unsigned size;
    };
    std::unordered_map<std::string, Group> all;
    std::unordered_map<std::string, Group> byParity;
    all.reserve(pages.size());
    byParity.reserve(pages.size());
    std::string key;
    // Heads mostly run on from page to page, so the group of the page
    // before (and of the one before it, for the parity) is tried first;
    // a group stays where it is while the maps grow.
    Group* lastAll = nullptr;
    Group* lastByParity[2] = {nullptr, nullptr};
    for (unsigned i = 0; i < pages.size(); ++i) {
        const BesPage& page = pages[i];
        if (i >= 1 && page.isSameHead(pages[i - 1])) {
            ++lastAll->size;
        } else {
            key.assign(1, page.hasPageNumber() ? 'N' : '-');
            key += page.headText();
            lastAll = &all.emplace(key, Group{i, 0}).first->second;
            ++lastAll->size;
        }
        if (i >= 2 && page.isSameHead(pages[i - 2])) {
            ++lastByParity[i % 2]->size;
        } else {
            key.assign(1, page.hasPageNumber() ? 'N' : '-');
            key += page.headText();
            key += static_cast<char>('0' + i % 2);
            lastByParity[i % 2] = &byParity.emplace(key, Group{i, 0}).first->second;
            ++lastByParity[i % 2]->size;
        }
    }
    auto better = [](const Group& g, unsigned best, unsigned index) {
        return g.size - 1 > best || (g.size - 1 == best && g.first < index);
    };
    for (const auto& entry : all)
        if (better(entry.second, counts.bestAll, counts.iAll)) {
            counts.bestAll = entry.second.size - 1;
            counts.iAll = entry.second.first;
        }
    for (const auto& entry : byParity) {
        const Group& g = entry.second;
        if (g.first % 2 == 0) {
            if (better(g, counts.bestEven, counts.iEven)) {
                counts.bestEven = g.size - 1;
                counts.iEven = g.first;
            }
        } else if (better(g, counts.bestOdd, counts.iOdd)) {
            counts.bestOdd = g.size - 1;
            counts.iOdd = g.first;
        }
    }
    return counts;
}

// ---- document to pages

bool BesFile::fromDocument(DocumentModel& model, BrailleTranslator* translator, DateClock clock) {
    clear();
    Formatter* layout = dynamic_cast<Formatter*>(model.formatter(2));
    const unsigned count = layout ? static_cast<unsigned>(layout->total_page_num) : 0;
    const unsigned cells = layout ? static_cast<unsigned>(layout->page_column_num) : 0;
    const unsigned lines = layout ? static_cast<unsigned>(layout->page_line_num) : 0;
    // Without running heads in braille every page line is a body line, and
    // the file's pages get an empty head line on top.
    bool shown = false;
    if (KBL::Element* global = model.globalHFPara(true))
        model.readHFAttributes(model.brailleLayerElement(global), &shown, nullptr, nullptr);
    if (!setGeometry(cells, shown ? lines : lines + 1, count, clock))
        return false;
    headerFromProperties(model, translator);
    pagesFromLayout(model, shown, lines);
    status = Built;
    return true;
}

void BesFile::headerFromProperties(DocumentModel& model, BrailleTranslator* translator) {
    if (!translator)
        return;
    const int rule = model.docLang();
    for (int f = 0; f < BesHeader::FieldCount; ++f) {
        KBL::TString<char> text;
        getNodeText(model.findPropertyPara(kFieldProperties[f]), &text);
        if (text.length() == 0)
            continue;
        KBL::TString<char> braille;
        translator->translate(text, rule, nullptr, &braille);
        header.setField(static_cast<BesHeader::Field>(f), std::string(braille.data(), braille.length()));
    }
}

void BesFile::pagesFromLayout(DocumentModel& model, bool headShown, unsigned lines) {
    Formatter* layout = static_cast<Formatter*>(model.formatter(2));
    KBL::TString<char> text;
    for (Page* pg = layout->pages.first(); pg; pg = layout->pages.nextOf(pg)) {
        pages.push_back(BesPage(cellsPerLine));
        BesPage& page = pages.back();
        // The slots after the document's last line hold nothing; written
        // as empty lines they would come back as empty paragraphs.
        unsigned used = lines;
        if (layout->pages.nextOf(pg) == nullptr)
            while (used > 0 && !pg->lineInSlot(static_cast<int>(used)))
                --used;
        for (unsigned index = 0; index < lines; ++index) {
            Line* line = pg->lineInSlot(static_cast<int>(index) + 1);
            if (!line) {
                // A page that shows no head keeps its head line empty, so
                // that the body lines still fit the page.
                if (index < used && !(headShown && index == 0))
                    page.addLine(BesLine(0, 0, false, nullptr, 0));
                continue;
            }
            line->fittedText(text, 1);
            // A forced break shows as the short line itself; as a cell it
            // would come back as a blank before the break.
            std::string shown(text.data(), text.length());
            shown.erase(std::remove(shown.begin(), shown.end(), kForcedBreak), shown.end());
            std::string cells = nabccToBesCells(shown);
            const unsigned flags = line->default_attr;
            const bool header = (flags & Line::kHeader) != 0;
            const bool footer = (flags & Line::kFooter) != 0;
            bool pageEnd = false;
            if (footer) {
                cells += static_cast<char>(BesByte::kParagraphEnd);
            } else if (!header && (flags & Line::kLastLine)) {
                pageEnd = (flags & Line::kNextNewPage) != 0;
                cells += static_cast<char>(pageEnd ? BesByte::kPageEnd : BesByte::kParagraphEnd);
            }
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cells.data());
            if (headShown && index == 0) {
                // The page number must end the head line for a reader to
                // find it; the running head pads it with blanks.
                size_t n = cells.size();
                while (n > 0 && bytes[n - 1] == BesByte::kBlank)
                    --n;
                page.setHeadLine(bytes, static_cast<unsigned>(n));
                continue;
            }
            page.addLine(BesLine(storedIndent(line->headIndent()), storedIndent(line->line_bottom_indent),
                                 line->pst == ParaStyle::H1, bytes, static_cast<unsigned>(cells.size())));
            if (pageEnd) {
                if (index + 1 < lines)
                    page.addLine(BesLine(0, 0, false, nullptr, 0));
                break;
            }
        }
    }
}

// ---- pages to document

void BesFile::toDocument(DocumentModel& model, Editor& brailleEditor, int mode) {
    BrailleTranslator* translator = brailleEditor.translator();
    applyLayout(model);
    pagesToParagraphs(model, brailleEditor);
    runningHeadsToDocument(model, translator, mode);
    propertiesFromHeader(model, translator, mode);
}

void BesFile::applyLayout(DocumentModel& model) const {
    if (KBL::Element* info = model.brailleInfoElement()) {
        model.setPlinesAttr(info, static_cast<int>(linesPerPage));
        model.setPcolsAttr(info, static_cast<int>(cellsPerLine));
    }
    for (int layer = 0; layer < 3; ++layer)
        if (LayerFormatter* f = model.formatter(layer)) {
            f->loadLayerInfo();
            f->loadDocDefaults();
        }
}

namespace {

// Bytes held by no string, seen as a string's text: the collected text of
// a paragraph goes to the editor, which copies it into the paragraph,
// without a copy of its own on the way.
class BytesView : public KBL::TSubString<char> {
public:
    BytesView(const char* text, unsigned length) : text(const_cast<char*>(text)) { this->end = length; }

    char* data() const override { return text; }
    unsigned offset() const override { return 0; }
    char* pointerAt(unsigned i) const override { return text + i; }
    unsigned length() const override { return this->end; }
    char* endPointer() const override { return text + this->end; }

private:
    char* text;
};

// What pagesToParagraphs collects between two emitted paragraphs.
class ParagraphBuilder {
public:
    ParagraphBuilder(DocumentModel& model, Editor& editor) : model(model), editor(editor), after(model.firstPara()) {}

    void emit(const char* text, size_t length, const BesLine& indents, bool heading) {
        if (!after)
            return;
        const BytesView value(text, static_cast<unsigned>(length));
        KBL::Element* para = editor.insertParagraph(after, true, value);
        if (!para)
            return;
        applyStyle(para, indents, heading);
        if (length == 0)
            editor.clearSourceAttr(model.brailleLayerElement(para));
        if (newPage) {
            model.setNewPage(para, true);
            newPage = false;
        }
        after = para;
    }

    bool newPage = false;

private:
    void applyStyle(KBL::Element* para, const BesLine& indents, bool heading) {
        const int head = static_cast<int>(indents.headIndent);
        const int bottom = static_cast<int>(indents.bottomIndent);
        if (heading) {
            // The heading style's definition stays the same through the
            // pages, so it is looked up once.
            if (!headingDefault) {
                headingDefault.reset(new ParaStyle(ParaStyle::H1));
                headingDefault->setDefaults(ParaStyle::H1);
                if (const ParaStyle* own = model.paraStyle(ParaStyle::H1))
                    *headingDefault = *own;
            }
            const ParaStyle& typeDefault = *headingDefault;
            ParaStyle style = typeDefault;
            style.pind = head;
            style.lhind = head;
            style.lbind = bottom;
            model.setParaStyle(para, style, typeDefault);
            return;
        }
        // Without a style only what differs from the document's defaults
        // is kept, as a style keeps only what differs from its definition.
        const ParaLayout& defaults = model.docDefaults();
        if (head != defaults.pind)
            model.setPindAttr(para, head);
        if (head != defaults.lhind)
            model.setLhindAttr(para, head);
        if (bottom != defaults.lbind)
            model.setLbindAttr(para, bottom);
    }

    DocumentModel& model;
    Editor& editor;
    KBL::Element* after;
    std::unique_ptr<ParaStyle> headingDefault;
};

// The characters of the paragraph being collected. Each line is written
// straight behind them, in room made beforehand, so that nothing is
// filled in only to be overwritten or cut off again.
class CollectedText {
public:
    CollectedText() { reserve(256); }

    const char* data() const { return bytes.get(); }
    size_t size() const { return length; }
    char back() const { return bytes[length - 1]; }
    void clear() { length = 0; }

    size_t append(const BesLine& line) {
        // A forced break may follow the line's characters.
        reserve(line.text.size() + 1);
        const size_t n = line.writeNabcc(bytes.get() + length);
        length += n;
        return n;
    }
    // Only after append, which left room for it.
    void appendBreak() { bytes[length++] = kForcedBreak; }
    // Drops the first n characters.
    void dropFront(size_t n) {
        std::memmove(bytes.get(), bytes.get() + n, length - n);
        length -= n;
    }

private:
    void reserve(size_t more) {
        if (capacity - length >= more)
            return;
        const size_t grown = std::max(capacity * 2, std::max<size_t>(length + more, 256));
        std::unique_ptr<char[]> larger(new char[grown]);
        if (length != 0)
            std::memcpy(larger.get(), bytes.get(), length);
        bytes = std::move(larger);
        capacity = grown;
    }

    std::unique_ptr<char[]> bytes;
    size_t length = 0;
    size_t capacity = 0;
};

bool sameIndents(const BesLine& a, const BesLine& b) {
    return a.headIndent == b.headIndent && a.bottomIndent == b.bottomIndent;
}

} // namespace

void BesFile::pagesToParagraphs(DocumentModel& model, Editor& brailleEditor) const {
    ParagraphBuilder out(model, brailleEditor);
    // Each line's characters go straight onto the paragraph being
    // collected; mark is where the line's own characters begin.
    CollectedText acc;
    const BesLine* prev = nullptr;
    bool heading = false;
    for (size_t p = 0; p < pages.size(); ++p) {
        const BesLine* const linesEnd = pages[p].lines.data() + pages[p].lines.size();
        for (const BesLine* at = pages[p].lines.data(); at != linesEnd; ++at) {
            const BesLine& line = *at;
            size_t mark = acc.size();
            const size_t n = acc.append(line);
            if (!line.endsParagraph() && !line.endsPage() && n != 0) {
                if (prev && !sameIndents(line, *prev)) {
                    out.emit(acc.data(), mark, *prev, heading);
                    acc.dropFront(mark);
                    mark = 0;
                    heading = false;
                }
                const long room = static_cast<long>(cellsPerLine) - static_cast<long>(line.headIndent) -
                                  static_cast<long>(line.bottomIndent) - static_cast<long>(n);
                if (room > 0) {
                    // A line that stops short of its width was broken on
                    // purpose when the next word would have fitted, or
                    // when it broke without a blank.
                    const BesLine* next = nullptr;
                    if (at + 1 != linesEnd)
                        next = at + 1;
                    else if (p + 1 < pages.size() && !pages[p + 1].lines.empty())
                        next = &pages[p + 1].lines[0];
                    if (next) {
                        const unsigned w = next->firstWordLength();
                        const bool blankEnd = acc.back() == ' ';
                        if ((blankEnd && static_cast<long>(w) <= room) || (!blankEnd && w > 0))
                            acc.appendBreak();
                    }
                }
                if (line.heading)
                    heading = true;
                prev = &line;
                continue;
            }
            if (prev && !sameIndents(line, *prev)) {
                out.emit(acc.data(), mark, *prev, heading);
                out.emit(acc.data() + mark, n, line, line.heading);
            } else {
                out.emit(acc.data(), acc.size(), line, line.heading || heading);
            }
            acc.clear();
            heading = false;
            prev = nullptr;
            if (line.endsPage())
                out.newPage = true;
        }
    }
    if (prev)
        out.emit(acc.data(), acc.size(), *prev, heading);
    // The document's empty first paragraph goes once others follow it.
    if (KBL::Element* first = model.firstPara())
        if (model.nextPara(first))
            model.removePara();
}

namespace {

// The running-head paragraphs made from the pages' head lines.
class HeadWriter {
public:
    HeadWriter(DocumentModel& model, BrailleTranslator* translator, int mode)
        : model(model), translator(translator), mode(mode) {}

    void fill(KBL::Element* para, const BesPage& page) {
        if (!para)
            return;
        const std::string braille = page.headText();
        const std::string kana = backToKana(translator, braille, mode);
        const char* pagenum = page.hasPageNumber() ? "right" : "none";
        for (int layer = 0; layer < 3; ++layer) {
            KBL::Element* e = model.layerElement(para, layer);
            if (!e)
                continue;
            setFirstText(model, e, layer == 2 ? braille : kana);
            model.setAttr(e, ModelName::pagenum, pagenum);
        }
    }

    KBL::Element* uniq(KBL::Element* prev, const BesPage& page, unsigned index) {
        const bool show[3] = {false, false, true};
        const int number = page.hasPageNumber() ? 1 : 0;
        const int pagenum[3] = {0, 0, number};
        const int offset[3] = {0, 0, static_cast<int>(index)};
        const int repetition[3] = {0, 0, 1};
        const bool hasStart[3] = {false, false, page.hasPageNumber()};
        const int start[3] = {0, 0, static_cast<int>(page.pageNumber())};
        KBL::Element* para = model.insertUniqHFPara(prev, true, show, pagenum, offset, repetition, hasStart, start);
        fill(para, page);
        return para;
    }

private:
    DocumentModel& model;
    BrailleTranslator* translator;
    int mode;
};

} // namespace

void BesFile::runningHeadsToDocument(DocumentModel& model, BrailleTranslator* translator, int mode) const {
    KBL::Element* prev = model.globalHFPara(true);
    // A document without a global running head has nowhere to put them.
    if (!prev || pages.empty())
        return;
    HeadWriter heads(model, translator, mode);
    const BesHeadCounts c = countSameHeads(pages);
    const unsigned n = static_cast<unsigned>(pages.size());
    if (c.bestAll == 0) {
        for (unsigned i = 0; i < n; ++i)
            prev = heads.uniq(prev, pages[i], i);
        return;
    }
    // The page whose head sets the numbering: its number less its index
    // is the number of the first page.
    auto startFrom = [&](const BesPage& page, unsigned index) {
        long start = 1;
        if (page.hasPageNumber() && page.pageNumber() != index + 1) {
            start = static_cast<long>(page.pageNumber()) - static_cast<long>(index);
            model.setStartPage(static_cast<int>(start));
            for (int layer = 0; layer < 3; ++layer)
                if (LayerFormatter* f = model.formatter(layer))
                    f->loadDocDefaults();
        }
        return start;
    };
    auto numbered = [](const BesPage& page, long start, unsigned i) {
        return page.hasPageNumber() && static_cast<long>(page.pageNumber()) == start + static_cast<long>(i);
    };
    if (c.bestAll >= c.bestEven + c.bestOdd) {
        const BesPage& g = pages[c.iAll];
        heads.fill(prev, g);
        const long start = startFrom(g, c.iAll);
        for (unsigned i = 0; i < n; ++i)
            if (!(pages[i].isSameHead(g) && numbered(pages[i], start, i)))
                prev = heads.uniq(prev, pages[i], i);
        return;
    }
    // The layout shows the even-page head on even page numbers, the pages
    // at odd indexes; the global head stays for the others.
    const BesPage& e = pages[c.iOdd];
    const BesPage& o = pages[c.iEven];
    KBL::Element* global = prev;
    prev = model.addEvenHFPara(true);
    heads.fill(prev, e);
    heads.fill(global, o);
    const long start = startFrom(e, c.iOdd);
    for (unsigned i = 0; i < n; ++i) {
        const BesPage& own = i % 2 == 1 ? e : o;
        if (!(pages[i].isSameHead(own) && numbered(pages[i], start, i)))
            prev = heads.uniq(prev, pages[i], i);
    }
}

void BesFile::propertiesFromHeader(DocumentModel& model, BrailleTranslator* translator, int mode) const {
    if (!translator)
        return;
    for (int f = 0; f < BesHeader::FieldCount; ++f) {
        const std::string kana = backToKana(translator, header.field(static_cast<BesHeader::Field>(f)), mode);
        if (KBL::TString<char>* value = model.propertyValue(kFieldProperties[f]))
            value->assign(kana.data(), static_cast<unsigned>(kana.size()));
    }
}
