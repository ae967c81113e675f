/*
 * Supplies the default behaviour of flows, so that a concrete flow need only provide single-unit
 * transfers. Block and line reads are loops over the single reads, and block writes are loops over
 * put; the text and string writes measure their input and pass it to the block write. Since these
 * calls are virtual, a flow that overrides a block write with a faster one speeds up the text
 * writes too.
 */
#include "kbl/base/Flow.h"

namespace KBL {

static const char kOFlowUnit[] = "kbl/base/OFlow";

bool Flow::close() {
    if (!openFlag)
        return false;
    openFlag = false;
    return true;
}

bool Flow::isOpen() { return openFlag; }

unsigned Flow::unitMask() { return units; }

// One shared bit is enough: a mask of 6 is accepted by a flow that carries only 32-bit units, as 6
// & 4 is not 0.
bool Flow::hasUnit(unsigned mask) { return (mask & unitMask()) != 0; }

// Only the state is reset here. A flow with a real position moves that first and then calls this.
bool Flow::rewind() {
    if (!openFlag)
        return false;
    atStart = true;
    return true;
}

bool Flow::isAtStart() { return atStart; }

// Asks the virtual isOpen rather than the flag, so flows that judge openness by their handle are
// answered correctly.
bool Flow::isReady() { return isOpen(); }

namespace {

// Any exception other than the end of input leaves the loops unchanged: it
// propagates as it came, after the units already delivered.
template <class T> void readBlock(IFlow& flow, unsigned count, T* units, unsigned* got) {
    *got = 0;
    // The count goes up only after a unit is stored, so it is exact however the loop ends. With 3
    // units left and 5 wanted, got is 3 and the call returns normally.
    try {
        while (*got < count) {
            units[*got] = flow.readUnitOf<T>();
            ++*got;
        }
    } catch (const IOException& e) {
        if (e.code != IO_END_OF_INPUT)
            throw;
    }
}

// For "ab", line feed, "cd" the first call yields "ab" with its line feed and false, the second
// "cd" and true. True can therefore come with text still to be handled, or with an empty line when
// nothing was left.
template <class T> bool readLineOf(IFlow& flow, TString<T>& line, bool append) {
    if (!append)
        line.clear();
    try {
        for (;;) {
            T unit = flow.readUnitOf<T>();
            if (unit == 0)
                return false;
            // Stored before the test so that the line feed stays in the line. A carriage return
            // gets no special treatment and is kept as well.
            line.append(unit);
            if (unit == 10)
                return false;
        }
    } catch (const IOException& e) {
        if (e.code != IO_END_OF_INPUT)
            throw;
    }
    return true;
}

template <class T> void writeBlock(OFlow& flow, unsigned count, const T* units, unsigned* written) {
    *written = 0;
    for (unsigned i = 0; i < count; ++i) {
        flow.put(units[i]);
        // Counted after put returns, so when the third put throws, written holds 2.
        ++*written;
    }
}

// The text must not be null, as it is scanned for its terminator straight away.
template <class T> bool writeText(OFlow& flow, const T* text) {
    unsigned n = 0;
    while (text[n] != 0)
        ++n;
    unsigned written = 0;
    flow.write(n, text, &written);
    // The default block write throws on failure, so false arises only with an override that
    // returns after a short write.
    return written == n;
}

// The count comes from length(), so a 0 unit inside the string does not end the output as it would
// in writeText.
template <class T> bool writeString(OFlow& flow, const TString<T>& s) {
    unsigned n = s.length();
    unsigned written = 0;
    flow.write(n, s.data(), &written);
    return written == n;
}

} // namespace

void IFlow::read(unsigned count, char* u, unsigned* got) { readBlock(*this, count, u, got); }
void IFlow::read(unsigned count, unsigned short* u, unsigned* got) { readBlock(*this, count, u, got); }
void IFlow::read(unsigned count, unsigned int* u, unsigned* got) { readBlock(*this, count, u, got); }

bool IFlow::readLine(TString<unsigned int>& line, bool append) { return readLineOf(*this, line, append); }
bool IFlow::readLine(TString<unsigned short>& line, bool append) { return readLineOf(*this, line, append); }
bool IFlow::readLine(TString<char>& line, bool append) { return readLineOf(*this, line, append); }

void OFlow::flush() {}

// A derived flow overrides the widths it carries. For another width the default block write fails
// at its first unit, with written at 0.
void OFlow::put(char) { throw IOException(kOFlowUnit, __LINE__, IO_UNSUPPORTED); }
void OFlow::put(unsigned short) { throw IOException(kOFlowUnit, __LINE__, IO_UNSUPPORTED); }
void OFlow::put(unsigned int) { throw IOException(kOFlowUnit, __LINE__, IO_UNSUPPORTED); }

void OFlow::write(unsigned count, const char* u, unsigned* written) { writeBlock(*this, count, u, written); }
void OFlow::write(unsigned count, const unsigned short* u, unsigned* written) { writeBlock(*this, count, u, written); }
void OFlow::write(unsigned count, const unsigned int* u, unsigned* written) { writeBlock(*this, count, u, written); }

bool OFlow::write(const unsigned int* text) { return writeText(*this, text); }
bool OFlow::write(const unsigned short* text) { return writeText(*this, text); }
bool OFlow::write(const char* text) { return writeText(*this, text); }

bool OFlow::write(const TString<unsigned int>& s) { return writeString(*this, s); }
bool OFlow::write(const TString<unsigned short>& s) { return writeString(*this, s); }
bool OFlow::write(const TString<char>& s) { return writeString(*this, s); }

} // namespace KBL
