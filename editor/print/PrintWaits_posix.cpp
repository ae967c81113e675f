#include "editor/print/PrintWaits.h"

#include <chrono>
#include <thread>

namespace {

// No window messages natively: a wait is a sleep.
class SleepWaits : public PrintWaits {
public:
    bool pumpMessages(unsigned ms) override {
        pause(ms);
        return true;
    }
    void pause(unsigned ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

} // namespace

PrintWaits& platformPrintWaits() {
    static SleepWaits waits;
    return waits;
}
