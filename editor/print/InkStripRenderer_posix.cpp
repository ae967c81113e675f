#include "editor/print/InkStripRenderer.h"

namespace {

// There are no printer fonts natively, where nothing is printed: the
// images stay white. Tests that look at images give a renderer of their own.
class WhiteRenderer : public InkStripRenderer {
public:
    bool createFont(int, int) override { return false; }
    void deleteFont() override {}
    std::vector<unsigned char> render(const std::string&, int width, int height) override {
        return std::vector<unsigned char>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
};

} // namespace

std::unique_ptr<InkStripRenderer> makePlatformInkStripRenderer() {
    return std::unique_ptr<InkStripRenderer>(new WhiteRenderer);
}
