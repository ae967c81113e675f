#ifndef KBL_BASE_CONVEYER_H
#define KBL_BASE_CONVEYER_H

#include "kbl/base/Flow.h"

namespace KBL {

// Pumps an input flow into an output flow unit by unit until the input ends,
// so every unit passes each filter of a chain in order. Both flows are
// borrowed: neither is opened, closed nor deleted here.
class Conveyer : public Object {
public:
    Conveyer(IFlow* in, OFlow* out) : input(in), output(out) {}

    // Moves units in the first width both flows carry (8, then 16, then 32
    // bits) and flushes the output at the end of the input.
    void run();
    // The same in 8-bit units only.
    static void runBytes(Conveyer* conveyer);

    IFlow* input;
    OFlow* output;
};

} // namespace KBL

#endif
