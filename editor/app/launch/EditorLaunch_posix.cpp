#include "editor/app/launch/EditorLaunch.h"

namespace {

// Natively there is no installation to read and no editor to start: every
// launch finds no setting and answers -1.
class PosixLaunch : public LaunchSystem {
public:
    bool readUserUseMsaaBytes(std::string*) override { return false; }
    bool readMachineUseMsaaBytes(std::string*) override { return false; }
    bool readInstallDirW(std::u16string*, std::size_t) override { return false; }
    bool isOsVersion40() override { return false; }
    bool oleaccProductVersion(std::u16string*, std::size_t) override { return false; }
    bool startProcess(const std::u16string&, const std::u16string&) override { return false; }
    void showError(const char16_t*, const char16_t*) override {}
};

} // namespace

std::unique_ptr<LaunchSystem> newSystemLaunch() {
    return std::unique_ptr<LaunchSystem>(new PosixLaunch());
}
