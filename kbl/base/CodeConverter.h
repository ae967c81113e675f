#ifndef KBL_BASE_CODECONVERTER_H
#define KBL_BASE_CODECONVERTER_H

#include "kbl/base/ConverterCore.h"
#include "kbl/base/IFilter.h"
#include "kbl/base/SwapEndianIFilter.h"

namespace KBL {

// The one-step converters are input filters made from a converter core
// (ConverterCore.h): the read of the output width runs one core step on the
// source, returns the first unit it put and pushes the others back, so the
// following reads return them in order. The other widths keep the push-back
// filter's refusals.
template <class Core> class CodeConverter : public PushbackIFilter<typename Core::Out> {
public:
    typedef Core CoreType;
    typedef typename Core::In In;
    typedef typename Core::Out Out;
    typedef PushbackIFilter<Out> Base;

    CodeConverter() : Base(nullptr, UnitBit<In>::value) {}

    // A rewind also forgets the core's state where it keeps one (a shift
    // mode, a half-written base64 group).
    bool rewind() override
    {
        core.rewind();
        return Base::rewind();
    }

    char readChar() override { return sizeof(Out) == 1 ? static_cast<char>(next()) : Base::readChar(); }
    unsigned short readUShort() override
    {
        return sizeof(Out) == 2 ? static_cast<unsigned short>(next()) : Base::readUShort();
    }
    unsigned int readUInt() override { return sizeof(Out) == 4 ? static_cast<unsigned int>(next()) : Base::readUInt(); }

private:
    class Source {
    public:
        explicit Source(IFlow* f) : flow(f) {}
        unsigned get() { return UnitTraits<In>::value(flow->readUnitOf<In>()); }

    private:
        IFlow* flow;
    };
    // The longest output of one step is seven units (UTF-7).
    struct Sink {
        Out units[16];
        unsigned n = 0;
        void put(unsigned v) { units[n++] = static_cast<Out>(v); }
    };

    Out next()
    {
        if (this->count > 0)
            return this->pushback[--this->count];
        if (!this->source)
            throw IOException("kbl/base/PushbackIFilter", __LINE__, IO_NO_SOURCE);
        for (;;) {
            Source src(this->source);
            Sink sink;
            core.step(src, sink, this->atStart);
            if (sink.n == 0)
                continue;
            for (unsigned i = sink.n; i-- > 1;)
                this->unread(sink.units[i]);
            return sink.units[0];
        }
    }

    Core core;
};

// The byte-swapping steps are the plain swap filters; their core serves
// the block runner.
template <class T, class Core> class SwapConverter : public SwapEndianIFilter<T> {
public:
    typedef Core CoreType;
};

} // namespace KBL

#endif
