#include "editor/print/FupDevice.h"

namespace {

// There is no USB printer library natively: no printer is ever found.
class NoFupDevice : public FupDevice {
public:
    int open() override { return kNotFound; }
    int close() override { return kNotFound; }
    int isBusy() override { return kNotFound; }
    int write(const char*, std::size_t) override { return kNotFound; }

private:
    static const int kNotFound = 1;
};

} // namespace

std::unique_ptr<FupDevice> makePlatformFupDevice() { return std::unique_ptr<FupDevice>(new NoFupDevice); }
