/*
 * Tests a finished layout for consistency and writes it out as text, changing neither the layout
 * nor the document. check walks the pages once, comparing the body chain and the physical chain
 * with each page's end pointers, then looks up the model's and the formatter's selection ends in
 * what the document and pages hold now. dumpText prints the same structures with object addresses,
 * so that a link on one line can be matched with the object it names elsewhere. showDump picks a
 * temporary file, has dump fill it with that text and opens it in Notepad.
 */
#include "editor/engine/layout/FormatterInternals.h"

using namespace formatter_internals;


namespace {

// The attribute lets the compiler check the arguments against a literal format. It stands on a
// separate declaration because GCC does not accept it there on a definition.
std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
    // Output is cut at 511 bytes plus the terminator. Node names, values and ruby, which can be of
    // any length, are therefore joined as strings by the dump functions instead of going through
    // here.
    char buf[512];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

// Object addresses in full on every pointer size.
std::string addr(const void* p) { return fmt("0x%0*llx", static_cast<int>(2 * sizeof(void*)),
                                             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p))); }

} // namespace

namespace {

// The check's findings, Shift_JIS; addresses are passed as whole hexadecimal texts.
const char kLineCount[] = "FORMATTER ERROR: \x83t\x83H\x81[\x83}\x83" "b\x83g\x8c\x8b\x89\xca\x82\xcc\x8ds\x83\x8a\x83X\x83g\x82\xcc\x90\x94\x82\xc6\x81" "A\x83t\x83H\x81[\x83}\x83" "b\x83g\x8c\x8b\x89\xca\x82\xcc\x8ds\x90\x94\x82\xaa\x88\xd9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81" "B\n";
// A literal is split where an escape is followed by a character that is also a hexadecimal digit,
// as in \x83 before b. In one piece, the escape would swallow that character. Keep the splits when
// editing a text.
const char kPageCount[] = "FORMATTER ERROR: \x83t\x83H\x81[\x83}\x83" "b\x83g\x8c\x8b\x89\xca\x82\xcc\x95\xc5\x83\x8a\x83X\x83g\x82\xcc\x90\x94\x82\xc6\x81" "A\x83t\x83H\x81[\x83}\x83" "b\x83g\x8c\x8b\x89\xca\x82\xcc\x95\xc5\x90\x94\x82\xaa\x88\xd9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81" "B\n";
const char kPagePrev[] = "FORMATTER ERROR: \x95\xc5\x82\xccprev\x83\x8a\x83\x93\x83N\x82\xaa\x98" "A\x91\xb1\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s\n";
const char kPageNum[] = "FORMATTER ERROR: \x95\xc5\x94\xd4\x8d\x86\x82\xaa\x98" "A\x91\xb1\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s PREV:%d CURRENT:%d\n";
const char kLinePage[] = "FORMATTER ERROR: \x8ds\x82\xcc\x95\xc5\x8f\xee\x95\xf1\x82\xaa\x8d\x87\x92v\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s Line*:%s\n";
const char kLinePrev[] = "FORMATTER ERROR: \x8ds\x82\xccprev\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7\x81" "BPage*:%s Line*:%s\n";
const char kBegToEnd[] = "FORMATTER ERROR: beg_line\x82\xcc\x8c\xe3\x82\xeb\x82\xcc\x83\x8a\x83\x93\x83N\x83\x8a\x83X\x83g\x82\xaa" "end_line\x82\xc9\x8e\x8a\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s\n";
const char kEndToBeg[] = "FORMATTER ERROR: end_line\x82\xcc\x91O\x82\xcc\x83\x8a\x83\x93\x83N\x83\x8a\x83X\x83g\x82\xaa" "beg_line\x82\xc9\x8e\x8a\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s\n";
const char kPhysPage[] = "FORMATTER ERROR: \x95\xa8\x97\x9d\x8ds\x82\xcc\x95\xc5\x8f\xee\x95\xf1\x82\xaa\x8d\x87\x92v\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s Line*:%s\n";
const char kPhysPrev[] = "FORMATTER ERROR: \x95\xa8\x97\x9d\x8ds\x82\xccprev\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7\x81" "BPage*:%s Line*:%s\n";
const char kPhysBegToEnd[] = "FORMATTER ERROR: physical_beg_line\x82\xcc\x8c\xe3\x82\xeb\x82\xcc\x83\x8a\x83\x93\x83N\x83\x8a\x83X\x83g\x82\xaaphysical_end_line\x82\xc9\x8e\x8a\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s\n";
const char kPhysEndToBeg[] = "FORMATTER ERROR: physical_end_line\x82\xcc\x91O\x82\xcc\x83\x8a\x83\x93\x83N\x83\x8a\x83X\x83g\x82\xaaphysical_beg_line\x82\xc9\x8e\x8a\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "BPage*:%s\n";
// The number after mp is the index in check's positions array: 0 and 1 are the model's selection
// begin and end, 2 and 3 the formatter's sel_beg and sel_end. The ep texts further down can only
// show 2 or 3.
const char kSelNullPara[] = "SELECTION ERROR: mp%d(PT_NORMAL)\x82\xccpara\x82\xaa" "0\x81" "B\n";
const char kSelOtherPara[] = "SELECTION ERROR: mp%d(PT_NORLAML)\x82\xcc" "bp node\x82\xcc\x91\xae\x82\xb7\x82\xe9\x92i\x97\x8e\x82\xc6" "bp\x82\xccpara\x82\xaa\x88\xd9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81" "B\n";
const char kSelDetached[] = "SELECTION ERROR: mp%d(PT_NORLAML)\x82\xccnode\x82\xcd\x94j\x8a\xfc\x82\xb3\x82\xea\x82\xbd\x83I\x83u\x83W\x83" "F\x83N\x83g\x82\xf0\x8ew\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81" "B\n";
const char kSelOffset[] = "SELECTION ERROR: mp%d(PT_NORLAML)\x82\xcc" "bp offset\x82\xaanode\x82\xccvalue\x82\xcc\x92\xb7\x82\xb3\x82\xe6\x82\xe8\x91\xe5\x82\xab\x82\xa2\x81" "B\n";
const char kSelHFOffset[] = "SELECTION ERROR: mp%d(%s)\x82\xcc" "bp offset\x82\xaanode\x82\xccvalue\x82\xcc\x92\xb7\x82\xb3\x82\xe6\x82\xe8\x91\xe5\x82\xab\x82\xa2\x81" "B\n";
const char kSelFoldPara[] = "SELECTION ERROR: mp%d(%s)\x82\xccpara\x82\xaa" "0\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81" "B\n";
const char kSelHFDetached[] = "SELECTION ERROR: mp%d(%s)\x82\xccnode\x82\xcd\x94j\x8a\xfc\x82\xb3\x82\xea\x82\xbd\x83I\x83u\x83W\x83" "F\x83N\x83g\x82\xf0\x8ew\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81" "B\n";
const char kSelBadType[] = "SELECTION ERROR: mp%d \x95s\x90\xb3\x82\xc8\x8c^ Ptype:%s \x82\xaa\x83Z\x83" "b\x83g\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81" "B\n";
const char kEpNoUnit[] = "SELECTION ERROR: ep%d(%s)\x82\xcc" "Bp->lu\x82\xaa" "0\x82\xc5\x82\xb7\x81" "B\n";
const char kEpNoLine[] = "SELECTION ERROR: ep%d(%s)\x82\xcc" "Bp->lu->line\x82\xaa" "0\x82\xc5\x82\xb7\x81" "B\n";
const char kEpOtherPara[] = "SELECTION ERROR: ep%d(%s)\x82\xcc" "Bp->lu->line->para\x82\xc6mp->para\x82\xaa\x88\xd9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81" "B\n";

} // namespace

// Findings are gathered rather than stopping at the first one, so a single broken link may appear
// several times, once for each rule it breaks. The result is true only when no finding was added.
bool Formatter::check(std::string* report) const {
    std::string r;
    if (static_cast<int>(lines.size()) != total_line_num)
        r += kLineCount;
    if (static_cast<int>(pages.size()) != total_page_num)
        r += kPageCount;
    // These three carry over from page to page and are not reset. The first line of page 2 must
    // therefore point back to the last line of page 1, in the body chain and in the physical chain
    // alike.
    Page* prevPage = nullptr;
    Line* expectPrev = nullptr;
    Line* expectPhys = nullptr;
    for (Page* pg = pages.first(); pg; pg = pages.nextOf(pg)) {
        const std::string pa = addr(pg);
        if (pages.previousOf(pg) != prevPage)
            r += fmt(kPagePrev, pa.c_str());
        // Numbers must rise by exactly one: page 3 followed by page 5 gives a finding with PREV 3
        // and CURRENT 5. The first page has no predecessor to be compared with.
        if (prevPage && pg->page_num != prevPage->page_num + 1)
            r += fmt(kPageNum, pa.c_str(), prevPage->page_num, pg->page_num);
        prevPage = pg;
        // A layer without lines has one page without body lines; it may
        // still show its running heads, whose chain is checked below.
        const bool noBody = lines.isEmpty() && !pg->beg_line && !pg->end_line;
        // An entirely empty page has no chain to follow, and the walks below would report its null
        // ends as broken. prevPage is already updated at this point, so the next page is still
        // compared with this one.
        if (noBody && !pg->physical_beg_line && !pg->physical_end_line)
            continue;
        bool reached = noBody;
        // The body lines of all pages form one list, so the walk has to stop at end_line. If
        // end_line is not met, it runs on to the end of the list, reports the lines of other pages
        // as it passes them, and leaves reached false.
        for (Line* l = pg->beg_line; l; l = lines.nextOf(l)) {
            if (l->page != pg)
                r += fmt(kLinePage, pa.c_str(), addr(l).c_str());
            if (lines.previousOf(l) != expectPrev)
                r += fmt(kLinePrev, pa.c_str(), addr(l).c_str());
            expectPrev = l;
            if (l == pg->end_line) {
                reached = true;
                break;
            }
        }
        if (!reached)
            r += fmt(kBegToEnd, pa.c_str());
        // Only reachability is tested here, since the forward walk has already compared the back
        // link of each line it passed. A page without body lines counts as reached both ways.
        bool back = noBody;
        for (Line* l = pg->end_line; l; l = lines.previousOf(l))
            if (l == pg->beg_line) {
                back = true;
                break;
            }
        if (!back)
            r += fmt(kEndToBeg, pa.c_str());
        // Unlike the body flags, this one starts false even for a page without body lines: a page
        // that gets this far must have a physical chain, and a null physical_beg_line is reported.
        bool physReached = false;
        for (Line* l = pg->physical_beg_line; l; l = l->next_physical_line) {
            if (l->page != pg)
                r += fmt(kPhysPage, pa.c_str(), addr(l).c_str());
            if (l->prev_physical_line != expectPhys)
                r += fmt(kPhysPrev, pa.c_str(), addr(l).c_str());
            expectPhys = l;
            if (l == pg->physical_end_line) {
                physReached = true;
                break;
            }
        }
        if (!physReached)
            r += fmt(kPhysBegToEnd, pa.c_str());
        bool physBack = false;
        for (Line* l = pg->physical_end_line; l; l = l->prev_physical_line)
            if (l == pg->physical_beg_line) {
                physBack = true;
                break;
            }
        if (!physBack)
            r += fmt(kPhysEndToBeg, pa.c_str());
    }

    // Both pairs go through the same tests as plain model positions. What only a layout position
    // has, its line unit, is tested at the end of the loop for the last two.
    Mp positions[4];
    owner->getSelection(layer(), &positions[0], &positions[1]);
    positions[2].assign(sel_beg);
    positions[3].assign(sel_end);
    for (int i = 0; i < 4; ++i) {
        const Mp& mp = positions[i];
        const char* tn = Mp::ptypeName(mp.ptype);
        if (mp.ptype == PT_NONE)
            continue;
        // A position without a text position gets a null node. It matches no paragraph below, so a
        // normal one is reported as detached.
        KBL::Node* node = mp.bp ? mp.bp->node : nullptr;
        if (mp.ptype == PT_NORMAL) {
            if (!mp.para) {
                r += fmt(kSelNullPara, i);
            } else {
                KBL::Element* owning = nullptr;
                // The owner is found by searching the document, not by climbing from the node.
                // Until a match is found the node is only compared as an address, so one that has
                // already been deleted is not read.
                for (KBL::Element* p = owner->firstPara(); p && !owning; p = owner->nextPara(p)) {
                    ParaNodeExt* ext = ParaNodeExt::of(p);
                    // A node belongs to the paragraph if it is the one the extension keeps for
                    // this layer or one of the text nodes under the layer element. Testing node
                    // first keeps a null node from matching an extension that has none for the
                    // layer.
                    if (node && ext && ext->layerTextNode(layer()) == node)
                        owning = p;
                    TextNodeIterator it(layerElement(p));
                    for (KBL::Node* n = it.first(); n && !owning; it.next(), n = it.current())
                        if (n == node)
                            owning = p;
                }
                // The order matters: an owner is found only for a non-null node, so mp.bp can be
                // followed in the last test. An offset equal to the length is allowed, as the
                // place behind the last character: with 5 characters, 5 passes and 6 is reported.
                if (!owning)
                    r += fmt(kSelDetached, i);
                else if (owning != mp.para)
                    r += fmt(kSelOtherPara, i);
                else if (mp.bp->offset > node->getNodeValue().length())
                    r += fmt(kSelOffset, i);
            }
        } else if (mp.ptype == PT_HEADER || mp.ptype == PT_FOOTER || mp.ptype == PT_FOLD) {
            // All pages are searched, not just the one in page_num, so this finds out whether the
            // node is still shown anywhere. A stale page number alone gives no finding here.
            bool found = false;
            for (Page* pg = pages.first(); pg && !found; pg = pages.nextOf(pg)) {
                std::vector<Line*> shown;
                // A page has three fold slots, any of which may be null, but one header (index 0)
                // and one footer (index 1).
                if (mp.ptype == PT_FOLD)
                    shown.assign(pg->fold_lines, pg->fold_lines + 3);
                else
                    shown.push_back(pg->hf_line[mp.ptype == PT_HEADER ? 0 : 1]);
                for (Line* l : shown) {
                    if (!l)
                        continue;
                    // The position may stand on the line's special node or on the node of any of
                    // its units, so both are tried.
                    bool hit = l->special_node == node;
                    for (LineUnit* u = l->firstUnit(); u && !hit; u = l->units.nextOf(u))
                        hit = u->bp.node == node;
                    found = found || hit;
                }
            }
            // node is tested before the offset is read because mp.bp may be null in this branch.
            if (!found)
                r += fmt(kSelHFDetached, i, tn);
            else if (node && mp.bp->offset > node->getNodeValue().length())
                r += fmt(kSelHFOffset, i, tn);
            if (mp.ptype == PT_FOLD && mp.para)
                r += fmt(kSelFoldPara, i, tn);
        } else {
            r += fmt(kSelBadType, i, tn);
        }
        // Each pointer is tested before the next one is followed, so at most one of these findings
        // appears per position. The paragraph comparison applies to every kind of position,
        // running heads and folds included.
        if (i >= 2) {
            const Ep& ep = i == 2 ? sel_beg : sel_end;
            const Bp* pos = ep.textPosition();
            if (!pos || !pos->lu)
                r += fmt(kEpNoUnit, i, tn);
            else if (!pos->lu->line)
                r += fmt(kEpNoLine, i, tn);
            else if (pos->lu->line->para != ep.para)
                r += fmt(kEpOtherPara, i, tn);
        }
    }
    // The caller's text is replaced, not extended, and becomes empty when nothing was found.
    if (report)
        *report = r;
    return r.empty();
}

namespace {

// A node without a name prints an empty one, and a node without an attribute map simply gets no
// attribute lines.
void dumpNode(const KBL::Node* n, bool first, std::string& out) {
    const KBL::TString<char>* name = n->getNodeName();
    const char* indent = first ? "  " : "    ";
    out += std::string(indent) + "node:" + addr(n) + " name:[" + (name ? str(*name) : std::string()) +
           "] value:[" + str(n->getNodeValue()) + "] value_length:" + std::to_string(n->getNodeValue().length()) +
           " parent:" + addr(n->getParentNode()) + "\n";
    if (KBL::NamedNodeMap* attrs = n->getAttributes())
        for (unsigned i = 0; i < attrs->getLength(); ++i) {
            const KBL::Node* a = attrs->item(i);
            const KBL::TString<char>* an = a->getNodeName();
            out += std::string(indent) + (an ? str(*an) : std::string()) + "=\"" + str(a->getNodeValue()) + "\"\n";
        }
}

// Nodes come out depth first, parents before children. Only the root has the smaller indent and
// all descendants share the larger one, so nesting has to be read from the printed parent
// addresses.
void dumpTree(const KBL::Node* n, bool first, std::string& out) {
    dumpNode(n, first, out);
    for (const KBL::Node* c = n->getFirstChild(); c; c = c->getNextSibling())
        dumpTree(c, false, out);
}

// The prefix is the expression that leads to the position, such as beg_mp->, so each output line
// names the field it shows.
void dumpMp(const char* prefix, const Mp& mp, std::string& out) {
    out += fmt("%sptype:%s\n", prefix, Mp::ptypeName(mp.ptype));
    out += std::string(prefix) + "para:" + addr(mp.para) + "\n";
    out += fmt("%spage_num:%d\n%spage_line_num:%d\n", prefix, mp.page_num, prefix, mp.page_line_num);
    out += std::string(prefix) + "bp:" + addr(mp.bp) + "\n";
    if (mp.bp) {
        out += std::string(prefix) + "bp->node:" + addr(mp.bp->node) + "\n";
        out += fmt("%sbp->offset:%u\n", prefix, mp.bp->offset);
    }
}

void dumpEp(const char* prefix, const Ep& ep, std::string& out) {
    dumpMp(prefix, ep, out);
    out += fmt("%soffset_from_line_top:%d\n%scolumn_pos:%d\n", prefix, ep.offset_from_line_top, prefix,
               ep.column_pos);
    if (const Bp* bp = ep.textPosition())
        out += std::string(prefix) + "bp->lu:" + addr(bp->lu) + "\n";
}

// A null position, possible for a line's end_bp, prints its address line alone.
void dumpBp(const char* name, const Bp* bp, std::string& out) {
    out += std::string("  Bp* ") + name + ":" + addr(bp) + "\n";
    if (!bp)
        return;
    out += std::string("  ") + name + "->lu:" + addr(bp->lu) + "\n";
    out += std::string("  ") + name + "->node:" + addr(bp->node) + "\n";
    out += fmt("  %s->offset:%u\n", name, bp->offset);
}

} // namespace

void Formatter::dumpText(const char* title, std::string& out) const {
    const std::string eq(72, '='), dash(72, '-'), hash(72, '#');
    // This assignment discards whatever out held; everything after it appends.
    out = std::string(title) + "\n" + eq + "\n";
    for (KBL::Element* p = owner->firstPara(); p; p = owner->nextPara(p)) {
        out += dash + "\npara:" + addr(p) + "\n";
        // A paragraph without an element in this layer still prints its address, with no tree
        // below it.
        if (KBL::Element* el = layerElement(p))
            dumpTree(el, true, out);
    }
    out += eq + "\n";
    out += fmt("Layer layer:%d\nccoord page_column_num:%d\nccoord page_line_num:%d\nint start_page_num:%d\n"
               "int total_line_num:%d\nint total_page_num:%d\n",
               layer(), page_column_num, page_line_num, start_page_num, total_line_num, total_page_num);
    out += eq + "\n";
    // The model's selection is printed next to the formatter's, so that a difference between the
    // two can be seen directly.
    Mp beg, end;
    owner->getSelection(layer(), &beg, &end);
    out += "DocumentModel Selection\n";
    dumpMp("beg_mp->", beg, out);
    dumpMp("end_mp->", end, out);
    out += "Formatter Selection\n";
    dumpEp("sel_beg->", sel_beg, out);
    dumpEp("sel_end->", sel_end, out);
    out += eq + "\n";
    for (Page* pg = pages.first(); pg; pg = pages.nextOf(pg)) {
        out += hash + "\n" + fmt("* %03d Page:", pg->page_num) + addr(pg) + "\n";
        out += "Line* beg_line:" + addr(pg->beg_line) + "\nLine* end_line:" + addr(pg->end_line) + "\n";
        out += fmt("int page_num:%d\nint display_page_num:%d\n", pg->page_num, pg->display_page_num);
        out += "Line* physical_beg_line:" + addr(pg->physical_beg_line) + "\nLine* physical_end_line:" +
               addr(pg->physical_end_line) + "\n";
        out += "Line* hf_line[0]:" + addr(pg->hf_line[0]) + "\nLine* hf_line[1]:" + addr(pg->hf_line[1]) + "\n";
        int idx = 1;
        // Following the physical chain brings in running heads and fold lines as well as body
        // lines. idx counts the linked lines from 1, so it is not a slot number on a page with
        // empty slots.
        for (Line* l = pg->physical_beg_line; l; l = l->next_physical_line, ++idx) {
            KBL::String image;
            l->textImage(image, 0);
            out += dash + "\n" + fmt("  * %03d Line:", idx) + addr(l) + "\n";
            out += "  Text Image:[" + str(image) + "]\n";
            out += fmt("  ParaStyleType pst:%d\n", l->pst);
            out += "  Line* prev:" + addr(l->previousLink()) + "\n  Line* next:" + addr(l->nextLink()) + "\n";
            out += "  Line* prev_physical_line:" + addr(l->prev_physical_line) + "\n  Line* next_physical_line:" +
                   addr(l->next_physical_line) + "\n";
            out += "  Page* page:" + addr(l->page) + "\n";
            dumpBp("start_bp", &l->start_bp, out);
            dumpBp("end_bp", l->end_bp, out);
            out += "  KBL::Element* x_element:" + addr(l->x_element) + "\n  KBL::Element* para:" + addr(l->para) +
                   "\n";
            out += fmt("  unsigned int default_attr:%0u\n", l->default_attr);
            out += fmt("  int para_indent:%d\n  int line_head_indent:%d\n  int line_bottom_indent:%d\n"
                       "  int tab_unit:%d\n",
                       l->para_indent, l->line_head_indent, l->line_bottom_indent, l->tab_unit);
            out += "  KBL::Text* special_node:" + addr(l->special_node) + "\n";
            for (LineUnit* u = l->firstUnit(); u; u = l->units.nextOf(u)) {
                // A unit may lack a node and a node may lack a parent; both cases print null as
                // the parent's name.
                KBL::Node* parent = u->bp.node ? u->bp.node->getParentNode() : nullptr;
                const KBL::TString<char>* pn = parent ? parent->getNodeName() : nullptr;
                out += "    LineUnit:" + addr(u) + ", line:" + addr(u->line) + fmt(", len:%d, bp:", u->len) +
                       addr(&u->bp) + ", bp->node:" + addr(u->bp.node) + ", bp->node->parent:" +
                       (pn ? str(*pn) : std::string("null")) + fmt(", bp->offset:%u [", u->bp.offset);
                // The unit's text is taken by length, not up to a terminating zero. Ruby follows
                // behind a bar: the text ab with ruby x prints as [ab|x].
                out.append(u->text(), static_cast<size_t>(u->len));
                if (u->ruby)
                    out += "|" + str(*u->ruby);
                out += "]\n";
            }
            // The chain continues into the next page, so the loop ends here. The test comes last
            // so that the page's final line is printed too.
            if (l == pg->physical_end_line)
                break;
        }
    }
    out += eq + "\n";
}

bool Formatter::showDump(const char* title) const {
    PathString path;
    if (!makeTempFileName(&path))
        return false;
    // The document's own formatter of this layer writes it.
    const Formatter* writer = dynamic_cast<const Formatter*>(owner->formatter(layer()));
    // The cast gives null when the model has no formatter for this layer or one of another class;
    // this object then writes the dump itself.
    if (!writer)
        writer = this;
    // A dump nobody can see would only litter the temporary folder.
    if (!writer->dump(path, title) || !openInNotepad(path, true)) {
        // Reached when writing fails, in which case Notepad is not started, or when Notepad cannot
        // be opened. After a success the file must stay, because the editor still needs it.
        deleteFile(path);
        return false;
    }
    return true;
}

bool Formatter::dump(const PathString& path, const char* title) const {
    // The whole text is built in memory before the file is created.
    std::string text;
    dumpText(title, text);
    FileSystem::File f;
    if (!f.createForWriting(path))
        return false;
    // A failed close counts as a failed dump. The partly written file is not removed here;
    // showDump does that for its own temporary file.
    return f.write(text.data(), static_cast<unsigned>(text.size())) && f.close();
}
