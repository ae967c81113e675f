/*
 * Collects the keys of a braille chord as dot bits, with the keys taken from a table of layouts.
 * keyDown adds a dot to both the collected and the held set, and keyUp takes it out of the held
 * set alone. Neither empties the collected dots, so the owner must clear them after reading or the
 * next chord is added to them.
 */
#include "editor/engine/editing/SixKeyInput.h"

namespace {

const unsigned char kComma = 0xBC; // VK_OEM_COMMA

struct Layout {
    const char* name; // Shift_JIS
    unsigned char keys[6];
    bool typesBraille;
};

// Each "凹" layout is the one before it with its two groups of three keys
// exchanged: the keys of dots 1-3 give dots 4-6 and the reverse.
const Layout kLayoutTable[kSixKeyLayouts] = {
    {"6\x93_\x93\xca(FDSJKL)", {'F', 'D', 'S', 'J', 'K', 'L'}, true}, // 6点凸(FDSJKL)
    {"6\x93_\x89\x9a(JKLFDS)", {'J', 'K', 'L', 'F', 'D', 'S'}, true}, // 6点凹(JKLFDS)
    {"6\x93_\x93\xca(RFVOKM)", {'R', 'F', 'V', 'O', 'K', 'M'}, true}, // 6点凸(RFVOKM)
    {"6\x93_\x89\x9a(OKMRFV)", {'O', 'K', 'M', 'R', 'F', 'V'}, true}, // 6点凹(OKMRFV)
    {"6\x93_\x93\xca(RFVPL,)", {'R', 'F', 'V', 'P', 'L', kComma}, true}, // 6点凸(RFVPL,)
    {"6\x93_\x89\x9a(PL,RFV)", {'P', 'L', kComma, 'R', 'F', 'V'}, true}, // 6点凹(PL,RFV)
    {"6\x93_\x93\xca(TGBPL,)", {'T', 'G', 'B', 'P', 'L', kComma}, true}, // 6点凸(TGBPL,)
    {"6\x93_\x89\x9a(PL,TGB)", {'P', 'L', kComma, 'T', 'G', 'B'}, true}, // 6点凹(PL,TGB)
    {"6\x93_\x93\xca(ASCLKM)", {'A', 'S', 'C', 'L', 'K', 'M'}, true}, // 6点凸(ASCLKM)
    {"6\x93_\x89\x9a(LKMASC)", {'L', 'K', 'M', 'A', 'S', 'C'}, true}, // 6点凹(LKMASC)
    {"6\x93_\x93\xca(EDCOKM)", {'E', 'D', 'C', 'O', 'K', 'M'}, true}, // 6点凸(EDCOKM)
    {"6\x93_\x89\x9a(OKMEDC)", {'O', 'K', 'M', 'E', 'D', 'C'}, true}, // 6点凹(OKMEDC)
    {"6\x93_\x93\xca(UEOHTN)", {'U', 'E', 'O', 'H', 'T', 'N'}, true}, // 6点凸(UEOHTN)
    {"6\x93_\x89\x9a(HTNUEO)", {'H', 'T', 'N', 'U', 'E', 'O'}, true}, // 6点凹(HTNUEO)
    {"\x89\xbc\x96\xbc", {0, 0, 0, 0, 0, 0}, false}, // 仮名
    {"\x89\xbc\x96\xbc", {0, 0, 0, 0, 0, 0}, false}, // 仮名
};

} // namespace

const unsigned char* sixKeyLayoutKeys(int id) {
    // The kana entries have only zeros for keys, so typesBraille keeps them from being handed out
    // as a layout.
    if (id < 0 || id >= kSixKeyLayouts || !kLayoutTable[id].typesBraille)
        return nullptr;
    return kLayoutTable[id].keys;
}

const char* sixKeyLayoutName(int id) { return id >= 0 && id < kSixKeyLayouts ? kLayoutTable[id].name : ""; }

void SixKeyInput::keyDown(unsigned key) {
    if (!keys)
        return;
    for (int i = 0; i < 6; ++i) {
        if (keys[i] == key) {
            // Index i stands for dot i + 1: with the first layout F and D give 0x01 and 0x02,
            // together 0x03. A repeated key-down sets the same bit again and changes nothing.
            chordDots |= static_cast<unsigned char>(1u << i);
            heldDots |= static_cast<unsigned char>(1u << i);
        }
    }
}

bool SixKeyInput::keyUp(unsigned key) {
    if (keys)
        for (int i = 0; i < 6; ++i)
            if (keys[i] == key)
                heldDots &= static_cast<unsigned char>(~(1u << i));
    // If F goes up while D is down, heldDots is 0x02 and the answer is false; when D follows, it
    // is true.
    return heldDots == 0 && chordDots != 0;
}
