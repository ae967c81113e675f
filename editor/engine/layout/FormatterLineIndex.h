#ifndef EDITOR_ENGINE_LAYOUT_FORMATTERLINEINDEX_H
#define EDITOR_ENGINE_LAYOUT_FORMATTERLINEINDEX_H

#include <cstddef>
#include <vector>

class Line;
namespace KBL {
class Element;
} // namespace KBL

// Each layer element's first line, so that an edit finds its place at once.
// A whole layout puts thousands of entries in and clears them all again;
// a table of open addressing does both without an allocation per entry.
class FormatterLineIndex {
public:
    // The line stored for the element, or null.
    Line* find(const KBL::Element* element) const;
    // Stores the line for the element, replacing the one stored before.
    void set(const KBL::Element* element, Line* line);
    // The same, put off until the index is next used: a whole layout adds
    // an entry per paragraph between the reads and writes of thousands of
    // lines, which leave no part of the table in the caches; added later
    // in one go, the table stays at hand.
    void setLater(const KBL::Element* element, Line* line);
    // Takes the element's entry out when it holds that very line.
    void eraseIf(const KBL::Element* element, const Line* line);
    void clear();
    std::size_t size() const {
        settle();
        return used + (null_line ? 1 : 0);
    }

private:
    struct Slot {
        const KBL::Element* key;
        Line* line;
    };
    // A power of two of slots, or none; a null key marks an empty slot, so
    // the entry of a null element is kept beside them.
    mutable std::vector<Slot> slots;
    mutable std::size_t used = 0;
    mutable Line* null_line = nullptr;

    // The entries put off, in the order they came.
    mutable std::vector<Slot> later;

    std::size_t home(const KBL::Element* element) const;
    std::size_t slotOf(const KBL::Element* element) const;
    void grow() const;
    void store(const KBL::Element* element, Line* line) const;
    // Puts the entries put off in; every other use of the index does so
    // first.
    void settle() const;
};

#endif
