/*
 * Cuts a braille line into ordinary stretches and foreign passages, sends the stretches through
 * two corpus analyses and joins everything again in order, the passages copied byte for byte.
 * corpusCorrect does the cutting with a small state machine; corpusCorrectLine feeds the split
 * result to the join analysis, both through corpusCheck. isOutsideForeignExpression walks the line
 * by the same opening and closing rules, so a change to them belongs in both.
 * corpusCorrectCandidates builds on the correction and keeps the candidate record and the kana in
 * step with it.
 */
#include "editor/engine/translation/WordDivision.h"

#include "editor/engine/translation/CorpusDatabase.h"
#include "editor/model/tree/CandidateIndexInfo.h"

namespace {

const char kSplitCaption[] = "\x82\xab\x82\xe8\x89\xf0\x90\xcd";            // きり解析
const char kJoinCaption[] = "\x82\xc2\x82\xc3\x82\xaf\x89\xf0\x90\xcd";     // つづけ解析
const char kStatisticsCaption[] =                                           // でおきしりぼかくさん
    "\x82\xc5\x82\xa8\x82\xab\x82\xb5\x82\xe8\x82\xda\x82\xa9\x82\xad\x82\xb3\x82\xf1";
const char kSegmentCaption[] =                                              // じょーしきにかけます
    "\x82\xb6\x82\xe5\x81\x5b\x82\xb5\x82\xab\x82\xc9\x82\xa9\x82\xaf\x82\xdc\x82\xb7";

// The self-test's lines: a word to split, six words to join (29 cells),
// and a word for the statistics (12 cells).
const char kSelfTestSplit[] = "FH1%%E,XT0";
const char kSelfTestJoin[] = "FH1% %E,XT0 AB CD EF GHIJ KLM";
const char kSelfTestStatistics[] = "FH1%%E,XT0IS";
const char kSelfTestSegments[] = "^W3\\<L*$Z?";

// The two foreign states are separate because they end differently: Eight runs across blanks up to
// its closing 0, Semicolon stops at the first blank.
enum class Passage { None, Eight, Semicolon };

void removeTabs(const std::string& in, std::string* out) {
    out->clear();
    for (char c : in)
        if (c != '\t')
            *out += c;
}

} // namespace

namespace {

// Runs one of the corpus analyses over a stretch and gives its result without
// tabs; without a corpus the stretch stands as it is.
bool corpusCheck(void (CorpusDatabase::*analysis)(const std::string&, std::string*, std::vector<float>*,
                                                  std::vector<std::int32_t>*),
                 const std::string& stretch, std::string* output) {
    // The output is emptied before the stretch is read, so the two must be different strings.
    output->clear();
    CorpusDatabase* db = loadedCorpus();
    if (stretch.empty())
        return true;
    if (!db) {
        *output = stretch;
        return true;
    }
    // The analysis fills scores and totals as well, but only the text is used here.
    std::string result;
    std::vector<float> scores;
    std::vector<std::int32_t> totals;
    (db->*analysis)(stretch, &result, &scores, &totals);
    removeTabs(result, output);
    return true;
}

} // namespace

bool corpusSplitCheck(const std::string& stretch, std::string* output) {
    return corpusCheck(&CorpusDatabase::KiriAnalysis, stretch, output);
}

bool corpusJoinCheck(const std::string& stretch, std::string* output) {
    return corpusCheck(&CorpusDatabase::TsuzukeAnalysis, stretch, output);
}

bool corpusCorrectLine(const std::string& stretch, std::string* output) {
    // A string of its own for the middle result, since each check clears its output before reading
    // its input.
    std::string split;
    corpusSplitCheck(stretch, &split);
    return corpusJoinCheck(split, output);
}

// Traced on "AB 8CD0 EF": "AB " is corrected when the 8 arrives, "8CD0" is copied as it is at the
// 0, and " EF" is corrected after the loop. `pending` holds the piece being collected, and `state`
// tells which treatment it gets.
bool corpusCorrect(const KBL::TSubString<char>& braille, KBL::TString<char>* output) {
    std::string line(braille.data(), braille.length());
    std::string out, pending, corrected;
    Passage state = Passage::None;
    bool wordStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Only the start of a word outside a passage opens one: the 8 in "A8" is ordinary, and so
        // is a ; within an 8 passage.
        if (state == Passage::None && wordStart && (c == '8' || c == ';')) {
            corpusCorrectLine(pending, &corrected);
            out += corrected;
            pending.assign(1, c);
            state = c == '8' ? Passage::Eight : Passage::Semicolon;
            wordStart = false;
        } else if (state == Passage::Eight && c == '0' && (i + 1 == line.size() || line[i + 1] == ' ')) {
            // A 0 closes only before a blank or the end of the line, so "8A0B0 C" has the single
            // passage "8A0B0".
            pending += c;
            out += pending;
            pending.clear();
            state = Passage::None;
            wordStart = false;
        } else if (c == ' ') {
            wordStart = true;
            // The passage goes out without its blank, which then begins the next ordinary stretch.
            // In an 8 passage the blank is simply collected.
            if (state == Passage::Semicolon) {
                out += pending;
                pending.clear();
                state = Passage::None;
            }
            pending += c;
        } else {
            wordStart = false;
            pending += c;
        }
    }
    if (state == Passage::None) {
        corpusCorrectLine(pending, &corrected);
        out += corrected;
    } else {
        // A passage still open at the end of the line is copied uncorrected.
        out += pending;
    }
    output->assign(out.data(), static_cast<unsigned>(out.size()));
    return true;
}

bool applyCorpusCorrection(const KBL::TSubString<char>& braille, KBL::TString<char>* output) {
    return corpusCorrect(braille, output);
}

// The opening sign and the closing 0 count as inside, and so does the blank that ends a ; passage:
// in ";A B" column 2 answers false and column 3 true. A column past the end is judged by the state
// the line ends in.
bool isOutsideForeignExpression(const std::string& line, std::size_t column) {
    Passage state = Passage::None;
    bool wordStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        bool inside;
        Passage next = state;
        if (state == Passage::None && wordStart && (c == '8' || c == ';')) {
            inside = true;
            next = c == '8' ? Passage::Eight : Passage::Semicolon;
        } else if (state == Passage::Eight && c == '0' && (i + 1 == line.size() || line[i + 1] == ' ')) {
            inside = true;
            next = Passage::None;
        } else if (state == Passage::Semicolon && c == ' ') {
            inside = true;
            next = Passage::None;
        } else {
            inside = state != Passage::None;
        }
        if (i == column)
            return !inside;
        wordStart = c == ' ';
        state = next;
    }
    return state == Passage::None;
}

bool corpusAnalyzeAt(const std::string& braille, std::string* report) {
    report->clear();
    CorpusDatabase* db = loadedCorpus();
    if (braille.size() < 3 || !db)
        return false;
    std::string result;
    float score = 0;
    std::int32_t total = 0;
    int length = static_cast<int>(braille.size());
    // The last two cells are kept out of the second count, giving 3 and 1 for the shortest braille
    // accepted. The result text, score and total are dropped; the caller gets the report.
    db->SegmentStatistics(braille, &result, report, length, length - 2, true, false, &score, &total);
    return true;
}

void corpusSelfTest() {
    CorpusDatabase* db = loadedCorpus();
    if (!db)
        return;
    std::string result, report;
    std::vector<float> scores;
    std::vector<std::int32_t> totals;
    db->KiriAnalysis(kSelfTestSplit, &result, &scores, &totals);
    showCorpusMessage(result.c_str(), kSplitCaption);
    db->TsuzukeAnalysis(kSelfTestJoin, &result, &scores, &totals);
    showCorpusMessage(result.c_str(), kJoinCaption);
    float score = 0;
    std::int32_t total = 0;
    // 12 is the length of the test line and 10 is two less, the same relation corpusAnalyzeAt
    // uses.
    db->SegmentStatistics(kSelfTestStatistics, &result, &report, 12, 10, true, false, &score, &total);
    showCorpusMessage(report.c_str(), kStatisticsCaption);
    showCorpusMessage(db->SegmentLine(kSelfTestSegments).c_str(), kSegmentCaption);
}

std::vector<unsigned short> brailleToKanaMap(const unsigned short* kanaToBraille, unsigned kanaLength,
                                             unsigned brailleLength) {
    std::vector<unsigned short> map(brailleLength, 0xFFFF);
    // Walking backwards lets the lowest kana position write last and win. With kanaToBraille 0, 0,
    // 2 and three cells the map becomes 0, 0xFFFF, 2. Positions at or beyond the braille's end are
    // passed over.
    for (unsigned k = kanaLength; k-- > 0;)
        if (kanaToBraille[k] < brailleLength)
            map[kanaToBraille[k]] = static_cast<unsigned short>(k);
    return map;
}

// `braille` is read again after `output` is written, so the two must not share storage.
void corpusCorrectCandidates(const KBL::TSubString<char>& braille, const unsigned short* hkToBraille,
                             unsigned hkLength, const unsigned short* codes, CandidateIndexInfo& info,
                             KBL::TString<char>* kana, KBL::TString<char>* output) {
    corpusCorrect(braille, output);
    // One more than hkLength takes in the end entry. The index counts in the engine's braille,
    // while the length passed is that of the corrected line.
    info.appendBridx(hkToBraille, hkLength + 1, output->length());
    info.appendZkidx(kana->length());
    // The flags are made for the engine's braille and then carried over.
    info.buildBrce(hkToBraille, hkLength + 1, braille.length(), codes);
    std::string before(braille.data(), braille.length());
    // With the braille unchanged the record already fits and `kana` stays untouched; this is also
    // the way out when no corpus is loaded.
    if (before == std::string(output->data(), output->length()))
        return;
    // Here the end entry is left out, so only real reading bytes can appear in the map.
    std::vector<unsigned short> map = brailleToKanaMap(hkToBraille, hkLength, braille.length());
    KBL::TString<char> newKana;
    KBL::TString<char> oldKana(*kana);
    info.carryOver(braille, *output, map.data(), static_cast<unsigned>(map.size()), oldKana, &newKana);
    kana->assign(newKana);
}
