#include "editor/print/FupDevice.h"

#include <climits>

// The library's entry points, imported by ordinal (its import library
// names none): FUP_Open 1, FUP_Close 2, FUP_IsBusy 4, FUP_Write 5.
extern "C" {
__declspec(dllimport) int FUP_Open(void* window, unsigned message);
__declspec(dllimport) int FUP_Close();
__declspec(dllimport) int FUP_IsBusy();
__declspec(dllimport) int FUP_Write(const void* bytes, unsigned long count);
}

namespace {

class FupDrvDevice : public FupDevice {
public:
    // No window and no message: the caller asks the device itself.
    int open() override { return FUP_Open(nullptr, 0); }
    int close() override { return FUP_Close(); }
    int isBusy() override { return FUP_IsBusy(); }
    int write(const char* bytes, std::size_t count) override {
        return FUP_Write(bytes, static_cast<unsigned long>(count > ULONG_MAX ? ULONG_MAX : count));
    }
};

} // namespace

std::unique_ptr<FupDevice> makePlatformFupDevice() { return std::unique_ptr<FupDevice>(new FupDrvDevice); }
