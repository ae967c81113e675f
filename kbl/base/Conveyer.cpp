#include "kbl/base/Conveyer.h"

namespace KBL {

static const char kUnit[] = "kbl/base/Conveyer";

namespace {

template <class T> void pump(IFlow* in, OFlow* out) {
    for (;;)
        out->put(in->readUnitOf<T>());
}

typedef void (*Pump)(IFlow*, OFlow*);

// Tried in this order; the first width both sides carry wins.
const struct {
    unsigned mask;
    Pump pump;
} kPumps[] = {
    {UNIT_8, pump<char>},
    {UNIT_16, pump<unsigned short>},
    {UNIT_32, pump<unsigned int>},
};

void checkFlows(const Conveyer& c) {
    if (c.input == nullptr)
        throw IOException(kUnit, __LINE__, IO_NO_SOURCE);
    if (c.output == nullptr)
        throw IOException(kUnit, __LINE__, IO_NO_TARGET);
}

// The pump ends only by an exception; the end of input is the normal one.
void runPump(const Conveyer& c, unsigned allowed) {
    try {
        unsigned common = c.input->unitMask() & c.output->unitMask() & allowed;
        Pump chosen = nullptr;
        for (const auto& p : kPumps) {
            if (common & p.mask) {
                chosen = p.pump;
                break;
            }
        }
        if (chosen == nullptr)
            throw IOException(kUnit, __LINE__, IO_NO_COMMON_WIDTH);
        chosen(c.input, c.output);
    } catch (const IOException& e) {
        if (e.code != IO_END_OF_INPUT)
            throw;
    }
    c.output->flush();
}

} // namespace

void Conveyer::run() {
    checkFlows(*this);
    runPump(*this, UNIT_ALL);
}

void Conveyer::runBytes(Conveyer* conveyer) {
    checkFlows(*conveyer);
    runPump(*conveyer, UNIT_8);
}

} // namespace KBL
