// Paint and caret code asks lines for units, columns and offsets for every
// line shown and every cursor move; those calls must not allocate. This
// program replaces the global allocation functions to count calls, so it is
// a test program of its own: the counting must not reach other tests.

#include "editor/model/layout/Line.h"
#include "editor/model/layout/Page.h"
#include "editor/model/tests/LineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace {
// Off except while an AllocationCount lives, so that what the test framework allocates is not
// counted. Both variables have constant initial values and are valid even for allocations made
// during static initialization.
bool counting = false;
long allocations = 0;

void* countedAlloc(std::size_t n) {
    if (counting)
        ++allocations;
    // malloc may answer null for a size of 0, but operator new must return a real pointer, so at
    // least one byte is requested.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // This form reports failure by null, so the bad_alloc of countedAlloc must not leave it.
    try {
        return countedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// Every form of new above gets its block from malloc, so every form of delete has to be replaced
// too and end in free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Counts the allocations made while it lives.
class AllocationCount {
public:
    // The counter is global and starts again from 0 here, so two of these must not live at the
    // same time.
    AllocationCount() {
        allocations = 0;
        counting = true;
    }
    ~AllocationCount() { counting = false; }
    long count() const { return allocations; }
};

// Without this check, a count of 0 in the next test could just mean that the replaced operators
// are not in use.
TEST(LineAllocation, CountingWorks) {
    AllocationCount c;
    std::unique_ptr<int> p(new int(1));
    EXPECT_EQ(c.count(), 1);
}

TEST(LineAllocation, PaintAndCaretQueriesAllocateNothing) {
    LineTestModel doc("<doc><body><para><k>AB\tCDEFGHIJ</k><h>a</h><b>A</b></para></body></doc>");
    PlainLayerFormatter* f = doc.formatter(0);
    f->lines = 6;
    f->foldLines[0] = 2;
    KBL::Node* node = doc.textNode(0, 0);
    KBL::NDLinkList<Line> lines(true);
    Page page(f, 1);
    for (unsigned from : {0u, 5u}) {
        Line* l = makeLine(f, node, from, doc.layerElement(0, 0), doc.para(0), {2, 3}, Line::kFirstLine, 2);
        l->page = &page;
        lines.append(l);
        page.appendLine(l);
    }
    Line* line = lines.first();
    // The test links the two lines both ways itself and gives the page its first one, for the
    // queries that go from line to line.
    line->prev_physical_line = nullptr;
    line->next_physical_line = lines.last();
    lines.last()->prev_physical_line = line;
    page.physical_beg_line = line;
    KBL::TString<char> image;
    // The string gets its room before counting starts; growing inside the loop would count as an
    // allocation.
    image.assign("a string with room for every line image");
    const KBL::BufferPointer pos(node, 3);

    long sum = 0;
    // Comes after all the set-up, which may allocate freely. The first round is counted as well,
    // so even a buffer made once on first use would fail the test.
    AllocationCount c;
    for (int round = 0; round < 3; ++round) {
        sum += line->kind() + line->ptype() + line->displayStyle() + line->lang() + line->headIndent();
        sum += line->textLength();
        // Each unit is asked with the column where the one before it ended, beginning at the head
        // indent.
        int column = line->headIndent();
        for (const LineUnit* u = line->firstDisplayUnit(); u; u = u->nextLink()) {
            sum += u->columnAfter(column, 1) + u->offsetAtColumn(column, column + 1);
            column = u->endColumn(column);
            sum += u->isDetachedNode();
        }
        LineUnit* unit = nullptr;
        int col = 0;
        sum += line->unitAtOffset(pos, &unit, &col) + col;
        Page* p = nullptr;
        sum += line->numberInPage(&p);
        sum += line->nextInPage() != nullptr;
        sum += page.lineNumberOf(lines.last()) + (page.lineInSlot(3) != nullptr) + (page.lineAt(2) != nullptr);
        sum += page.indexOfLine(lines.last()) + page.foldApplies();
        line->unitText(image);
        line->textImage(image, 2);
        line->fittedText(image, 2);
        sum += static_cast<long>(image.length());
    }
    EXPECT_EQ(c.count(), 0);
    // Uses the sum, so that the results of the queries are needed.
    EXPECT_GT(sum, 0);
}

} // namespace
