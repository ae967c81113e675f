/*
 * Checks that message texts are cut to a limit without leaving half a character, counted in bytes
 * for Shift_JIS and in 16-bit units for UTF-16. Both functions shorten the string in place.
 */
#include "editor/ui/MessageText.h"

#include <gtest/gtest.h>

namespace {

struct SjisCase { const char* note; std::string text; std::size_t limit; std::size_t kept; };

TEST(MessageText, CutsShiftJisOnCharacterBoundaries) {
    const std::string kana = "\x82\xa0"; // hiragana a, two bytes
    // In the row with limit 5, the walk passes pairs ending at 2 and 4; the third would end at 6,
    // so 4 bytes stay.
    const SjisCase cases[] = {
        {"short text untouched", "abc", 1024, 3},
        {"exactly at the limit", std::string(1024, 'x'), 1024, 1024},
        {"plain ASCII cut at the limit", std::string(1500, 'x'), 1024, 1024},
        {"double-byte character across the limit is dropped whole", std::string(1023, 'x') + kana + "yy", 1024, 1023},
        {"double-byte character ending at the limit kept", std::string(1022, 'x') + kana + "yy", 1024, 1024},
        // 0x82 0x81: the trail byte 0x81 looks like a lead byte; only a
        // forward walk keeps the pair together.
        {"trail byte that looks like a lead", "\x82\x81\x82\x81\x82\x81", 5, 4},
        {"half-width katakana is one byte", "\xb1\xb2\xb3", 2, 2},
    };
    for (const SjisCase& c : cases) {
        std::string text = c.text;
        cutSjisMessage(text, c.limit);
        EXPECT_EQ(c.kept, text.size()) << c.note;
        EXPECT_EQ(c.text.substr(0, c.kept), text) << c.note;
    }
}

TEST(MessageText, CutsUtf16WithoutSplittingSurrogates) {
    std::u16string plain(1500, u'あ');
    cutUtf16Message(plain);
    EXPECT_EQ(1024u, plain.size());

    // The pair would occupy units 1024 and 1025. Keeping only its first half would leave a lone
    // surrogate, so both go.
    std::u16string pair = std::u16string(1023, u'x') + u"\U0002000B" + u"y";
    cutUtf16Message(pair);
    EXPECT_EQ(1023u, pair.size());

    std::u16string fits = std::u16string(1022, u'x') + u"\U0002000B" + u"y";
    cutUtf16Message(fits);
    EXPECT_EQ(1024u, fits.size());
    // The pair ends exactly at unit 1024, so its low half is the last unit kept.
    EXPECT_EQ(char16_t(0xdc0b), fits.back());
}

} // namespace
