/*
 * Checks how an error object turns narrow Shift-JIS or wide UTF-16 input into a UTF-16 title and
 * message, and pins the table of message texts byte for byte. The first three tests build ErrorMsg
 * objects and read title and message back through u16, so those comparisons are between UTF-16
 * strings. The last test walks kErrorTexts row by row, first as raw bytes and then through
 * sjisToUtf16, the conversion the wide formatting test also uses for its format string. Expected
 * texts are escapes and hex, so the checks do not depend on the encoding this source is saved in.
 */
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/common/ErrorTexts.h"

#include "editor/model/common/CodePage932.h"
#include "editor/model/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// The title depends on the code alone, so each code is tried with a narrow and a wide null message
// and must give the same title both times.
TEST(ErrorMsg, CaptionCarriesTheCode) {
    // The format is pinned before it is used: 83 47, 83 89 and 81 5B are the three two-byte
    // characters of the caption word, 20 is the space, and 25 75 is %u, which takes the code.
    EXPECT_EQ(hexBytes(std::string(kErrorCaptionFormat)), "83 47 83 89 81 5B 20 25 75");
    struct Case { unsigned code; const char16_t* title; };
    // The codes cover both ends of the range. Zero must still be printed as a digit, and
    // 4294967295, the largest 32-bit unsigned value, would come out as -1 if the format used a
    // signed conversion.
    const Case kCases[] = {
        {0, u"\u30A8\u30E9\u30FC 0"},
        {210, u"\u30A8\u30E9\u30FC 210"},
        {4294967295u, u"\u30A8\u30E9\u30FC 4294967295"},
    };
    for (const Case& c : kCases) {
        // The cast picks the constructor: a bare nullptr converts equally well to both pointer
        // types, so the call would not compile.
        ErrorMsg narrow(c.code, static_cast<const char*>(nullptr));
        EXPECT_EQ(narrow.code, c.code);
        // u16 yields a string object, so this compares characters; two bare char16_t pointers
        // would be compared by address.
        EXPECT_EQ(u16(narrow.title), c.title);
        EXPECT_EQ(narrow.message.length(), 0u) << "a null message leaves it empty";
        // The same code goes through the wide constructor, which has to build the title and accept
        // a null pointer on its own.
        ErrorMsg wideMsg(c.code, static_cast<const unsigned short*>(nullptr));
        EXPECT_EQ(u16(wideMsg.title), c.title);
        EXPECT_EQ(wideMsg.message.length(), 0u);
    }
}

// A message can come from a char pointer, a char string, an unsigned short pointer or a
// PathString. The narrow sources are converted from Shift-JIS, the wide ones are taken unchanged,
// and each new message replaces the one before.
TEST(ErrorMsg, MessagesArriveAsUtf16) {
    // 表ｱ: a trail byte 0x5C and a half-width katakana.
    ErrorMsg e(134, fromHex("95 5C B1 41").c_str());
    // Four bytes become three characters: 95 5C is one kanji, B1 alone is the half-width katakana
    // U+FF71, and 41 is A. A converter that went byte by byte would see a backslash in 5C and
    // break the kanji in two.
    EXPECT_EQ(u16(e.message), u"\u8868\uFF71A");
    // The string overload must convert just as the pointer constructor does. 83 5C again ends in
    // the backslash byte, and gives the single character U+30BD.
    e.setMessage(KBL::TString<char>(fromHex("83 5C").c_str()));
    EXPECT_EQ(u16(e.message), u"\u30BD");
    // Neither character exists in code page 932, so a detour through Shift-JIS would lose both.
    // The second lies above U+FFFF and takes two UTF-16 units, D83D DE00, which must stay together
    // and in order.
    e.setMessage(wide(u"\u00E9\U0001F600").cStr());
    EXPECT_EQ(u16(e.message), u"\u00E9\U0001F600") << "copied as it is";
    // A path is already UTF-16, so its accented letter must come through as well; its backslash is
    // an ordinary character here.
    e.setMessage(path(u"C:\\\u00E9.txt"));
    EXPECT_EQ(u16(e.message), u"C:\\\u00E9.txt");
    // The object still holds the path from the step before, so this shows that null clears an old
    // message instead of leaving it in place.
    e.setMessage(static_cast<const unsigned short*>(nullptr));
    EXPECT_EQ(e.message.length(), 0u);

    // The wide constructor with real text, as the caption test passes it only null.
    ErrorMsg w(1, wide(u"\u00E9").cStr());
    EXPECT_EQ(u16(w.message), u"\u00E9");
}

// format takes Shift-JIS bytes for the format and its string arguments, formatW takes UTF-16 for
// both. Either way the stored message is UTF-16.
TEST(ErrorMsg, FormatsThroughEitherWidth) {
    // Built without a message, so the text checked below can only come from format.
    ErrorMsg e(106, static_cast<const char*>(nullptr));
    // The argument is the Shift-JIS form of a file name whose kanji ends in 5C. It replaces %s
    // inside a format that is Shift-JIS too, so the finished text has one encoding and converts as
    // a whole.
    e.format(kFileCannotOpen, fromHex("95 5C 2E 74 78 74").c_str());
    EXPECT_EQ(u16(e.message), u"\u8868.txt \u306E\u30D5\u30A1\u30A4\u30EB\u304C\u958B\u3051\u307E\u305B\u3093\u3002");
    // A second call replaces the text instead of adding to it. Like printf, format cannot check
    // its arguments, so their types must match the conversions: an int for %d and an unsigned for
    // %u.
    e.format("%d/%u", -3, 7u);
    EXPECT_EQ(u16(e.message), u"-3/7");

    // A path outside code page 932 survives the wide form.
    KBL::TString<unsigned short> fmt;
    // The table holds narrow texts, so the format is converted before formatW can use it. The %s
    // is plain ASCII and passes through unchanged. A failed conversion ends the test here, since
    // the check below would have no usable format.
    ASSERT_TRUE(sjisToUtf16(kFileCannotOpen, &fmt));
    ErrorMsg w(195, static_cast<const char*>(nullptr));
    // The accented letter and the emoji are what the narrow form could not carry; the Cyrillic
    // letter U+0410 does exist in code page 932. The emoji also puts a surrogate pair in the
    // middle of the argument.
    PathString p = path(u"C:\\\u00E9\u0410\U0001F600\\a.txt");
    // Here %s takes a pointer to unsigned short units. Passing a narrow string would compile but
    // be read with the wrong width. Both strings are named variables, so the pointers stay valid
    // during the call.
    w.formatW(fmt.cStr(), p.cStr());
    EXPECT_EQ(u16(w.message),
              u"C:\\\u00E9\u0410\U0001F600\\a.txt \u306E\u30D5\u30A1\u30A4\u30EB\u304C\u958B\u3051\u307E\u305B\u3093\u3002");
}

// Every message as the exact Shift-JIS bytes, and the same text read back
// through the foundation library's code page 932 table.
TEST(ErrorTexts, EveryMessageAsShiftJis) {
    // One expected row: the table entry itself, its name, its text in UTF-16 and its bytes in hex.
    // Text and bytes state the same message twice, so a slip in one of them shows up as a mismatch
    // with the other.
    struct Case {
        // A reference, so the checks read the live table entry and not a copy of it.
        const ErrorText& row;
        const char* name;
        // What the bytes must decode to, with %s and line breaks left as they stand in the format.
        const char16_t* text;
        // Upper-case pairs with single spaces between them, the form hexBytes produces; the
        // comparison is exact, so spacing and case matter.
        const char* bytes;
    };
    // Rows follow the index order of kErrorTexts, so an entry inserted in the middle shifts the
    // ones after it. In the bytes, 25 73 is %s and 0A is a line break. Some kanji end in 5C, such
    // as 8D 5C for U+69CB in kDocxExtractionFailed, and that byte must not be taken for an escape.
    // The pair 81 60 in the two BES range messages must decode to U+FF5E, as Microsoft's code page
    // 932 has it, where other Shift-JIS tables give U+301C. Texts that look alike can differ:
    // kTempNameNotCreatedForDocx is kTempNameNotCreated plus the closing 81 42.
    const Case kCases[] = {
        {kErrorTexts[0], "kSaveAsTextFailed", u"\u30C6\u30AD\u30B9\u30C8\u5F62\u5F0F\u3067 %s \u306B\u4FDD\u5B58\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F\u3002", "83 65 83 4C 83 58 83 67 8C 60 8E AE 82 C5 20 25 73 20 82 C9 95 DB 91 B6 82 C5 82 AB 82 DC 82 B9 82 F1 82 C5 82 B5 82 BD 81 42"},
        {kErrorTexts[1], "kSaveAsVrf3Failed", u"VRF3\u5F62\u5F0F\u3067 %s \u306B\u4FDD\u5B58\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F\u3002", "56 52 46 33 8C 60 8E AE 82 C5 20 25 73 20 82 C9 95 DB 91 B6 82 C5 82 AB 82 DC 82 B9 82 F1 82 C5 82 B5 82 BD 81 42"},
        {kErrorTexts[2], "kSaveAsVrf2Failed", u"VRF2\u5F62\u5F0F\u3067 %s \u306B\u4FDD\u5B58\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F\u3002", "56 52 46 32 8C 60 8E AE 82 C5 20 25 73 20 82 C9 95 DB 91 B6 82 C5 82 AB 82 DC 82 B9 82 F1 82 C5 82 B5 82 BD 81 42"},
        {kErrorTexts[3], "kSaveAsVrfFailed", u"VRF\u5F62\u5F0F\u3067 %s \u306B\u4FDD\u5B58\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F\u3002", "56 52 46 8C 60 8E AE 82 C5 20 25 73 20 82 C9 95 DB 91 B6 82 C5 82 AB 82 DC 82 B9 82 F1 82 C5 82 B5 82 BD 81 42"},
        {kErrorTexts[4], "kBrlNotWritable", u"BRL\u30D5\u30A1\u30A4\u30EB\u306E\u66F8\u304D\u8FBC\u307F\u304C\u3067\u304D\u307E\u305B\u3093\u3002", "42 52 4C 83 74 83 40 83 43 83 8B 82 CC 8F 91 82 AB 8D 9E 82 DD 82 AA 82 C5 82 AB 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[5], "kBrlWriteFailed", u"BRL\u30D5\u30A1\u30A4\u30EB\u306E\u66F8\u304D\u8FBC\u307F\u306B\u5931\u6557\u3057\u307E\u3057\u305F\u3002", "42 52 4C 83 74 83 40 83 43 83 8B 82 CC 8F 91 82 AB 8D 9E 82 DD 82 C9 8E B8 94 73 82 B5 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[6], "kFileNotWritable", u"\u30D5\u30A1\u30A4\u30EB\u306E\u66F8\u304D\u8FBC\u307F\u304C\u3067\u304D\u307E\u305B\u3093\u3002", "83 74 83 40 83 43 83 8B 82 CC 8F 91 82 AB 8D 9E 82 DD 82 AA 82 C5 82 AB 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[7], "kBesColumnsOutOfRange", u"\u9801\u306E\u30AB\u30E9\u30E0\u6570\u304C\u7BC4\u56F2\u3092\u8D85\u3048\u3066\u3044\u308B\u305F\u3081BES\u5F62\u5F0F\u3067\u4FDD\u5B58\u3067\u304D\u307E\u305B\u3093\u3002\nBES\u3067\u6271\u3048\u308B\u7BC4\u56F2\u306F10\uFF5E38\u30AB\u30E9\u30E0\u3067\u3059\u3002", "95 C5 82 CC 83 4A 83 89 83 80 90 94 82 AA 94 CD 88 CD 82 F0 92 B4 82 A6 82 C4 82 A2 82 E9 82 BD 82 DF 42 45 53 8C 60 8E AE 82 C5 95 DB 91 B6 82 C5 82 AB 82 DC 82 B9 82 F1 81 42 0A 42 45 53 82 C5 88 B5 82 A6 82 E9 94 CD 88 CD 82 CD 31 30 81 60 33 38 83 4A 83 89 83 80 82 C5 82 B7 81 42"},
        {kErrorTexts[8], "kBesLinesOutOfRange", u"\u9801\u306E\u884C\u6570\u304C\u7BC4\u56F2\u3092\u8D85\u3048\u3066\u3044\u308B\u305F\u3081BES\u5F62\u5F0F\u3067\u4FDD\u5B58\u3067\u304D\u307E\u305B\u3093\u3002\nBES\u3067\u6271\u3048\u308B\u7BC4\u56F2\u306F10\uFF5E28\u884C\u3067\u3059\u3002", "95 C5 82 CC 8D 73 90 94 82 AA 94 CD 88 CD 82 F0 92 B4 82 A6 82 C4 82 A2 82 E9 82 BD 82 DF 42 45 53 8C 60 8E AE 82 C5 95 DB 91 B6 82 C5 82 AB 82 DC 82 B9 82 F1 81 42 0A 42 45 53 82 C5 88 B5 82 A6 82 E9 94 CD 88 CD 82 CD 31 30 81 60 32 38 8D 73 82 C5 82 B7 81 42"},
        {kErrorTexts[9], "kBesPagesOutOfRange", u"\u9801\u6570\u304CBES\u3067\u6271\u3048\u308B\u7BC4\u56F2\u3092\u8D85\u3048\u3066\u3044\u307E\u3059\u3002", "95 C5 90 94 82 AA 42 45 53 82 C5 88 B5 82 A6 82 E9 94 CD 88 CD 82 F0 92 B4 82 A6 82 C4 82 A2 82 DC 82 B7 81 42"},
        {kErrorTexts[10], "kBesSaveError", u"BES\u4FDD\u5B58\u30A8\u30E9\u30FC", "42 45 53 95 DB 91 B6 83 47 83 89 81 5B"},
        {kErrorTexts[11], "kBesCannotOpenForSave", u"\u4FDD\u5B58\u7528\u306BBES\u30D5\u30A1\u30A4\u30EB\u304C\u958B\u3051\u307E\u305B\u3093\u3002", "95 DB 91 B6 97 70 82 C9 42 45 53 83 74 83 40 83 43 83 8B 82 AA 8A 4A 82 AF 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[12], "kBesWriteError", u"BES\u30D5\u30A1\u30A4\u30EB\u306E\u66F8\u304D\u8FBC\u307F\u30A8\u30E9\u30FC\u304C\u767A\u751F\u3057\u307E\u3057\u305F\u3002", "42 45 53 83 74 83 40 83 43 83 8B 82 CC 8F 91 82 AB 8D 9E 82 DD 83 47 83 89 81 5B 82 AA 94 AD 90 B6 82 B5 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[13], "kSaveAsDyxFailed", u"DYX\u5F62\u5F0F\u3067 %s \u306B\u4FDD\u5B58\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F\u3002", "44 59 58 8C 60 8E AE 82 C5 20 25 73 20 82 C9 95 DB 91 B6 82 C5 82 AB 82 DC 82 B9 82 F1 82 C5 82 B5 82 BD 81 42"},
        {kErrorTexts[14], "kTemporaryFileError", u"\u30C6\u30F3\u30DD\u30E9\u30EA\u30D5\u30A1\u30A4\u30EB\u306E\u30A8\u30E9\u30FC\u304C\u767A\u751F\u3057\u307E\u3057\u305F", "83 65 83 93 83 7C 83 89 83 8A 83 74 83 40 83 43 83 8B 82 CC 83 47 83 89 81 5B 82 AA 94 AD 90 B6 82 B5 82 DC 82 B5 82 BD"},
        {kErrorTexts[15], "kInvalidBrailleOutput", u"\u5185\u90E8\u30A8\u30E9\u30FC\uFF1A\u4E0D\u6B63\u306A\u70B9\u5B57\u51FA\u529B\u6A5F\u80FD\u304C\u547C\u3073\u51FA\u3055\u308C\u307E\u3057\u305F\u3002", "93 E0 95 94 83 47 83 89 81 5B 81 46 95 73 90 B3 82 C8 93 5F 8E 9A 8F 6F 97 CD 8B 40 94 5C 82 AA 8C C4 82 D1 8F 6F 82 B3 82 EA 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[16], "kBrailleFileOutputFailed", u"\u70B9\u5B57\u30D5\u30A1\u30A4\u30EB %s \u3078\u306E\u51FA\u529B\u304C\u5931\u6557\u3057\u307E\u3057\u305F\u3002", "93 5F 8E 9A 83 74 83 40 83 43 83 8B 20 25 73 20 82 D6 82 CC 8F 6F 97 CD 82 AA 8E B8 94 73 82 B5 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[17], "kWorkFileNotCreated", u"\u4F5C\u696D\u7528\u30D5\u30A1\u30A4\u30EB\u304C\u4F5C\u6210\u3067\u304D\u307E\u305B\u3093\u3002", "8D EC 8B C6 97 70 83 74 83 40 83 43 83 8B 82 AA 8D EC 90 AC 82 C5 82 AB 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[18], "kUnsupportedBrailleSaveFormat", u"\u30B5\u30DD\u30FC\u30C8\u3055\u308C\u3066\u3044\u306A\u3044\u70B9\u5B57\u30D5\u30A1\u30A4\u30EB\u578B\u5F0F\u3067\u30D5\u30A1\u30A4\u30EB\u3092\u4FDD\u5B58\u3057\u3088\u3046\u3068\u3057\u307E\u3057\u305F\u3002", "83 54 83 7C 81 5B 83 67 82 B3 82 EA 82 C4 82 A2 82 C8 82 A2 93 5F 8E 9A 83 74 83 40 83 43 83 8B 8C 5E 8E AE 82 C5 83 74 83 40 83 43 83 8B 82 F0 95 DB 91 B6 82 B5 82 E6 82 A4 82 C6 82 B5 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[19], "kUnsupportedSaveFormat", u"\u30B5\u30DD\u30FC\u30C8\u3055\u308C\u3066\u3044\u306A\u3044\u5F62\u5F0F\u3067\u30D5\u30A1\u30A4\u30EB\u3092\u4FDD\u5B58\u3057\u3088\u3046\u3068\u3057\u307E\u3057\u305F\u3002", "83 54 83 7C 81 5B 83 67 82 B3 82 EA 82 C4 82 A2 82 C8 82 A2 8C 60 8E AE 82 C5 83 74 83 40 83 43 83 8B 82 F0 95 DB 91 B6 82 B5 82 E6 82 A4 82 C6 82 B5 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[20], "kBesNotConforming", u"BES\u30D5\u30A1\u30A4\u30EB\u5F62\u5F0F\u306B\u6E96\u62E0\u3057\u3066\u3044\u306A\u3044\u305F\u3081\u958B\u3051\u307E\u305B\u3093\u3002\n%s", "42 45 53 83 74 83 40 83 43 83 8B 8C 60 8E AE 82 C9 8F 80 8B 92 82 B5 82 C4 82 A2 82 C8 82 A2 82 BD 82 DF 8A 4A 82 AF 82 DC 82 B9 82 F1 81 42 0A 25 73"},
        {kErrorTexts[21], "kBesCannotOpen", u"BES\u30D5\u30A1\u30A4\u30EB\u304C\u958B\u3051\u307E\u305B\u3093\u3002\n%s", "42 45 53 83 74 83 40 83 43 83 8B 82 AA 8A 4A 82 AF 82 DC 82 B9 82 F1 81 42 0A 25 73"},
        {kErrorTexts[22], "kTempFileNotCreated", u"\u4E00\u6642\u30D5\u30A1\u30A4\u30EB\u304C\u4F5C\u6210\u3067\u304D\u307E\u305B\u3093\u3002", "88 EA 8E 9E 83 74 83 40 83 43 83 8B 82 AA 8D EC 90 AC 82 C5 82 AB 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[23], "kTempNameNotCreated", u"\u4E00\u6642\u30D5\u30A1\u30A4\u30EB\u540D\u304C\u4F5C\u6210\u3067\u304D\u307E\u305B\u3093", "88 EA 8E 9E 83 74 83 40 83 43 83 8B 96 BC 82 AA 8D EC 90 AC 82 C5 82 AB 82 DC 82 B9 82 F1"},
        {kErrorTexts[24], "kTempNameNotCreatedForDocx", u"\u4E00\u6642\u30D5\u30A1\u30A4\u30EB\u540D\u304C\u4F5C\u6210\u3067\u304D\u307E\u305B\u3093\u3002", "88 EA 8E 9E 83 74 83 40 83 43 83 8B 96 BC 82 AA 8D EC 90 AC 82 C5 82 AB 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[25], "kDocxConverterInitFailed", u"DOCX\u5909\u63DB\u30E9\u30A4\u30D6\u30E9\u30EA\u306E\u521D\u671F\u5316\u306B\u5931\u6557\u3057\u307E\u3057\u305F\u3002", "44 4F 43 58 95 CF 8A B7 83 89 83 43 83 75 83 89 83 8A 82 CC 8F 89 8A FA 89 BB 82 C9 8E B8 94 73 82 B5 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[26], "kDocxExtractionFailed", u"DOCX\u304B\u3089\u306E\u69CB\u9020\u60C5\u5831\u4ED8\u304D\u30C6\u30AD\u30B9\u30C8\u306E\u62BD\u51FA\u306B\u5931\u6557\u3057\u307E\u3057\u305F\u3002", "44 4F 43 58 82 A9 82 E7 82 CC 8D 5C 91 A2 8F EE 95 F1 95 74 82 AB 83 65 83 4C 83 58 83 67 82 CC 92 8A 8F 6F 82 C9 8E B8 94 73 82 B5 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[27], "kSbtifBadFileName", u"\u4E0D\u6B63\u306A\u30D5\u30A1\u30A4\u30EB\u540D\u3067\u3059\u3002", "95 73 90 B3 82 C8 83 74 83 40 83 43 83 8B 96 BC 82 C5 82 B7 81 42"},
        {kErrorTexts[28], "kSbtifCannotOpen", u"\u30D5\u30A1\u30A4\u30EB\u304C\u958B\u3051\u307E\u305B\u3093\u3002", "83 74 83 40 83 43 83 8B 82 AA 8A 4A 82 AF 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[29], "kSbtifBadXml", u"\u4E0D\u6B63\u306AXML\u30D5\u30A1\u30A4\u30EB\u578B\u5F0F\u3067\u3059\u3002", "95 73 90 B3 82 C8 58 4D 4C 83 74 83 40 83 43 83 8B 8C 5E 8E AE 82 C5 82 B7 81 42"},
        {kErrorTexts[30], "kSbtifBadFormat", u"\u4E0D\u6B63\u306ASBTIF\u30D5\u30A1\u30A4\u30EB\u578B\u5F0F\u3067\u3059\u3002", "95 73 90 B3 82 C8 53 42 54 49 46 83 74 83 40 83 43 83 8B 8C 5E 8E AE 82 C5 82 B7 81 42"},
        {kErrorTexts[31], "kSbtifUnknownError", u"\u4E0D\u660E\u306A\u8AAD\u307F\u8FBC\u307F\u30A8\u30E9\u30FC\u304C\u767A\u751F\u3057\u307E\u3057\u305F\u3002", "95 73 96 BE 82 C8 93 C7 82 DD 8D 9E 82 DD 83 47 83 89 81 5B 82 AA 94 AD 90 B6 82 B5 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[32], "kUnsupportedOpenFormat", u"%s:\u30B5\u30DD\u30FC\u30C8\u3055\u308C\u3066\u3044\u306A\u3044\u30D5\u30A1\u30A4\u30EB\u578B\u5F0F\u3067\u3059\u3002", "25 73 3A 83 54 83 7C 81 5B 83 67 82 B3 82 EA 82 C4 82 A2 82 C8 82 A2 83 74 83 40 83 43 83 8B 8C 5E 8E AE 82 C5 82 B7 81 42"},
        {kErrorTexts[33], "kFileCannotOpen", u"%s \u306E\u30D5\u30A1\u30A4\u30EB\u304C\u958B\u3051\u307E\u305B\u3093\u3002", "25 73 20 82 CC 83 74 83 40 83 43 83 8B 82 AA 8A 4A 82 AF 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[34], "kHtmlCannotOpen", u"%s\u304C\u958B\u3051\u307E\u305B\u3093\u3002", "25 73 82 AA 8A 4A 82 AF 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[35], "kHtmlReadError", u"%s\u306E\u8AAD\u307F\u8FBC\u307F\u3067\u30A8\u30E9\u30FC\u304C\u767A\u751F\u3057\u307E\u3057\u305F\u3002", "25 73 82 CC 93 C7 82 DD 8D 9E 82 DD 82 C5 83 47 83 89 81 5B 82 AA 94 AD 90 B6 82 B5 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[36], "kTemplateCannotOpen", u"\u30C6\u30F3\u30D7\u30EC\u30FC\u30C8\u30D5\u30A1\u30A4\u30EB\u304C\u958B\u3051\u307E\u305B\u3093\u3002", "83 65 83 93 83 76 83 8C 81 5B 83 67 83 74 83 40 83 43 83 8B 82 AA 8A 4A 82 AF 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[37], "kVrnconvCannotRun", u"\u70B9\u8A33\u30A8\u30F3\u30B8\u30F3vrnconv\u304C\u5B9F\u884C\u3067\u304D\u307E\u305B\u3093", "93 5F 96 F3 83 47 83 93 83 57 83 93 76 72 6E 63 6F 6E 76 82 AA 8E C0 8D 73 82 C5 82 AB 82 DC 82 B9 82 F1"},
        {kErrorTexts[38], "kTranslatorInputCannotOpen", u"\u4E00\u6642\u30D5\u30A1\u30A4\u30EB(%s)\u304C\u958B\u3051\u307E\u305B\u3093\u3002", "88 EA 8E 9E 83 74 83 40 83 43 83 8B 28 25 73 29 82 AA 8A 4A 82 AF 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[39], "kTranslatorInputCannotWrite", u"\u4E00\u6642\u30D5\u30A1\u30A4\u30EB(%s)\u306E\u66F8\u304D\u8FBC\u307F\u304C\u3067\u304D\u307E\u305B\u3093", "88 EA 8E 9E 83 74 83 40 83 43 83 8B 28 25 73 29 82 CC 8F 91 82 AB 8D 9E 82 DD 82 AA 82 C5 82 AB 82 DC 82 B9 82 F1"},
        {kErrorTexts[40], "kTranslatorInputCannotClose", u"\u4E00\u6642\u30D5\u30A1\u30A4\u30EB(%s)\u304C\u30AF\u30ED\u30FC\u30BA\u304C\u3067\u304D\u307E\u305B\u3093\u3002", "88 EA 8E 9E 83 74 83 40 83 43 83 8B 28 25 73 29 82 AA 83 4E 83 8D 81 5B 83 59 82 AA 82 C5 82 AB 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[41], "kTempNameNotGenerated", u"\u4E00\u6642\u30D5\u30A1\u30A4\u30EB\u540D\u304C\u751F\u6210\u3067\u304D\u307E\u305B\u3093\u3002", "88 EA 8E 9E 83 74 83 40 83 43 83 8B 96 BC 82 AA 90 B6 90 AC 82 C5 82 AB 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[42], "kXmlMalformed", u"%s \u306EXML\u30D5\u30A1\u30A4\u30EB\u304C\u69CB\u6587\u9055\u53CD\u3092\u3057\u3066\u3044\u308B\u305F\u3081\u3001\u30D5\u30A1\u30A4\u30EB\u304C\u958B\u3051\u307E\u305B\u3093\u3002", "25 73 20 82 CC 58 4D 4C 83 74 83 40 83 43 83 8B 82 AA 8D 5C 95 B6 88 E1 94 BD 82 F0 82 B5 82 C4 82 A2 82 E9 82 BD 82 DF 81 41 83 74 83 40 83 43 83 8B 82 AA 8A 4A 82 AF 82 DC 82 B9 82 F1 81 42"},
        {kErrorTexts[43], "kInsertUnsupported", u"%s: \u30C6\u30AD\u30B9\u30C8\u633F\u5165\u306E\u5BFE\u8C61\u3068\u3057\u3066\u672A\u5BFE\u5FDC\u306E\u30D5\u30A1\u30A4\u30EB\u578B\u5F0F\u306E\u30D5\u30A1\u30A4\u30EB\u304C\u6307\u5B9A\u3055\u308C\u307E\u3057\u305F\u3002", "25 73 3A 20 83 65 83 4C 83 58 83 67 91 7D 93 FC 82 CC 91 CE 8F DB 82 C6 82 B5 82 C4 96 A2 91 CE 89 9E 82 CC 83 74 83 40 83 43 83 8B 8C 5E 8E AE 82 CC 83 74 83 40 83 43 83 8B 82 AA 8E 77 92 E8 82 B3 82 EA 82 DC 82 B5 82 BD 81 42"},
        {kErrorTexts[44], "kTemplateNumberInvalid", u"\u3072\u306A\u578B\u756A\u53F7\u306E\u6307\u5B9A\u304C\u7570\u5E38\u3067\u3059\u3002", "82 D0 82 C8 8C 5E 94 D4 8D 86 82 CC 8E 77 92 E8 82 AA 88 D9 8F ED 82 C5 82 B7 81 42"},
    };
    // Ties the table to this list: a message added to one without the other fails here, before the
    // loop runs, instead of going unchecked.
    ASSERT_EQ(kErrorTextCount, sizeof kCases / sizeof kCases[0]);
    for (const Case& c : kCases) {
        // Compares the characters of the names, not their addresses. A swapped pair of rows is
        // noticed here even if their texts were alike.
        EXPECT_STREQ(c.row.name, c.name);
        // The bytes are compared before any decoding, so a wrong byte in the table is told apart
        // from a wrong conversion. The row name is added to the output because the loop reports
        // the same source line for each row.
        EXPECT_EQ(hexBytes(std::string(c.row.text)), c.bytes) << c.name;
        KBL::TString<unsigned short> text;
        // Stops the whole test at the first text that does not convert, as there would be nothing
        // meaningful to compare. The string is new for each row, so no text is left over from the
        // row before.
        ASSERT_TRUE(sjisToUtf16(c.row.text, &text)) << c.name;
        // The second half of the check: bytes that match the list must also read back as the
        // intended characters, with line breaks and %s intact.
        EXPECT_EQ(u16(text), c.text) << c.name;
    }
}
