#include "editor/engine/layout/FormatterLineIndex.h"

#include <cstdint>

std::size_t FormatterLineIndex::home(const KBL::Element* element) const {
    // Multiplicative hashing: the addresses of elements differ in their
    // middle bits, which the multiplication carries to the top.
    const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(element)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32) & (slots.size() - 1);
}

std::size_t FormatterLineIndex::slotOf(const KBL::Element* element) const {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = home(element);
    while (slots[i].key && slots[i].key != element)
        i = (i + 1) & mask;
    return i;
}

void FormatterLineIndex::settle() const {
    if (later.empty())
        return;
    // A book's first lines land all over a table far larger than the
    // caches: the slots a few entries ahead are asked for while these go
    // in.
    const std::size_t ahead = 8;
    for (std::size_t i = 0; i < later.size(); ++i) {
        if (i + ahead < later.size() && !slots.empty() && later[i + ahead].key)
            __builtin_prefetch(&slots[home(later[i + ahead].key)], 1);
        store(later[i].key, later[i].line);
    }
    later.clear();
}

Line* FormatterLineIndex::find(const KBL::Element* element) const {
    settle();
    if (!element)
        return null_line;
    if (slots.empty())
        return nullptr;
    const Slot& s = slots[slotOf(element)];
    return s.key ? s.line : nullptr;
}

void FormatterLineIndex::set(const KBL::Element* element, Line* line) {
    settle();
    store(element, line);
}

void FormatterLineIndex::setLater(const KBL::Element* element, Line* line) { later.push_back(Slot{element, line}); }

void FormatterLineIndex::store(const KBL::Element* element, Line* line) const {
    if (!element) {
        null_line = line;
        return;
    }
    if ((used + 1) * 2 > slots.size())
        grow();
    Slot& s = slots[slotOf(element)];
    if (!s.key) {
        s.key = element;
        ++used;
    }
    s.line = line;
}

void FormatterLineIndex::eraseIf(const KBL::Element* element, const Line* line) {
    settle();
    if (!element) {
        if (null_line == line)
            null_line = nullptr;
        return;
    }
    if (slots.empty())
        return;
    const std::size_t mask = slots.size() - 1;
    std::size_t i = slotOf(element);
    if (!slots[i].key || slots[i].line != line)
        return;
    // Linear probing without markers: the entries behind the gap that
    // could not stand in their home slot move up into it.
    for (std::size_t j = (i + 1) & mask; slots[j].key; j = (j + 1) & mask) {
        const std::size_t k = home(slots[j].key);
        const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (stays)
            continue;
        slots[i] = slots[j];
        i = j;
    }
    slots[i] = Slot{nullptr, nullptr};
    --used;
}

void FormatterLineIndex::clear() {
    later.clear();
    if (used > 0)
        for (Slot& s : slots)
            s = Slot{nullptr, nullptr};
    used = 0;
    null_line = nullptr;
}

void FormatterLineIndex::grow() const {
    std::vector<Slot> old;
    old.swap(slots);
    slots.assign(old.empty() ? 16 : old.size() * 2, Slot{nullptr, nullptr});
    for (const Slot& s : old)
        if (s.key)
            slots[slotOf(s.key)] = s;
}
