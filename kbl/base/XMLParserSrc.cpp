/*
 * Feeds the parser characters from a stack of input units that reads as one stream. Each unit
 * holds a range from cur to end over text it owns, borrows or has adopted, and its destructor
 * frees only what it took over. A scan takes a copy of the reading point with position, moves it
 * on with advance, and makes it real with commit or simply drops it. Only skip and commit consume
 * input, and both delete the units they finish, so an older SrcPosition may then point to a
 * deleted unit.
 */
#include "kbl/base/XMLParserSrc.h"

#include <cstdlib>

namespace KBL {

XMLParserSrcUnit::XMLParserSrcUnit(const char* n, const char* bytes, unsigned length)
    : name(n), text(new TString<char>(bytes, length)), ownsText(true), adopted(nullptr)
{
    cur = text->data();
    end = cur + text->length();
}

XMLParserSrcUnit::XMLParserSrcUnit(TString<char>* t, const char* n)
    : name(n), text(t), ownsText(false), adopted(nullptr)
{
    cur = text->data();
    end = cur + text->length();
}

XMLParserSrcUnit::XMLParserSrcUnit(const char* n, const char* bytes, unsigned length, Borrowed)
    : name(n), text(nullptr), ownsText(false), end(bytes + length), cur(bytes), adopted(nullptr)
{
}

XMLParserSrcUnit* XMLParserSrcUnit::adopting(const char* name, unsigned char* block, unsigned length)
{
    XMLParserSrcUnit* unit;
    try {
        unit = new XMLParserSrcUnit(name, reinterpret_cast<const char*>(block), length, Borrowed());
    } catch (...) {
        // The block is freed even when no unit could be made, so the caller gives it up in either
        // case.
        std::free(block);
        throw;
    }
    unit->adopted = block;
    return unit;
}

XMLParserSrcUnit* XMLParserSrcUnit::borrowing(const char* name, const char* bytes, unsigned length)
{
    return new XMLParserSrcUnit(name, bytes, length, Borrowed());
}

XMLParserSrcUnit::~XMLParserSrcUnit()
{
    if (ownsText)
        delete text;
    std::free(adopted);
}

void XMLParserSrc::popTop()
{
    delete removeLast();
}

bool XMLParserSrc::skip(unsigned n)
{
    XMLParserSrcUnit* top;
    // With 3 characters left on top and n = 5, the first pass takes 3 and pops the unit, and the
    // second takes 2 from the one below.
    while (n > 0 && (top = this->top()) != nullptr) {
        unsigned k = top->remaining();
        if (k > n)
            k = n;
        top->cur += k;
        n -= k;
        if (top->isExhausted())
            popTop();
    }
    return n == 0;
}

void XMLParserSrc::advance(SrcPosition* pos)
{
    while (pos->unit != nullptr && pos->pointer >= pos->unit->end) {
        pos->unit = previousOf(pos->unit);
        pos->pointer = pos->unit != nullptr ? pos->unit->cur : nullptr;
    }
}

bool XMLParserSrc::commit(SrcPosition* pos)
{
    XMLParserSrcUnit* top;
    // A position with a null unit matches nothing, so the whole stack is popped and the result is
    // false.
    while ((top = this->top()) != nullptr && top != pos->unit)
        popTop();
    if (top == nullptr)
        return false;
    top->cur = pos->pointer;
    if (top->isExhausted())
        popTop();
    top = this->top();
    return top != nullptr && !top->isExhausted();
}

SrcPosition XMLParserSrc::position()
{
    SrcPosition pos;
    pos.source = this;
    pos.unit = top();
    pos.pointer = pos.unit != nullptr ? pos.unit->cur : nullptr;
    advance(&pos);
    return pos;
}

unsigned XMLParserSrc::remaining()
{
    unsigned total = 0;
    for (XMLParserSrcUnit* u = top(); u != nullptr; u = previousOf(u))
        total += u->remaining();
    return total;
}

unsigned XMLParserSrc::depth()
{
    unsigned count = 0;
    for (XMLParserSrcUnit* u = top(); u != nullptr; u = previousOf(u))
        ++count;
    return count;
}

} // namespace KBL
