#ifndef KBL_TESTS_XMLTESTFLOW_H
#define KBL_TESTS_XMLTESTFLOW_H

#include "kbl/base/Exception.h"
#include "kbl/base/Flow.h"

#include <string>

// An output flow for tests: collects the bytes written to it, and fails
// with an IOException once `limit` bytes have gone through.
class CollectingOFlow : public KBL::OFlow {
public:
    explicit CollectingOFlow(size_t failAfter = static_cast<size_t>(-1))
        : KBL::OFlow(true, KBL::UNIT_8), limit(failAfter) {}

    using KBL::OFlow::put;
    using KBL::OFlow::write;
    void put(char c) override {
        if (text.size() >= limit)
            throw KBL::IOException("tests/CollectingOFlow", __LINE__, KBL::IO_SHORT_WRITE);
        text.push_back(c);
        ++calls;
    }
    void write(unsigned count, const char* units, unsigned* written) override {
        *written = 0;
        ++calls;
        for (unsigned i = 0; i < count; ++i) {
            if (text.size() >= limit)
                throw KBL::IOException("tests/CollectingOFlow", __LINE__, KBL::IO_SHORT_WRITE);
            text.push_back(units[i]);
            ++*written;
        }
    }

    std::string text;
    size_t limit;
    unsigned calls = 0;
};

#endif
