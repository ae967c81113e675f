#include "editor/ui/MessageText.h"

namespace {

bool isSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

} // namespace

void cutSjisMessage(std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return;
    // Walk from the start: a trail byte can look like a lead byte, so only
    // a forward walk knows where the characters begin.
    std::size_t pos = 0;
    while (pos < limit) {
        std::size_t width = isSjisLead(static_cast<unsigned char>(text[pos])) ? 2 : 1;
        if (pos + width > limit)
            break;
        pos += width;
    }
    text.resize(pos);
}

void cutUtf16Message(std::u16string& text, std::size_t limit) {
    if (text.size() <= limit)
        return;
    std::size_t end = limit;
    if (end > 0 && text[end - 1] >= 0xd800 && text[end - 1] <= 0xdbff)
        --end;
    text.resize(end);
}
