#include "editor/engine/layout/FormatterInternals.h"

using namespace formatter_internals;


Line* Formatter::firstLineOf(const KBL::Element* layerEl) const {
    return first_lines.find(layerEl);
}

void Formatter::indexLine(Line* line) {
    if (!(line->default_attr & Line::kFirstLine))
        return;
    first_lines.set(line->x_element, line);
}

void Formatter::unindexLine(const Line* line) {
    if (!(line->default_attr & Line::kFirstLine))
        return;
    first_lines.eraseIf(line->x_element, line);
}

void Formatter::spareAllLines() {
    first_lines.clear();
    laid_out_counters.clear();
    // The whole chain at once: the lines are touched only when made over.
    spare_lines.chain.appendAllFrom(lines.chain);
    total_line_num = 0;
}

void Formatter::deleteAllLines() {
    first_lines.clear();
    laid_out_counters.clear();
    while (Line* l = lines.removeFirst())
        delete l;
    total_line_num = 0;
}

void Formatter::deleteAllPages() {
    while (Page* p = pages.removeFirst()) {
        releaseAllPageNodes(p);
        delete p;
    }
    total_page_num = 0;
}

void Formatter::spareAllPages() {
    while (Page* p = pages.removeFirst()) {
        releaseAllPageNodes(p);
        Line** shown[] = {&p->hf_line[0],      &p->hf_line[1],      &p->text_hf_line[0], &p->text_hf_line[1],
                          &p->kana_hf_line[0], &p->kana_hf_line[1], &p->fold_lines[0],   &p->fold_lines[1],
                          &p->fold_lines[2]};
        for (Line** l : shown)
            if (*l) {
                spare_head_lines.append(*l);
                *l = nullptr;
            }
        spare_pages.append(p);
    }
    total_page_num = 0;
}

void Formatter::beginRun() {
    in_run = true;
    scanned_next = nullptr;
    run_names.reset(new LayoutAttrs::Names(owner));
}

void Formatter::finishRun() {
    in_run = false;
    scanned_next = nullptr;
    run_names.reset();
    if (diagnostic)
        check(&diagnostic_report);
}

void Formatter::openWholeRun(WholeRun& run) {
    beginRun();
    // A whole run leaves nothing for a later relayout to pick up.
    pending_start = nullptr;
    pending_follow = false;
    deleteHeaderFooterItems();
    spareAllLines();
    spareAllPages();
    numbering_in_order = true;
    last_numbered = nullptr;
    // The lines go onto their pages as each paragraph is laid out, while
    // they are at hand: a book's lines are too many to stay in the caches
    // for further passes over all of them.
    run.headings.clear();
    beginPages(run.fill);
}

void Formatter::placeRunLines(WholeRun& run, Line* before) {
    for (Line* l = before ? lines.nextOf(before) : lines.first(); l; l = lines.nextOf(l)) {
        if (l->default_attr & Line::kFirstLine) {
            first_lines.setLater(l->x_element, l);
            if (l->pst <= ParaStyle::H4)
                run.headings.push_back(l);
        }
        placeLine(run.fill, l);
    }
}

void Formatter::layOutFrom(KBL::Element* first, WholeRun& run) {
    // The layer elements of each paragraph are the model's first child
    // element of each layer's name, as layerElement gives them.
    const KBL::TString<char>* srcName = run_names->atom[LayoutAttrs::Src];
    LayerScan scan;
    for (KBL::Element* p = first, *next = nullptr; p; p = next) {
        Line* before = lines.last();
        run_next_known = false;
        scanLayers(owner, p, srcName, scan.element, scan.source);
        total_line_num += formatParagraph(scan.element[layer()], lines, &scan);
        placeRunLines(run, before);
        // The paragraph's layout looked for the next one already.
        next = run_next_known ? run_next : owner->nextPara(p);
    }
}

void Formatter::closeWholeRun(WholeRun& run) {
    finishPages(run.fill);
    numbering_in_order = false;
    // What the new layout did not need.
    spare_lines.clear();
    spare_head_lines.clear();
    spare_units.clear();
    spare_pages.clear();
    updateSelection();
    if (layer() == 2)
        recordHeadingPages(run.headings);
    finishRun();
}

void Formatter::formatAll() {
    WholeRun run;
    openWholeRun(run);
    layOutFrom(owner->firstPara(), run);
    closeWholeRun(run);
}

bool Formatter::formatAllTogether(LayerFormatter* const* layers, int count) {
    Formatter* f[3];
    if (count != 3)
        return false;
    for (int l = 0; l < 3; ++l) {
        f[l] = dynamic_cast<Formatter*>(layers[l]);
        if (!f[l] || f[l]->owner != owner || f[l]->layer() != l)
            return false;
    }
    // Each layer starts its run as its own formatAll would; the braille
    // run, whose pages carry the other layers' heads, comes last, as it
    // does one layer after the other.
    WholeRun runs[3];
    for (int l = 0; l < 3; ++l)
        f[l]->openWholeRun(runs[l]);
    const LayoutAttrs::Names& names = *f[0]->run_names;
    const KBL::TString<char>* srcName = names.atom[LayoutAttrs::Src];
    LayerScan scan;
    ParaFacts facts;
    LayoutAttrs known;
    bool haveKnown = false;
    KBL::Element* p = owner->firstPara();
    // Side by side while every paragraph has all three layers. A missing
    // one leaves its paragraph's style and number to the layers that have
    // it, which those after it see in a different order: from there on
    // the layers go one after the other as formatAll does.
    while (p) {
        scanLayers(owner, p, srcName, scan.element, scan.source);
        if (!scan.element[0] || !scan.element[1] || !scan.element[2])
            break;
        readFacts(p, names, haveKnown ? &known : nullptr, facts);
        if (facts.next) {
            // Asked for now, the next paragraph's extension (whole: what
            // the layout reads of it spans more than one cache line) and
            // children arrive while this one is laid out.
            prefetchBytes(facts.next->extension, sizeof(ParaNodeExt));
            __builtin_prefetch(facts.next->getFirstChild());
        }
        const CandidateIndexInfo* nextInfo = nullptr;
        for (int l = 0; l < 3; ++l) {
            Formatter& g = *f[l];
            Line* before = g.lines.last();
            g.total_line_num += g.layOutParagraph(scan.element[l], g.lines, facts, &scan, scan.source[l], nullptr);
            g.placeRunLines(runs[l], before);
            // One step further after each layer, from what the step before
            // brought in: the next paragraph's candidate records, then
            // their values.
            if (l == 0 && facts.next)
                if (const ParaNodeExt* e = ParaNodeExt::of(facts.next))
                    if ((nextInfo = e->candidateInfo()))
                        prefetchBytes(nextInfo, sizeof(CandidateIndexInfo));
            if (l == 1 && nextInfo) {
                __builtin_prefetch(nextInfo->ceData());
                __builtin_prefetch(nextInfo->zkceData());
                __builtin_prefetch(nextInfo->brceData());
            }
        }
        known = facts.next_attrs;
        haveKnown = true;
        p = facts.next;
    }
    if (p)
        for (int l = 0; l < 3; ++l)
            f[l]->layOutFrom(p, runs[l]);
    for (int l = 0; l < 3; ++l)
        f[l]->closeWholeRun(runs[l]);
    return true;
}

void Formatter::reformatParagraph(KBL::Element* para) { reformatRange(para, para); }

namespace {

bool sameCounter(const LevelCounter& a, const LevelCounter& b) {
    for (int i = 0; i < LevelCounter::kLevels; ++i)
        if (a.counters[i] != b.counters[i])
            return false;
    return true;
}

} // namespace

bool Formatter::numberedHere(const KBL::Element* para) const {
    const Line* first = firstLineOf(layerElement(para));
    return first && first->pst <= ParaStyle::Li3;
}

LevelCounter Formatter::numberingAfter(KBL::Element* para) const {
    // What the next numbered paragraph counts on: the counter of the nearest
    // numbered paragraph up to this one, as this layer last laid it out.
    // Each layer keeps its own record, for the layers are laid out one
    // after the other while the paragraphs' extensions are shared.
    for (KBL::Element* p = para; p; p = owner->prevPara(p))
        if (numberedHere(p)) {
            auto it = laid_out_counters.find(p);
            return it == laid_out_counters.end() ? LevelCounter() : it->second;
        }
    return LevelCounter();
}

void Formatter::dropLine(Line* l) {
    lines.remove(l);
    // The page may still name the line as its begin or end line; the
    // repagination sets every page it reaches.
    if (Page* pg = l->page) {
        if (pg->beg_line == l)
            pg->beg_line = nullptr;
        if (pg->end_line == l)
            pg->end_line = nullptr;
    }
    unindexLine(l);
    delete l;
    --total_line_num;
}

Line* Formatter::replaceLines(Line* from, Line* to, KBL::NDLinkList<Line>& fresh,
                              const std::unordered_set<const KBL::Element*>* kept, bool* numberedGone) {
    Line* at = lines.previousOf(from);
    for (Line* l = from; l;) {
        Line* nxt = lines.nextOf(l);
        if (kept && (l->default_attr & Line::kFirstLine) && l->pst <= ParaStyle::Li3 && !kept->count(l->x_element))
            *numberedGone = true;
        const bool end = l == to;
        dropLine(l);
        if (end)
            break;
        l = nxt;
    }
    Line* last = nullptr;
    while (Line* l = fresh.removeFirst()) {
        if (at)
            lines.insertAfter(at, l);
        else
            lines.prepend(l);
        indexLine(l);
        at = last = l;
        ++total_line_num;
    }
    return last;
}

Line* Formatter::lastLineOf(const KBL::Element* layerEl) const {
    Line* l = firstLineOf(layerEl);
    while (l) {
        Line* nxt = lines.nextOf(l);
        if (!nxt || nxt->x_element != layerEl)
            break;
        l = nxt;
    }
    return l;
}

void Formatter::reformatRange(KBL::Element* firstPara, KBL::Element* lastPara) {
    if (!firstPara) {
        pending_start = nullptr;
        pending_follow = false;
        return;
    }
    Line* from = firstLineOf(layerElement(firstPara));
    if (!from) {
        formatAll();
        return;
    }
    beginRun();
    std::vector<KBL::Element*> range;
    std::unordered_set<const KBL::Element*> elements;
    bool numbered = false;
    for (KBL::Element* p = firstPara; p; p = owner->nextPara(p)) {
        range.push_back(p);
        elements.insert(layerElement(p));
        numbered = numbered || numberedHere(p);
        if (p == lastPara)
            break;
    }
    KBL::Element* end = range.back();
    // The old lines run from the first paragraph's first line to the last
    // line of the last paragraph that has lines (a paragraph split off has
    // none yet); lines of paragraphs taken out in between go with them.
    Line* to = nullptr;
    if (lastPara)
        for (auto it = range.rbegin(); it != range.rend() && !to; ++it)
            to = lastLineOf(layerElement(*it));
    // Only numbered paragraphs depend on the paragraphs before them: what
    // the range hands on to the numbered paragraphs behind it decides how
    // far the layout has to follow.
    const bool numberedBefore = numbered;
    LevelCounter handedOn = numbered ? numberingAfter(end) : LevelCounter();
    Page* startPage = from->page;
    if (pending_start && (!startPage || pending_start->page_num < startPage->page_num))
        startPage = pending_start;
    bool follow = pending_follow;
    pending_start = nullptr;
    pending_follow = false;

    KBL::NDLinkList<Line> fresh(false);
    for (KBL::Element* p : range)
        formatParagraph(layerElement(p), fresh);
    // A numbered paragraph whose lines go without being laid out again was
    // taken out of the document: the numbers behind it move.
    bool numberedGone = false;
    Line* lastNew = replaceLines(from, to, fresh, &elements, &numberedGone);
    for (KBL::Element* p : range)
        numbered = numbered || numberedHere(p);
    // Without numbered paragraphs in the range before, what it handed on
    // came from the paragraphs before it, which kept their layout.
    if (numbered && !numberedBefore)
        handedOn = numberingAfter(owner->prevPara(range.front()));
    if (numberedGone)
        follow = true;
    if (numbered && !sameCounter(handedOn, numberingAfter(end)))
        follow = true;

    if (follow && lastPara) {
        // The numbers moved: follow them through the numbered paragraphs
        // behind until one keeps its number.
        for (KBL::Element* p = owner->nextPara(end); p; p = owner->nextPara(p)) {
            if (!numberedHere(p))
                continue;
            auto seen = laid_out_counters.find(p);
            const bool hadCounter = seen != laid_out_counters.end();
            const LevelCounter old = hadCounter ? seen->second : LevelCounter();
            KBL::Element* el = layerElement(p);
            Line* first = firstLineOf(el);
            formatParagraph(el, fresh);
            if (Line* l = replaceLines(first, lastLineOf(el), fresh, nullptr, nullptr))
                lastNew = l;
            seen = laid_out_counters.find(p);
            if (hadCounter && seen != laid_out_counters.end() && sameCounter(old, seen->second))
                break;
        }
    }
    repaginate(startPage ? startPage : pages.first(), lastNew);
    updateSelection();
    finishRun();
}

void Formatter::reformatJoined(KBL::Element* kept, KBL::Element* removed) {
    if (!kept)
        return;
    KBL::Element* para = static_cast<KBL::Element*>(kept->getParentNode());
    if (removed && removed != kept) {
        // The removed element's lines go first; repagination then starts
        // no later than the page they stood on, and numbers behind a
        // numbered paragraph that went move.
        Line* l = firstLineOf(removed);
        if (l && l->page)
            pending_start = l->page;
        while (l && l->x_element == removed) {
            Line* nxt = lines.nextOf(l);
            if ((l->default_attr & Line::kFirstLine) && l->pst <= ParaStyle::Li3)
                pending_follow = true;
            dropLine(l);
            l = nxt;
        }
    }
    reformatParagraph(para);
}
