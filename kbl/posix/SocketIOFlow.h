#ifndef KBL_POSIX_SOCKETIOFLOW_H
#define KBL_POSIX_SOCKETIOFLOW_H

#include "kbl/base/Flow.h"

namespace KBL {

// A TCP connection over IPv4 as one input and one output flow. Each base
// keeps its own Flow part (open and at-start flags, unit mask 1). The object
// owns its socket and closes it when it is closed or destroyed.
//
// Calling order: construct, set `timeout`, connect, then reads and writes in
// any order, then close or destroy.
class SocketIOFlow : public IFlow, public OFlow {
public:
    SocketIOFlow();
    ~SocketIOFlow() override;

    SocketIOFlow(const SocketIOFlow&) = delete;
    SocketIOFlow& operator=(const SocketIOFlow&) = delete;

    // Closes the handle and clears both open flags; true every time.
    bool close() override;
    // Always true: a read or write without a connection fails in the socket
    // layer instead (code 8).
    bool isOpen() override;
    // A connection cannot be rewound.
    bool rewind() override;

    // Single reads: the block read with a count of 1; code 1 when the peer
    // has closed.
    char readChar() override;
    unsigned short readUShort() override;
    unsigned int readUInt() override;

    // One wait for data (code 11 after `timeout` seconds) and one receive:
    // possibly fewer units than asked, and 0 without an exception once the
    // peer has closed. Code 8 when the receive fails.
    void read(unsigned count, char* units, unsigned* got) override;
    void read(unsigned count, unsigned short* units, unsigned* got) override;
    void read(unsigned count, unsigned int* units, unsigned* got) override;

    using IFlow::readLine;

    void flush() override {}
    void put(char c) override;
    void put(unsigned short c) override;
    void put(unsigned int c) override;

    // Sends every unit; code 8 when the peer is gone or nothing was sent,
    // code 11 when no room came free within `timeout` seconds.
    void write(unsigned count, const char* units, unsigned* written) override;
    void write(unsigned count, const unsigned short* units, unsigned* written) override;
    void write(unsigned count, const unsigned int* units, unsigned* written) override;

    using OFlow::write;

    // Resolves the host and connects to the port; false, without throwing,
    // when either fails. A failed connect leaves `socket` at -1.
    virtual bool connect(int port, const char* host);

    int socket;  // the connected socket; -1 when there is none
    int timeout; // seconds for connecting, each wait for data and each wait
                 // for room to send; 0 waits without limit

private:
    template <class T> void readUnits(unsigned count, T* units, unsigned* got);
    template <class T> void writeUnits(unsigned count, const T* units, unsigned* written);
    template <class T> T readOne();

    // Bytes of a 16- or 32-bit unit that a receive split; they lead the next read.
    unsigned char carry[3];
    unsigned carried;
};

// The module hook of the socket layer (slot 4): the first start in the
// process starts the platform's sockets; later starts and every stop do
// nothing, and the layer is never shut down. Answers true in every case.
bool socketModuleHook(bool start);

// How many times the hook has started the platform's socket layer.
extern int socketLayerStarts;

} // namespace KBL

#endif
