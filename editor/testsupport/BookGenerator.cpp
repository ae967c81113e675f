/*
 * Builds a test document in memory from a seed. generate hands the seed, the paragraph count and
 * the statistics to a Writer, whose constructor turns the word and kana tables into code page 932
 * and whose run appends the file to one string from top to bottom. A paragraph is first put
 * together as Layers by addWord, which grows the text, kana, braille and index arrays in step, and
 * is then written by putPara. The random choices share one Random, so an added, removed or moved
 * draw changes the book from that point on.
 */
#include "editor/testsupport/BookGenerator.h"

#include "kbl/base/Conversion.h"
#include "kbl/base/Modules.h"
#include "kbl/base/TString.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace TestSupport {

namespace {

// A small generator of its own, so that a seed gives the same book with
// every standard library.
class Random {
public:
    // The seed is mixed into a constant, so different seeds start from different states; seed 0
    // starts from the constant itself.
    explicit Random(unsigned seed) : state(0x9E3779B97F4A7C15ull ^ seed) {}
    // The state advances by a fixed odd step and so passes through all 64-bit values before it
    // repeats. The shifts and multiplications scramble the result only and are not fed back into
    // the state.
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must not be 0, as the remainder would divide by zero.
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    // chance(20) is true for the draws 0 to 19 of 100. Each call uses up one draw, whatever the
    // percentage.
    bool chance(unsigned percent) { return below(100) < percent; }

private:
    std::uint64_t state;
};

// The kind decides which list a word joins in the Writer: particles and punctuation become
// function words, nouns and verbs content words. A ruby is put on a NOUN only.
enum WordKind { NOUN, VERB, PARTICLE, COMMA, PERIOD };

// Surface and half-width reading, both UTF-8 here; turned into code page
// 932 once. Kanji with the trail byte 0x5C (表, 十, ソ) and the wave dash
// that code page 932 and plain Shift_JIS map differently are among them.
struct WordSource {
    const char* surface;
    const char* reading;
    WordKind kind;
};

// The order counts: sentenceParagraph draws its particles from the first function word up to の, so
// moving の changes which particles occur, and it must stay ahead of the comma and the period.
const WordSource kWords[] = {
    {"点字", "ﾃﾝｼﾞ", NOUN},       {"文書", "ﾌﾞﾝｼｮ", NOUN},     {"日本", "ﾆﾎﾝ", NOUN},
    {"東京", "ﾄｳｷｮｳ", NOUN},      {"表示", "ﾋｮｳｼﾞ", NOUN},     {"図書館", "ﾄｼｮｶﾝ", NOUN},
    {"先生", "ｾﾝｾｲ", NOUN},       {"学校", "ｶﾞｯｺｳ", NOUN},     {"時間", "ｼﾞｶﾝ", NOUN},
    {"言葉", "ｺﾄﾊﾞ", NOUN},       {"世界", "ｾｶｲ", NOUN},       {"読書", "ﾄﾞｸｼｮ", NOUN},
    {"電車", "ﾃﾞﾝｼｬ", NOUN},      {"手紙", "ﾃｶﾞﾐ", NOUN},      {"山", "ﾔﾏ", NOUN},
    {"川", "ｶﾜ", NOUN},           {"空", "ｿﾗ", NOUN},          {"雨", "ｱﾒ", NOUN},
    {"春", "ﾊﾙ", NOUN},           {"夏", "ﾅﾂ", NOUN},          {"秋", "ｱｷ", NOUN},
    {"冬", "ﾌﾕ", NOUN},           {"友達", "ﾄﾓﾀﾞﾁ", NOUN},     {"家族", "ｶｿﾞｸ", NOUN},
    {"音楽", "ｵﾝｶﾞｸ", NOUN},      {"予定", "ﾖﾃｲ", NOUN},       {"能力", "ﾉｳﾘｮｸ", NOUN},
    {"構造", "ｺｳｿﾞｳ", NOUN},      {"申請", "ｼﾝｾｲ", NOUN},      {"ソフト", "ｿﾌﾄ", NOUN},
    {"機能", "ｷﾉｳ", NOUN},        {"十分", "ｼﾞｭｳﾌﾞﾝ", NOUN},   {"表", "ﾋｮｳ", NOUN},
    {"予約", "ﾖﾔｸ", NOUN},        {"三時～五時", "ｻﾝｼﾞｶﾗｺﾞｼﾞ", NOUN},
    {"読む", "ﾖﾑ", VERB},         {"書く", "ｶｸ", VERB},        {"見る", "ﾐﾙ", VERB},
    {"行く", "ｲｸ", VERB},         {"考える", "ｶﾝｶﾞｴﾙ", VERB},  {"話す", "ﾊﾅｽ", VERB},
    {"作る", "ﾂｸﾙ", VERB},        {"使う", "ﾂｶｳ", VERB},
    {"は", "ﾜ", PARTICLE},        {"が", "ｶﾞ", PARTICLE},      {"を", "ｦ", PARTICLE},
    {"に", "ﾆ", PARTICLE},        {"の", "ﾉ", PARTICLE},       {"で", "ﾃﾞ", PARTICLE},
    {"と", "ﾄ", PARTICLE},        {"も", "ﾓ", PARTICLE},       {"から", "ｶﾗ", PARTICLE},
    {"、", "､", COMMA},           {"。", "｡", PERIOD},
};

// Half-width readings and their full-width forms, position for position.
const char kHalfKana[] = "ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ｡､";
// Needs as many characters as kHalfKana: the constructor pairs byte i of the one with bytes 2 * i
// and 2 * i + 1 of the other.
const char kFullKana[] = "ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン。、";
// An entry here is a kana and its mark, two bytes in code page 932, so the constructor can walk
// this table and kFullVoiced with the same offset.
const char kHalfVoiced[] = "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ";
const char kFullVoiced[] = "ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポ";
const char kFullDigits[] = "０１２３４５６７８９";
const char kFullSpace[] = "　";

// The 63 braille cells of the North American Braille Computer Code.
const char kCells[] = "A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)=";

// run gives the first two entries a value by their position and writes the others empty.
const char* const kPropertyNames[33] = {
    "dc:title", "dc:creator", "dc:subject", "dc:description", "dc:publisher", "dc:contributor", "dc:date",
    "dc:type", "dc:format", "dc:identifier", "dc:source", "dc:language", "dc:relation", "dc:coverage",
    "dc:rights", "dcq:created", "dcq:issued", "dcq:modified", "subtitle", "version", "status",
    "book-num-title", "total-book-num-title", "print-ver-date", "publisher-address", "tib-date",
    "tib-organization", "tib-org-address", "tib-translator", "tib-reviser", "user1", "user2", "user3"};

// run goes by position here too: the first four get the heading indents, entry 10 (hr) an intro of
// 1 and entry 11 (index) a startnum.
const char* const kStyleNames[12] = {"h1", "h2", "h3", "h4", "li1", "li2", "li3",
                                     "title", "center", "right", "hr", "index"};

std::string toCp932(const char* utf8) {
    KBL::TString<char> source(utf8);
    KBL::TSubString<char> view(source, 0);
    KBL::TString<char> out;
    KBL::convertText8To8(7, 37, &view, &out);
    return std::string(out.data(), out.length());
}

struct Word {
    std::string surface; // code page 932
    std::string hk;      // half-width reading
    WordKind kind;
};

// The layers of one paragraph as the translator leaves them, with the
// index arrays between them.
struct Layers {
    std::string text, kana, braille, hk;
    // One entry per byte of text, holding the offset in hk, kana or braille where the word of that
    // byte begins. All four bytes of 点字 therefore carry the same number.
    std::vector<int> hkidx, zkidx, bridx;
    // Flags per byte of text, of kana and of braille, in this order; 0 where the word carries no
    // candidates.
    std::vector<unsigned char> ce, zkce, brce;
    std::size_t chars = 0;
    // A paragraph has at most one ruby; a length of 0 means none.
    std::size_t rubyStart = 0, rubyLength = 0; // in the text layer
    std::string rubyReading;
};

class Writer {
public:
    Writer(unsigned seed, unsigned paragraphs, BookGenerator::Stats& stats)
        : rnd(seed), paragraphCount(paragraphs), stats(stats) {
        KBL::initializeModules();
        for (const WordSource& w : kWords)
            (w.kind == PARTICLE || w.kind == COMMA || w.kind == PERIOD ? functionWords : contentWords)
                .push_back(Word{toCp932(w.surface), toCp932(w.reading), w.kind});
        std::string half = toCp932(kHalfKana), full = toCp932(kFullKana);
        // Half-width kana take one byte in code page 932 and full-width ones two: ｦ (0xA6) at i =
        // 0 gets bytes 0 and 1 of full, the next one bytes 2 and 3.
        for (std::size_t i = 0; i < half.size(); ++i)
            fullOf[static_cast<unsigned char>(half[i])] = full.substr(2 * i, 2);
        std::string halfVoiced = toCp932(kHalfVoiced), fullVoiced = toCp932(kFullVoiced);
        // The second index tells the mark 0xDE (0) from 0xDF (1): ｶﾞ fills [0xB6][0] and ﾊﾟ fills
        // [0xCA][1]. Pairs not listed stay empty, and addWord relies on that to tell a pair from
        // two single bytes.
        for (std::size_t i = 0; i < fullVoiced.size() / 2; ++i)
            voicedOf[static_cast<unsigned char>(halfVoiced[2 * i])][halfVoiced[2 * i + 1] == '\xDE' ? 0 : 1] =
                fullVoiced.substr(2 * i, 2);
        std::string digits = toCp932(kFullDigits);
        for (int d = 0; d < 10; ++d)
            fullOf['0' + d] = digits.substr(2 * d, 2);
        fullSpace = toCp932(kFullSpace);
        fullOf[static_cast<unsigned char>(' ')] = fullSpace;
        // The lookups compare code page 932 bytes and need functionWords filled, so they come
        // after the loop over kWords.
        particleNo = findFunctionWord("\x82\xcc"); // の
        comma = findFunctionWord("\x81\x41");
        period = findFunctionWord("\x81\x42");
        chapterPrefix = toCp932("第");
        chapterSuffix = toCp932("章");
        sectionSuffix = toCp932("節");
        dai = toCp932("ﾀﾞｲ");
        shou = toCp932("ｼｮｳ");
        setsu = toCp932("ｾﾂ");
    }

    std::string run();

private:
    // Gives 0, the first function word, also when the surface is not found, so the three surfaces
    // looked up in the constructor must stay in kWords.
    std::size_t findFunctionWord(const char* surface) const {
        for (std::size_t i = 0; i < functionWords.size(); ++i)
            if (functionWords[i].surface == surface)
                return i;
        return 0;
    }
    Word headingNumber(unsigned n, bool chapter) const;
    // Returns where the word's kana begins.
    std::size_t addWord(Layers& p, const Word& w, bool spaceBefore, bool candidate);
    Layers sentenceParagraph(unsigned sentences);
    Layers headingParagraph(unsigned number, bool chapter);
    void putPara(const Layers& p, unsigned id, const char* extra, bool candidates);
    void putLayer(const char* tag, const std::string& text, const char* attrs, const Layers* ruby);
    void putHead(const char* page, const char* extraK, const char* extraH, const char* extraB, const char* words);
    void putEscaped(const std::string& s);
    void put(const char* s) { out += s; }
    void put(const std::string& s) { out += s; }
    void putNumber(long n) {
        // Large enough for a 64-bit long: at most 20 characters with the sign, and the NUL.
        char buf[24];
        std::snprintf(buf, sizeof buf, "%ld", n);
        out += buf;
    }

    Random rnd;
    unsigned paragraphCount;
    // Refers to the generator's own counts, so they must outlive the writer.
    BookGenerator::Stats& stats;
    std::vector<Word> contentWords, functionWords;
    // Indexed by the half-width byte; an empty entry makes addWord copy the byte as it is.
    std::string fullOf[256];
    std::string voicedOf[256][2];
    std::string fullSpace;
    std::size_t particleNo = 0, comma = 0, period = 0;
    std::string chapterPrefix, chapterSuffix, sectionSuffix, dai, shou, setsu;
    std::string out;
};

// Chapter 12 gives the surface 第１２章 and the reading ﾀﾞｲ12ｼｮｳ. The digits of the reading stay ASCII
// here, and addWord makes them full-width for the kana layer.
Word Writer::headingNumber(unsigned n, bool chapter) const {
    std::string digits = std::to_string(n);
    Word w{chapterPrefix, dai, NOUN};
    for (char d : digits)
        w.surface += fullOf[static_cast<unsigned char>(d)];
    w.surface += chapter ? chapterSuffix : sectionSuffix;
    w.hk += digits;
    w.hk += chapter ? shou : setsu;
    return w;
}

// Appends one word to all layers: the kana layer is the reading in
// full-width kana, the braille layer one cell per reading byte, words
// divided by a space in both as the translator divides them.
std::size_t Writer::addWord(Layers& p, const Word& w, bool spaceBefore, bool candidate) {
    if (spaceBefore && !p.hk.empty()) {
        p.hk += ' ';
        p.kana += fullSpace;
        p.braille += ' ';
        // Gives the dividing space flags of 0 before the word is added. Without this the resize
        // calls at the end would mark the space with the word's own flag.
        p.zkce.resize(p.kana.size());
        p.brce.resize(p.braille.size());
    }
    // Taken after the space, so that the index arrays point at the word itself and not at the gap
    // before it.
    const int hkStart = static_cast<int>(p.hk.size());
    const int kanaStart = static_cast<int>(p.kana.size());
    const int brailleStart = static_cast<int>(p.braille.size());
    p.hk += w.hk;
    for (std::size_t i = 0; i < w.hk.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(w.hk[i]);
        unsigned char mark = i + 1 < w.hk.size() ? static_cast<unsigned char>(w.hk[i + 1]) : 0;
        // A mark joins the kana before it: ｶﾞ (B6 DE) becomes the one character ガ in the kana
        // layer but still two cells in braille, one for each reading byte. The extra ++i keeps the
        // mark from being added again.
        if ((mark == 0xDE || mark == 0xDF) && !voicedOf[c][mark - 0xDE].empty()) {
            p.kana += voicedOf[c][mark - 0xDE];
            p.braille += kCells[(c * 7u + 3u) % 63u];
            p.braille += kCells[(mark * 7u + 3u) % 63u];
            ++i;
        } else if (c == ' ') {
            // A space in the reading, as in headings, stays a blank in braille instead of being
            // given a cell.
            p.kana += fullSpace;
            p.braille += ' ';
        } else {
            p.kana += fullOf[c].empty() ? std::string(1, static_cast<char>(c)) : fullOf[c];
            // The cell comes from arithmetic, not from braille rules; the remainder, 0 to 62,
            // always lies inside kCells. For ｱ (0xB1 = 177) it is 1242 % 63 = 45, the cell '!'.
            p.braille += kCells[(c * 7u + 3u) % 63u];
        }
    }
    // Draws only for a candidate; about one in five of them gets 0x03 instead of 0x01.
    const unsigned char flag = candidate ? (rnd.chance(20) ? 0x03 : 0x01) : 0;
    for (std::size_t i = 0; i < w.surface.size(); ++i) {
        p.hkidx.push_back(hkStart);
        p.zkidx.push_back(kanaStart);
        p.bridx.push_back(brailleStart);
        p.ce.push_back(flag);
    }
    // resize fills only the entries it adds: earlier words keep their flags, and the arrays end as
    // long as their layers.
    p.zkce.resize(p.kana.size(), flag);
    p.brce.resize(p.braille.size(), flag);
    p.text += w.surface;
    // Holds because the surfaces added are double-byte throughout, digits and spaces included.
    p.chars += w.surface.size() / 2;
    return static_cast<std::size_t>(kanaStart);
}

// A sentence is one to four phrases of a content word and a particle, some followed by a comma,
// then a closing content word and the period.
Layers Writer::sentenceParagraph(unsigned sentences) {
    Layers p;
    for (unsigned s = 0; s < sentences; ++s) {
        unsigned phrases = 1 + rnd.below(4);
        for (unsigned f = 0; f < phrases; ++f) {
            const Word& noun = contentWords[rnd.below(static_cast<unsigned>(contentWords.size()))];
            bool candidate = rnd.chance(20);
            // Once a ruby is set, the test ends before the draw, so the paragraph gets no second
            // one.
            if (p.rubyLength == 0 && noun.kind == NOUN && rnd.chance(1)) {
                // Read before addWord appends the noun. The end of the text is where the noun will
                // start, since the text layer, unlike the kana, gets no dividing space.
                p.rubyStart = p.text.size();
                p.rubyLength = noun.surface.size();
            }
            std::size_t kanaStart = addWord(p, noun, true, candidate);
            // Must come before the particle is added: only now does the kana from kanaStart to the
            // end hold the noun's reading and nothing more.
            if (p.rubyLength != 0 && p.rubyReading.empty())
                p.rubyReading = p.kana.substr(kanaStart);
            // The + 1 takes in の itself: with it at index 4, the draw gives 0 to 4.
            const Word& particle = functionWords[rnd.below(static_cast<unsigned>(particleNo + 1))];
            addWord(p, particle, false, false);
            if (f + 1 < phrases && rnd.chance(15))
                addWord(p, functionWords[comma], false, false);
        }
        addWord(p, contentWords[rnd.below(static_cast<unsigned>(contentWords.size()))], true, rnd.chance(10));
        addWord(p, functionWords[period], false, false);
    }
    return p;
}

Layers Writer::headingParagraph(unsigned number, bool chapter) {
    Layers p;
    addWord(p, headingNumber(number, chapter), false, false);
    Word space{fullSpace, " ", NOUN};
    addWord(p, space, false, false);
    addWord(p, contentWords[rnd.below(static_cast<unsigned>(contentWords.size()))], false, false);
    addWord(p, functionWords[particleNo], false, false);
    addWord(p, contentWords[rnd.below(static_cast<unsigned>(contentWords.size()))], true, false);
    return p;
}

void Writer::putEscaped(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A lead byte takes its trail byte along, so the trail byte is not looked at as a
        // character of its own. Half-width kana, 0xA1 to 0xDF, lie between the two ranges and pass
        // as single bytes.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            out += s[i];
            if (i + 1 < s.size())
                out += s[++i];
            continue;
        }
        // All four characters occur in kCells, so braille would break the XML without this.
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += s[i];
        }
    }
}

// attrs is written as it stands, so it must be empty or begin with a space and have its values
// escaped already.
void Writer::putLayer(const char* tag, const std::string& text, const char* attrs, const Layers* ruby) {
    put("<");
    put(tag);
    put(attrs);
    put(">");
    // The ruby offsets are bytes of the text layer, which is why putPara passes a ruby for that
    // layer alone. The text is split in three: before, inside and after the ruby.
    if (ruby && ruby->rubyLength) {
        putEscaped(text.substr(0, ruby->rubyStart));
        put("<ruby read=\"");
        putEscaped(ruby->rubyReading);
        put("\" rt=\"");
        putEscaped(ruby->rubyReading);
        put("\">");
        putEscaped(text.substr(ruby->rubyStart, ruby->rubyLength));
        put("</ruby>");
        putEscaped(text.substr(ruby->rubyStart + ruby->rubyLength));
    } else {
        putEscaped(text);
    }
    put("</");
    put(tag);
    put(">\n");
}

// {0, 0, 4} becomes "0,0,4"; an empty array adds nothing.
template <class T> void joinNumbers(std::string& out, const std::vector<T>& v) {
    char buf[16];
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? ",%d" : "%d", static_cast<int>(v[i]));
        out += buf;
    }
}

// Writes the length, then index and value of the entries that are not 0: {0, 0, 1, 1} becomes
// "4,2:1,3:1".
void joinFlags(std::string& out, const std::vector<unsigned char>& v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(v.size()));
    out += buf;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i]) {
            std::snprintf(buf, sizeof buf, ",%u:%d", static_cast<unsigned>(i), v[i]);
            out += buf;
        }
}

void Writer::putPara(const Layers& p, unsigned id, const char* extra, bool candidates) {
    put("<para id=\"");
    putNumber(id);
    put("\"");
    put(extra);
    if (candidates) {
        // Copies, as the kana and braille indexes get one entry more in the file: the end of the
        // layer, which closes the last word. hkidx is written without one.
        std::vector<int> zk = p.zkidx, br = p.bridx;
        zk.push_back(static_cast<int>(p.kana.size()));
        br.push_back(static_cast<int>(p.braille.size()));
        put(" hk=\"");
        putEscaped(p.hk);
        put("\" hkidx=\"");
        joinNumbers(out, p.hkidx);
        put("\" zkidx=\"");
        joinNumbers(out, zk);
        put("\" bridx=\"");
        joinNumbers(out, br);
        put("\" ce=\"");
        joinFlags(out, p.ce);
        put("\" zkce=\"");
        joinFlags(out, p.zkce);
        put("\" brce=\"");
        joinFlags(out, p.brce);
        put("\"");
        ++stats.withCandidates;
    }
    put(">\n");
    putLayer("k", p.text, " src=\"yes\"", &p);
    putLayer("h", p.kana, "", nullptr);
    putLayer("b", p.braille, " ekp=\"000\"", nullptr);
    put("</para>\n");
    // Counts the title and the index entries too, since they are written through here; running
    // heads go through putHead and are not counted.
    ++stats.bodyParagraphs;
    stats.textChars += p.chars;
    stats.textBytes += p.text.size();
    if (p.rubyLength)
        ++stats.rubies;
}

void Writer::putHead(const char* page, const char* extraK, const char* extraH, const char* extraB, const char* words) {
    Layers p;
    Word w{toCp932(words), "", NOUN};
    // The reading is found by the surface, so words must be a single content word of kWords; for
    // another text the kana and braille layers would stay empty.
    for (const Word& c : contentWords)
        if (c.surface == w.surface)
            w.hk = c.hk;
    addWord(p, w, false, false);
    put("<para page=\"");
    put(page);
    put("\">\n");
    std::string k = std::string(" pagenum=\"right\" show=\"yes\"") + extraK;
    std::string h = std::string(" pagenum=\"right\" show=\"yes\"") + extraH;
    std::string b = std::string(" pagenum=\"right-moku\" show=\"yes\"") + extraB;
    putLayer("k", p.text, k.c_str(), nullptr);
    putLayer("h", p.kana, h.c_str(), nullptr);
    putLayer("b", p.braille, b.c_str(), nullptr);
    put("</para>\n");
}

std::string Writer::run() {
    stats = BookGenerator::Stats();
    out.clear();
    // An estimate that spares copying while the string grows; a longer book still fits.
    out.reserve(paragraphCount * 1400u + 8192u);

    // Where the headings go: a chapter every 400 paragraphs or so, a section
    // every 100, so the book has between 20 and 60 of them at its usual size.
    struct Heading {
        unsigned at;
        bool chapter;
        unsigned number;
    };
    std::vector<Heading> headings;
    unsigned chapter = 0, section = 0;
    // The step is 80 to 119 paragraphs. The first heading falls on paragraph 0 and is a chapter
    // without a draw, so no section comes before chapter 1.
    for (unsigned at = 0; at < paragraphCount; at += 80 + rnd.below(40)) {
        bool isChapter = at == 0 || rnd.chance(25);
        if (isChapter) {
            ++chapter;
            section = 0;
        }
        // Sections count anew in each chapter: chapter 1, sections 1 and 2, then chapter 2,
        // section 1.
        headings.push_back(Heading{at, isChapter, isChapter ? chapter : ++section});
    }
    const unsigned indexEntries = static_cast<unsigned>(headings.size());
    // Body paragraph ids: the title 1, the index 2.., then the text.
    const unsigned firstTextId = 2 + indexEntries;

    put("<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\" ?>\n"
        "<!DOCTYPE doc SYSTEM \"vorel-3.0.dtd\">\n<doc ver=\"3.0\">\n<info>\n"
        "<kinfo pcols=\"74\" plines=\"60\"/>\n<hinfo pcols=\"74\" plines=\"60\"/>\n"
        "<binfo pcols=\"32\" plines=\"22\" fold1=\"11\" foldpat1=\"3\" foldpage=\"all\"/>\n<property>\n");
    for (unsigned i = 0; i < 33; ++i) {
        put("<para type=\"");
        put(kPropertyNames[i]);
        put("\">");
        if (i == 0)
            put(toCp932("点字の本～表題"));
        else if (i == 1)
            put(toCp932("山田　太郎"));
        put("</para>\n");
    }
    put("</property>\n<defstyle>\n");
    for (unsigned i = 0; i < 12; ++i) {
        put("<para id=\"");
        // Style ids begin past the last text id. With 40 headings and 4000 paragraphs the text has
        // ids 42 to 4041 and the styles start at 4052.
        putNumber(static_cast<long>(firstTextId + paragraphCount + 10 + i));
        put("\" style=\"");
        put(kStyleNames[i]);
        put(i == 10 ? "\" intro=\"1\"" : "\" intro=\"\"");
        put(i < 4 ? " pind=\"2\" lbind=\"0\" lhind=\"2\"" : " pind=\"0\" lbind=\"0\" lhind=\"0\"");
        if (i == 11)
            put(" startnum=\"2\"");
        put("/>\n");
    }
    put("</defstyle>\n</info>\n<header>\n");
    putHead("global", "", "", "", "点字");
    putHead("even", "", "", "", "文書");
    putHead("uniq", " offset=\"0\" repetition=\"2\"", " offset=\"0\" repetition=\"3\"",
            " offset=\"0\" repetition=\"4\" startpage=\"1\"", "表示");
    putHead("uniq", " offset=\"10\" repetition=\"5\"", " offset=\"12\" repetition=\"5\"",
            " offset=\"30\" repetition=\"9\"", "世界");
    put("</header>\n<footer>\n");
    putHead("global", "", "", "", "ソフト");
    putHead("uniq", " offset=\"4\" repetition=\"1\"", " offset=\"4\" repetition=\"1\"",
            " offset=\"8\" repetition=\"2\"", "予約");
    put("</footer>\n<body lang=\"2\" startpage=\"1\" tab=\"8\">\n");

    // The title, then the table of contents, whose entries copy the
    // headings: so the headings are made first.
    std::vector<Layers> headingLayers;
    for (const Heading& h : headings)
        headingLayers.push_back(headingParagraph(h.number, h.chapter));
    // Made like a chapter heading numbered 1, but with words of its own drawn after those of the
    // headings.
    Layers title = headingParagraph(1, true);
    putPara(title, 1, " style=\"title\" tag=\"cover\"", false);
    for (unsigned i = 0; i < indexEntries; ++i) {
        // Links the entry to the id its heading gets in the loop below; both use firstTextId plus
        // the heading's position and must change together.
        std::string extra = " style=\"index\" refid=\"" + std::to_string(firstTextId + headings[i].at) + "\"";
        putPara(headingLayers[i], 2 + i, extra.c_str(), false);
        ++stats.indexEntries;
    }
    std::size_t next = 0;
    for (unsigned i = 0; i < paragraphCount; ++i) {
        const unsigned id = firstTextId + i;
        // headings is in ascending order of at, so one running index is enough. A heading takes
        // the place of a text paragraph and does not add to paragraphCount.
        if (next < headings.size() && headings[next].at == i) {
            putPara(headingLayers[next], id,
                    headings[next].chapter ? " style=\"h1\" newpage=\"yes\"" : " style=\"h2\"", false);
            ++stats.headings;
            ++next;
            continue;
        }
        Layers p = sentenceParagraph(2 + rnd.below(4));
        std::string extra;
        if (rnd.chance(2))
            extra += " marker=\"m" + std::to_string(id) + "\"";
        if (rnd.chance(5))
            extra += " pind=\"2\" lhind=\"0\"";
        putPara(p, id, extra.c_str(), rnd.chance(85));
    }
    put("</body>\n<undo>\n<undoinfo ptr=\"0\"/>\n<undobody/>\n</undo>\n</doc>\n");
    // Moves the text out instead of copying several megabytes; a further run would clear the
    // string first.
    return std::move(out);
}

} // namespace

BookGenerator::BookGenerator(unsigned seed, unsigned paragraphs) : seed(seed), paragraphs(paragraphs) {}

// A new Writer for each call starts the random state from the seed again and fills counts through
// its reference.
std::string BookGenerator::generate() {
    Writer writer(seed, paragraphs, counts);
    return writer.run();
}

} // namespace TestSupport
