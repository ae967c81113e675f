/*
 * Carries 8-, 16- and 32-bit units over a TCP byte stream, in the machine's own byte order. Block
 * and single reads meet in readUnits, which waits, receives once and keeps the bytes of a split
 * unit for the next call. Block and single writes meet in writeUnits, which sends until nothing is
 * left. The platform layer answers with result codes, and these two methods turn its failures into
 * IOException. A successful connect has to come before any data can move.
 */
#include "kbl/posix/SocketIOFlow.h"

#include "kbl/base/Modules.h"
#include "kbl/base/SocketPlatform.h"

#include <cstring>

namespace KBL {

static const char kUnit[] = "kbl/posix/SocketIOFlow";

// One receive is capped so that count times the width never overflows and
// stays within what the platform's receive call can report.
static const unsigned kMaxReceive = 1u << 30;

int socketLayerStarts = 0;

bool socketModuleHook(bool start) {
    // The counter doubles as the guard: once it is 1, further starts skip the platform call.
    if (start && socketLayerStarts == 0) {
        SocketPlatform::startLayer();
        ++socketLayerStarts;
    }
    return true;
}

static ModuleHookRegistration socketHookRegistration(4, socketModuleHook);

SocketIOFlow::SocketIOFlow() : IFlow(true, UNIT_8), OFlow(true, UNIT_8), socket(-1), timeout(0), carried(0) {}

SocketIOFlow::~SocketIOFlow() { SocketIOFlow::close(); }

bool SocketIOFlow::close() {
    // A second close leaves descriptors alone, because the first one sets the socket to -1 and the
    // platform ignores negative values.
    SocketPlatform::close(socket);
    socket = -1;
    carried = 0;
    IFlow::openFlag = false;
    OFlow::openFlag = false;
    return true;
}

bool SocketIOFlow::isOpen() { return true; }

bool SocketIOFlow::rewind() { return false; }

bool SocketIOFlow::connect(int port, const char* host) {
    unsigned address = 0;
    // Resolving comes before the old socket is closed, so a null or unknown host leaves an
    // existing connection as it was.
    if (!host || !SocketPlatform::resolve(host, &address))
        return false;
    // The owners never reconnect a connected flow; should one do so, the
    // old connection is closed rather than leaked.
    SocketPlatform::close(socket);
    // Bytes kept from the old stream would otherwise be joined to the first unit of the new one.
    carried = 0;
    socket = SocketPlatform::connect(address, port, timeout);
    if (socket < 0) {
        socket = -1;
        return false;
    }
    IFlow::openFlag = OFlow::openFlag = true;
    IFlow::atStart = OFlow::atStart = true;
    return true;
}

template <class T> void SocketIOFlow::readUnits(unsigned count, T* units, unsigned* got) {
    *got = 0;
    // The wait comes before the kept bytes are touched, so a time-out here loses none of them.
    switch (SocketPlatform::waitReadable(socket, timeout)) {
    case SocketPlatform::TIMED_OUT:
        throw IOException(kUnit, __LINE__, IO_TIMEOUT);
    case SocketPlatform::BROKEN:
        throw IOException(kUnit, __LINE__, IO_ERROR);
    case SocketPlatform::READY:
        break;
    }
    // Dividing the cap by the width tests for overflow without multiplying. The cap is a multiple
    // of 1, 2 and 4, so a capped request still ends on a whole unit.
    unsigned want = count > kMaxReceive / sizeof(T) ? kMaxReceive : count * unsigned(sizeof(T));
    if (want == 0)
        return;
    char* bytes = reinterpret_cast<char*>(units);
    // A unit split by an earlier receive is completed first. The carried
    // bytes are always fewer than one unit, so they fit in front of `want`.
    unsigned have = carried;
    std::memcpy(bytes, carry, have);
    carried = 0;
    int n = SocketPlatform::receive(socket, bytes + have, want - have);
    if (n < 0) {
        // The carry was emptied above; without putting the bytes back, a later read would start in
        // the middle of a unit.
        std::memcpy(carry, bytes, have);
        carried = have;
        throw IOException(kUnit, __LINE__, IO_ERROR);
    }
    if (n == 0)
        return; // the peer has closed; a broken unit at the end is dropped
    // Example with 16-bit units: 4 wanted is 8 bytes; if 5 arrive, 2 units are reported and the
    // fifth byte is kept. The next read puts that byte first.
    have += static_cast<unsigned>(n);
    *got = have / unsigned(sizeof(T));
    carried = have % unsigned(sizeof(T));
    std::memcpy(carry, bytes + have - carried, carried);
    IFlow::atStart = false;
}

template <class T> T SocketIOFlow::readOne() {
    T unit = 0;
    unsigned got = 0;
    // A 32-bit unit arriving as 3 bytes and then 1 takes two passes: the first reports 0 units
    // with 3 bytes kept, the second completes it. Each pass has its own time-out.
    for (;;) {
        readUnits(1, &unit, &got);
        if (got == 1)
            return unit;
        // Part of a wider unit arrived: wait for the rest. Nothing carried
        // means the peer has closed.
        if (carried == 0)
            throw IOException(kUnit, __LINE__, IO_END_OF_INPUT);
    }
}

void SocketIOFlow::read(unsigned count, char* units, unsigned* got) { readUnits(count, units, got); }
void SocketIOFlow::read(unsigned count, unsigned short* units, unsigned* got) { readUnits(count, units, got); }
void SocketIOFlow::read(unsigned count, unsigned int* units, unsigned* got) { readUnits(count, units, got); }

char SocketIOFlow::readChar() { return readOne<char>(); }
unsigned short SocketIOFlow::readUShort() { return readOne<unsigned short>(); }
unsigned int SocketIOFlow::readUInt() { return readOne<unsigned int>(); }

template <class T> void SocketIOFlow::writeUnits(unsigned count, const T* units, unsigned* written) {
    *written = 0;
    const char* bytes = reinterpret_cast<const char*>(units);
    // Held in 64 bits because 2^30 units of 4 bytes are 2^32 bytes, which would wrap to 0 in 32
    // bits.
    unsigned long long total = static_cast<unsigned long long>(count) * sizeof(T);
    unsigned long long sent = 0;
    // A send may accept only part of its chunk, so the loop continues from the first unsent byte.
    // On failure the count covers whole units only: 5 of 6 bytes sent as 16-bit units reports 2.
    while (sent < total) {
        unsigned long long rest = total - sent;
        unsigned chunk = rest > kMaxReceive ? kMaxReceive : static_cast<unsigned>(rest);
        int n = SocketPlatform::send(socket, bytes + sent, chunk, timeout);
        if (n == SocketPlatform::SEND_TIMEOUT) {
            *written = static_cast<unsigned>(sent / sizeof(T));
            throw IOException(kUnit, __LINE__, IO_TIMEOUT);
        }
        if (n <= 0) {
            *written = static_cast<unsigned>(sent / sizeof(T));
            throw IOException(kUnit, __LINE__, IO_ERROR);
        }
        sent += static_cast<unsigned>(n);
        OFlow::atStart = false;
    }
    *written = static_cast<unsigned>(sent / sizeof(T));
}

void SocketIOFlow::write(unsigned count, const char* units, unsigned* written) { writeUnits(count, units, written); }
void SocketIOFlow::write(unsigned count, const unsigned short* units, unsigned* written) {
    writeUnits(count, units, written);
}
void SocketIOFlow::write(unsigned count, const unsigned int* units, unsigned* written) {
    writeUnits(count, units, written);
}

void SocketIOFlow::put(char c) {
    // The count can be ignored: writeUnits throws unless the whole unit was sent.
    unsigned written;
    writeUnits(1, &c, &written);
}
void SocketIOFlow::put(unsigned short c) {
    unsigned written;
    writeUnits(1, &c, &written);
}
void SocketIOFlow::put(unsigned int c) {
    unsigned written;
    writeUnits(1, &c, &written);
}

} // namespace KBL
