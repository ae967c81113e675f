// The word-division analyses of the corpus database: how often each split of
// a braille sequence occurs in the corpus, and the split and join decisions
// taken from those counts.

#include "editor/engine/translation/CorpusDatabase.h"

#include "editor/engine/translation/BrailleAsciiToKana.h"

#include <cstdio>
#include <cstring>

namespace {

// Longest core, in cells, that KiriAnalysis and TsuzukeAnalysis look up. SegmentLine works with
// its own limit of 20.
const std::size_t kMaxCore = 18;
// When the memo holds this many entries it is emptied as a whole before the next one goes in; no
// single entry is ever evicted.
const std::size_t kSegmentMemoLimit = 1u << 16;
const char kPercent[] = "\x83\x70\x81\x5b\x83\x5a\x83\x93\x83\x67\x20\x2d";  // パーセント -

// Kana after which the long-vowel cell reads as う.
const unsigned short kLongVowelKana[] = {
    0x82A4, 0x82A8, 0x82AD, 0x82B1, 0x82B7, 0x82BB, 0x82C2, 0x82C6, 0x82CA, 0x82CC,
    0x82D3, 0x82D9, 0x82DE, 0x82E0, 0x82E4, 0x82E6, 0x82E9, 0x82EB, 0x82AE, 0x82B2,
    0x82B8, 0x82BC, 0x82C3, 0x82C7, 0x82D4, 0x82DA, 0x82D5, 0x82DB};
// Small ゅ and ょ are missing from the table above because they count only after certain kana: きゅ
// qualifies through its four bytes here, a lone ゅ does not.
const char* const kLongVowelPairs[] = {
    "\x82\xab\x82\xe3", "\x82\xab\x82\xe5", "\x82\xac\x82\xe3", "\x82\xac\x82\xe5", "\x82\xb5\x82\xe3",
    "\x82\xb5\x82\xe5", "\x82\xb6\x82\xe3", "\x82\xb6\x82\xe5", "\x82\xbf\x82\xe3", "\x82\xbf\x82\xe5",
    "\x82\xc0\x82\xe3", "\x82\xc0\x82\xe5", "\x82\xc9\x82\xe3", "\x82\xc9\x82\xe5", "\x82\xd0\x82\xe3",
    "\x82\xd0\x82\xe5", "\x82\xd1\x82\xe3", "\x82\xd1\x82\xe5", "\x82\xd2\x82\xe3", "\x82\xd2\x82\xe5",
    "\x82\xdd\x82\xe3", "\x82\xdd\x82\xe5", "\x82\xe8\x82\xe3", "\x82\xe8\x82\xe5"};

bool isLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Whether the kana reading of the braille ends where a long-vowel cell
// after it stands for う.
bool endsBeforeLongU(const std::string& braille) {
    KBL::TString<char> kana;
    brailleAsciiToKanaString(KBL::TString<char>(braille.data(), static_cast<unsigned>(braille.size())), kana);
    std::string k(kana.data(), kana.length());
    // The reading counts only up to the first zero byte.
    k = k.substr(0, k.find('\0'));
    // Start offsets of the last two characters, whole characters only.
    std::size_t last = std::string::npos, previous = std::string::npos;
    // The walk has to start at the front: a Shift_JIS trail byte can have the value of a lead
    // byte, so character starts can't be told from the end. A lead byte with nothing after it
    // counts as one byte and then fails the two-byte test below.
    for (std::size_t i = 0; i < k.size();) {
        previous = last;
        last = i;
        i += (isLeadByte(static_cast<unsigned char>(k[i])) && i + 1 < k.size()) ? 2 : 1;
    }
    if (last == std::string::npos || k.size() - last != 2)
        return false;
    unsigned short code = static_cast<unsigned short>((static_cast<unsigned char>(k[last]) << 8) |
                                                      static_cast<unsigned char>(k[last + 1]));
    for (unsigned short c : kLongVowelKana)
        if (c == code)
            return true;
    if (previous == std::string::npos || last - previous != 2)
        return false;
    for (const char* pair : kLongVowelPairs)
        if (k.compare(previous, 4, pair) == 0)
            return true;
    return false;
}

// Never returns an empty vector: an empty line gives one empty word, which lets TsuzukeAnalysis
// read words[0] unchecked. Two blanks in a row give an empty word between them, so joining the
// words with single blanks restores the line.
std::vector<std::string> splitAtBlanks(const std::string& line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        std::size_t blank = line.find(' ', start);
        if (blank == std::string::npos) {
            words.push_back(line.substr(start));
            return words;
        }
        words.push_back(line.substr(start, blank - start));
        start = blank + 1;
    }
}

bool isTrailingMark(char c) { return c == '4' || c == ';' || c == '"' || c == '-' || c == '7'; }

// A word whose inner part carries a hyphen or a bracket cell is not split.
bool hasInnerHyphenOrBracket(std::string w) {
    for (int i = 0; i < 2 && !w.empty() && isTrailingMark(w.back()); ++i)
        w.pop_back();
    for (int i = 0; i < 2 && !w.empty() && (w.front() == '-' || w.front() == '7'); ++i)
        w.erase(0, 1);
    return w.find_first_of("-7") != std::string::npos;
}

void removeTabs(std::string* s) {
    std::string out;
    for (char c : *s)
        if (c != '\t')
            out += c;
    s->swap(out);
}

} // namespace

// Returns the core cells used for corpus lookups and leaves the cells set aside in the member
// fragments, overwritten by each call. fragments has one entry more than the core has cells:
// fragments[p] stands before core cell p, the last entry after the end. "7AB-C4" gives the core
// "ABC" and the fragments "7", "", "-", "4".
std::string CorpusDatabase::NormalizeWord(const std::string& word) {
    std::string reversedCore;
    std::vector<std::string> reversedFragments(1);  // before core cell n, n-1, ... 0
    bool coreSeen = false;
    for (std::size_t i = word.size(); i-- > 0;) {
        char c = word[i];
        // Hyphen and bracket cells are set aside anywhere, the other three marks only at the end
        // of the word. Walking backwards makes that test simple: once a core cell has been seen,
        // they belong to the core.
        bool aside = c == '-' || c == '7' || (!coreSeen && (c == ';' || c == '4' || c == '"'));
        if (aside) {
            reversedFragments.back().insert(0, 1, c);
        } else {
            coreSeen = true;
            reversedCore += c;
            reversedFragments.emplace_back();
        }
    }
    fragments.assign(reversedFragments.rbegin(), reversedFragments.rend());
    return std::string(reversedCore.rbegin(), reversedCore.rend());
}

// Counts the split of s after its first i cells. If the next cell is the long-vowel cell and the
// key's reading calls for う, the query carries the う cell 'C' instead; the key itself stays as
// written. With i equal to the length of s there is no next cell to change.
std::uint32_t CorpusDatabase::countSegment(const std::string& s, std::size_t i, std::uint16_t* pattern) {
    std::string key = s.substr(0, i);
    std::string query = s;
    if (i < s.size() && s[i] == '3' && endsBeforeLongU(key))
        query[i] = 'C';
    return CountItem(key.c_str(), query.c_str(), true, pattern);
}

// Memo in front of segmentStatistics. All inputs that affect the outcome are in the key, so a new
// parameter must be added there too. c and e are stored as one byte each, which is enough for the
// lengths of at most kMaxCore passed by the two analyses.
std::string CorpusDatabase::SegmentStatistics(const std::string& s, std::string* result,
                                              std::string* report, int c, int e, bool skip,
                                              bool decide, float* score, std::int32_t* total) {
    std::string memoKey = s;
    memoKey += '\x01';
    memoKey += static_cast<char>(c);
    memoKey += static_cast<char>(e);
    memoKey += static_cast<char>((skip ? 1 : 0) | (decide ? 2 : 0));
    auto found = segmentMemo.find(memoKey);
    if (found != segmentMemo.end()) {
        *result = found->second.result;
        *report = found->second.report;
        *score = found->second.score;
        *total = found->second.total;
        return s;
    }
    segmentStatistics(s, result, report, c, e, skip, decide, score, total);
    if (segmentMemo.size() >= kSegmentMemoLimit)
        segmentMemo.clear();
    segmentMemo.emplace(std::move(memoKey), Segmented{*result, *report, *score, *total});
    return s;
}

// counts[i] is the count for a first part of i cells; index 0 stays unused. e is the longest first
// part tried, and c is a length always counted as the reference: the whole core for KiriAnalysis,
// the existing word boundary for TsuzukeAnalysis. A score of -10 means that there was nothing to
// count or nothing was found.
void CorpusDatabase::segmentStatistics(const std::string& s, std::string* result,
                                       std::string* report, int c, int e, bool skip, bool decide,
                                       float* score, std::int32_t* total) {
    result->clear();
    report->clear();
    int top = e > c ? e : c;
    if (top < 1) {
        *score = -10.0f;
        *total = 0;
        return;
    }
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(top) + 1, 0);
    std::vector<std::uint16_t> patterns(counts.size(), 0);
    // Summed in 64 bits because several 32-bit counts can exceed 32 bits; *total is capped at the
    // largest 32-bit signed value.
    std::uint64_t sum = 0;
    for (int i = 1; i <= e; ++i) {
        // c is left out here and counted once after the loop, otherwise it would enter the sum
        // twice.
        if (i == c || (skip && i == e && c < e))
            continue;
        counts[i] = countSegment(s, static_cast<std::size_t>(i), &patterns[i]);
        sum += counts[i];
    }
    if (c >= 1) {
        counts[c] = countSegment(s, static_cast<std::size_t>(c), &patterns[c]);
        sum += counts[c];
    }
    *total = static_cast<std::int32_t>(sum > 0x7FFFFFFF ? 0x7FFFFFFF : sum);
    if (sum == 0) {
        *score = -10.0f;
        return;
    }
    for (int i = 1; i <= top; ++i) {
        if (counts[i] == 0)
            continue;
        std::string line = s.substr(0, static_cast<std::size_t>(i)) + " ";
        for (std::size_t k = static_cast<std::size_t>(i); k < s.size(); ++k) {
            line += s[k];
            // Bit 0 of the pattern belongs to the first cell after the key and asks for a blank
            // behind that cell. With "ABCDEF", i = 2 and only bit 1 set, the line reads "AB CD
            // EF".
            std::size_t bit = k - static_cast<std::size_t>(i);
            if (bit < 16 && (patterns[i] >> bit) & 1)
                line += ' ';
        }
        char numbers[64];
        // Integer division cuts the percentage off: 2 of 3 shows as 66. The sum can't be zero here
        // because of the return above.
        std::snprintf(numbers, sizeof numbers, "\t%u", static_cast<unsigned>(counts[i] * 100ull / sum));
        line += numbers;
        line += kPercent;
        std::snprintf(numbers, sizeof numbers, "%u/%u\r\n", static_cast<unsigned>(counts[i]),
                      static_cast<unsigned>(sum));
        line += numbers;
        *report += line;
    }
    *score = 0.0f;
    if (!decide)
        return;
    // On equal counts the shortest first part wins, since only a larger count replaces best.
    int best = 1;
    for (int i = 1; i <= top; ++i)
        if (counts[i] > counts[best])
            best = i;
    double max = counts[best];
    double share = max / static_cast<double>(sum);
    // Until a result is taken the score is the share of c; afterwards it is the share of the
    // winner. An empty result therefore comes with the share of the reference length.
    std::uint32_t whole = c >= 1 ? counts[c] : 0;
    *score = static_cast<float>(whole / static_cast<double>(sum));
    bool take = false;
    if (max >= 3 && share > 0.9)
        take = true;
    else if (whole == 0)
        take = share > 0.7;
    else
        take = counts[best] / whole < 10;
    if (take) {
        *result = s.substr(0, static_cast<std::size_t>(best));
        *score = static_cast<float>(share);
    }
    removeTabs(result);
    return;
}

// Appends one score and one total per word to the vectors without clearing them. Words that are
// not looked up keep the score 1 and the total -1.
void CorpusDatabase::KiriAnalysis(const std::string& line, std::string* result,
                                  std::vector<float>* scores, std::vector<std::int32_t>* totals) {
    std::vector<std::string> words = splitAtBlanks(line);
    result->clear();
    for (std::size_t w = 0; w < words.size(); ++w) {
        std::string word = words[w];
        float score = 1.0f;
        std::int32_t total = -1;
        if (!hasInnerHyphenOrBracket(word)) {
            std::string core = NormalizeWord(word);
            if (core.size() >= 4 && core.size() <= kMaxCore && core.find_first_of(";#") == std::string::npos) {
                char second = core[core.size() - 2];
                // Limits how short the second part may get. The listed cells open a two-cell kana
                // in Japanese braille, so after one of them three cells must remain instead of
                // two. A core of 6 cells is tried after 1 to 4 cells, or 1 to 3 if its fifth cell
                // is listed. The minimum of 4 cells keeps e at 1 or more.
                int e = static_cast<int>(core.size()) - (std::strchr("\"@^.,", second) ? 3 : 2);
                std::string x, report;
                SegmentStatistics(core, &x, &report, static_cast<int>(core.size()), e, false, true,
                                  &score, &total);
                // A result as long as the core means that the undivided word won, so the word
                // stays as it is.
                if (!x.empty() && x.size() < core.size()) {
                    // Puts the marks back around the core, using the fragments of the
                    // NormalizeWord call above; another call in between would overwrite them.
                    // "7ABCDE4" with x = "AB" becomes "7AB CDE4".
                    std::string split = fragments[0];
                    for (std::size_t p = 0; p < core.size(); ++p) {
                        if (p == x.size())
                            split += ' ';
                        split += core[p];
                        split += fragments[p + 1];
                    }
                    word = split;
                }
            }
        }
        scores->push_back(score);
        totals->push_back(total);
        // Blanks from the input get a tab in front, while a blank added by a split has none, so
        // the two can be told apart.
        if (w > 0)
            *result += "\t ";
        *result += word;
    }
}

// Decides for each blank whether to drop it, appending one score and one total per blank, not per
// word. A tab is written at every former boundary, with a blank before it only where the words
// stay apart.
void CorpusDatabase::TsuzukeAnalysis(const std::string& line, std::string* result,
                                     std::vector<float>* scores, std::vector<std::int32_t>* totals) {
    std::vector<std::string> words = splitAtBlanks(line);
    *result = words[0];
    std::string carried;
    for (std::size_t k = 1; k < words.size(); ++k) {
        const std::string& before = words[k - 1];
        // After a join, carried holds the core of everything joined before this word, so the next
        // lookup sees the full run: once A and B are joined, C is tested against "AB". A kept
        // blank starts a new run.
        std::string p = carried + NormalizeWord(before);
        std::string q = NormalizeWord(words[k]);
        float score = 1.0f;
        std::int32_t total = -1;
        bool joined = false;
        carried.clear();
        // Taken from the raw word, because NormalizeWord has already removed these trailing marks
        // from p. A word ending in one of them is never joined to the next.
        char lastWritten = before.empty() ? '\0' : before.back();
        if (!p.empty() && !q.empty() && lastWritten != ';' && lastWritten != '4' && lastWritten != '"') {
            std::string c = p + q;
            if (c.size() <= kMaxCore) {
                std::string x, report;
                // The reference is the present boundary, and the longest first part is the joined
                // word itself. The blank goes only if the undivided form is the most frequent one
                // and is taken.
                SegmentStatistics(c, &x, &report, static_cast<int>(p.size()), static_cast<int>(c.size()),
                                  false, true, &score, &total);
                if (x == c) {
                    joined = true;
                    carried = p;
                }
            }
        }
        scores->push_back(score);
        totals->push_back(total);
        if (!joined)
            *result += ' ';
        *result += '\t';
        *result += words[k];
    }
}

// Covers the line with segments found in the corpus, preferring the fewest segments and then the
// largest product of their counts. Two segments counted 3 and 10 (30) beat two counted 5 and 4
// (20), but a single segment beats both. Lookups go straight to CountItem, without the memo or the
// う replacement, up to 210 for each end position.
std::string CorpusDatabase::SegmentLine(const std::string& line) {
    const std::size_t n = line.size();
    const std::size_t kLongest = 20;
    struct Reach {
        double segments = 10000;
        double product = 0;
        std::size_t from = 0;
        std::string piece;
    };
    std::vector<Reach> reach(n + 1);
    reach[0].segments = 0;
    reach[0].product = 1.0;
    // Ends must be visited in ascending order: reach[start] is final by the time a later end
    // builds on it.
    for (std::size_t end = 1; end <= n; ++end) {
        for (std::size_t start = end > kLongest ? end - kLongest : 0; start < end; ++start) {
            if (reach[start].segments >= 10000)
                continue;
            std::string segment = line.substr(start, end - start);
            std::uint32_t best = 0;
            std::uint16_t bestPattern = 0;
            std::size_t bestPrefix = 0;
            for (std::size_t p = 1; p <= segment.size(); ++p) {
                std::uint16_t pattern = 0;
                std::uint32_t count = CountItem(segment.substr(0, p).c_str(), segment.c_str(), true, &pattern);
                if (count > best) {
                    best = count;
                    bestPattern = pattern;
                    bestPrefix = p;
                }
            }
            if (best == 0)
                continue;
            double segments = reach[start].segments + 1;
            double product = reach[start].product * best;
            if (segments < reach[end].segments ||
                (segments == reach[end].segments && product > reach[end].product)) {
                std::string piece;
                // The key is a whole corpus word: a blank follows it too.
                for (std::size_t k = 0; k < segment.size(); ++k) {
                    piece += segment[k];
                    if (k + 1 == bestPrefix && k + 1 < segment.size())
                        piece += ' ';
                    // Same bit layout as in the report lines, but nothing is added behind the
                    // segment's last cell, since the blank between pieces comes when they are
                    // joined.
                    if (k + 1 < segment.size() && k >= bestPrefix) {
                        std::size_t bit = k - bestPrefix;
                        if (bit < 16 && (bestPattern >> bit) & 1)
                            piece += ' ';
                    }
                }
                reach[end].segments = segments;
                reach[end].product = product;
                reach[end].from = start;
                reach[end].piece = piece;
            }
        }
    }
    // If no chain of segments reaches the end, the line is returned unchanged rather than partly
    // divided.
    if (reach[n].segments >= 10000)
        return line;
    std::vector<std::string> pieces;
    // Follows the from links back to the start. Each link points to a smaller position, so the
    // loop ends, and inserting at the front restores reading order.
    for (std::size_t at = n; at > 0; at = reach[at].from)
        pieces.insert(pieces.begin(), reach[at].piece);
    std::string shown;
    for (const std::string& p : pieces)
        shown += (shown.empty() ? "" : " ") + p;
    return shown;
}
