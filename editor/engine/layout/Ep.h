#ifndef EDITOR_ENGINE_LAYOUT_EP_H
#define EDITOR_ENGINE_LAYOUT_EP_H

#include "editor/model/tree/Bp.h"
#include "editor/model/tree/Mp.h"

class Line;

// The editor's position: a model position placed in one layer's layout.
// Its text position is always a Bp that knows the line unit holding it, and
// it adds the offset from the line's start and the display column.
//
// Invariant: a position made by a formatter has a kind, a paragraph and a
// text position with its unit; an empty one has kind PT_NONE, no text
// position and zeros.
class Ep : public Mp {
public:
    Ep() = default;
    // An independent copy: the text position is copied, never shared.
    Ep(const Ep& other);
    Ep& operator=(const Ep& other);
    ~Ep() override;

    void set(int type, const Bp& pos, KBL::Element* paragraph, int pageNum, int pageLineNum,
             int offsetFromLineTop, int column);
    void clear() override;

    // The line of the unit holding the position; null without a text
    // position or unit.
    Line* line() const;
    // The text position as the layout-bound position it always is here.
    Bp* textPosition() const { return static_cast<Bp*>(bp); }

    int offset_from_line_top = 0;
    int column_pos = 0;

private:
    void copyFrom(const Ep& other);
};

#endif
