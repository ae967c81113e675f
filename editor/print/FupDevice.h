#ifndef EDITOR_PRINT_FUPDEVICE_H
#define EDITOR_PRINT_FUPDEVICE_H

#include <cstddef>
#include <memory>

// The USB printer library of the BT-201 family (FupDrv), one call each.
// Every call answers a status: 0 done or idle, 4 busy (ask again), any
// other an error (usbStatusText).
class FupDevice {
public:
    virtual ~FupDevice() {}
    virtual int open() = 0;
    virtual int close() = 0;
    virtual int isBusy() = 0;
    virtual int write(const char* bytes, std::size_t count) = 0;
};

enum : int { kUsbDone = 0, kUsbBusy = 4 };

std::unique_ptr<FupDevice> makePlatformFupDevice();

#endif
