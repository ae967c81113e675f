#ifndef EDITOR_MODEL_BP_H
#define EDITOR_MODEL_BP_H

#include "kbl/base/BufferPointer.h"

class LineUnit;

// A text position bound to the layout: the text node and offset, and the
// line unit of the layout that holds it. The unit is not owned and may be
// null for the positions a line makes for its own start and end.
class Bp : public KBL::BufferPointer {
public:
    Bp(KBL::Node* n, unsigned off, LineUnit* unit) : KBL::BufferPointer(n, off), lu(unit) {}
    ~Bp() override;

    LineUnit* lu;
};

#endif
