#ifndef EDITOR_PRINT_PRINTWAITS_H
#define EDITOR_PRINT_PRINTWAITS_H

// The waits of the output channel: between two asks of a busy USB device,
// and after a spooler job is closed.
class PrintWaits {
public:
    virtual ~PrintWaits() {}
    // Waits up to `ms` milliseconds while translating and dispatching the
    // thread's messages, so that windows, timers and remote jobs go on.
    // False when the program was told to quit: the quit request is put back
    // for the program's own message loop, and the caller stops waiting.
    virtual bool pumpMessages(unsigned ms) = 0;
    virtual void pause(unsigned ms) = 0;
};

PrintWaits& platformPrintWaits();

#endif
