/*
 * Provides platformPrompt for a platform without message boxes: a single prompt object turns the
 * caption and text of a request from UTF-16 into UTF-8, prints them to stderr and returns at once,
 * without waiting for input.
 */
#include "editor/prompt/Prompt.h"

#include <cstdio>

namespace {

// No message boxes on this side: the text goes to the error stream and the
// box's default button answers, as if the user had pressed Enter.
class StreamPrompt : public Prompt {
public:
    int show(const PromptRequest& request) override {
        std::fprintf(stderr, "%s: %s\n", utf8(request.caption).c_str(), utf8(request.text).c_str());
        return defaultPromptAnswer(request.style);
    }

private:
    static std::string utf8(const std::u16string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            unsigned c = s[i];
            // A high surrogate is joined with the low one after it, and ++i steps over that second
            // half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without
            // its partner goes out as three bytes.
            if (c >= 0xd800 && c < 0xdc00 && i + 1 < s.size() && s[i + 1] >= 0xdc00 && s[i + 1] < 0xe000)
                c = 0x10000 + ((c - 0xd800) << 10) + (s[++i] - 0xdc00);
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xc0 | (c >> 6));
                out += char(0x80 | (c & 0x3f));
            } else if (c < 0x10000) {
                out += char(0xe0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3f));
                out += char(0x80 | (c & 0x3f));
            } else {
                out += char(0xf0 | (c >> 18));
                out += char(0x80 | ((c >> 12) & 0x3f));
                out += char(0x80 | ((c >> 6) & 0x3f));
                out += char(0x80 | (c & 0x3f));
            }
        }
        return out;
    }
};

} // namespace

Prompt& platformPrompt() {
    static StreamPrompt prompt;
    return prompt;
}
