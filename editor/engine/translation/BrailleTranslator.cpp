/*
 * Turns ink text into kana and braille, and braille back into kana, through the translation
 * engine, with a named mutex held during each translation. The candidate path first makes a
 * half-width reading, derives both kana and braille from it, and records in a CandidateIndexInfo
 * which byte of one belongs to which place in the next. applyReading() later splices a chosen
 * reading into that record and makes kana and braille again. The work buffers and index vectors
 * are members reused from call to call, so their contents hold only until the next translation.
 * init() has to succeed before the engine is used.
 */
#include "editor/engine/translation/BrailleTranslator.h"

#include "editor/engine/translation/CorpusDatabase.h"
#include "editor/engine/translation/WordDivision.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/common/ShiftJisUtil.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kMutexName[] = "BrailleTranslatorMutex";
// Index entries are 16-bit: longer texts or readings are translated without
// candidate information.
const unsigned kMaxIndexed = 32767;

bool isLead(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A null target means the caller does not want that result.
void put(KBL::TString<char>* out, const void* p, unsigned n) {
    if (out)
        out->assign(static_cast<const char*>(p), n);
}

// A 0-terminated copy of a view, for the engines.
std::string terminated(const KBL::TSubString<char>& s) { return std::string(s.data(), s.length()); }

// Engine positions are trusted only inside [0, limit].
void clampEntries(short* p, unsigned n, unsigned limit) {
    // With a limit of 10, -3 becomes 0 and 12 becomes 10. A limit above 32767 changes no positive
    // entry, because a short cannot exceed it, so the cast back does not overflow.
    for (unsigned i = 0; i < n; ++i) {
        if (p[i] < 0)
            p[i] = 0;
        if (static_cast<unsigned>(p[i]) > limit)
            p[i] = static_cast<short>(limit);
    }
}

// Removes the piece marks '/' and '\\' and the blank mark '~' altogether, whereas applyReading()
// turns a '~' inside a reading into a blank.
std::string stripMarkers(const char* reading) {
    std::string s;
    for (const char* p = reading; *p; ++p)
        if (*p != '/' && *p != '\\' && *p != '~')
            s += *p;
    return s;
}

// Header and text share one malloc() block, sized up to the reading plus its terminator, so a node
// has to go back through std::free(), as freeCandidateList() does. Null means there was no memory.
ReadingCandidate* copyNode(std::int32_t count, const std::string& reading) {
    void* block = std::malloc(offsetof(ReadingCandidate, reading) + reading.size() + 1);
    if (!block)
        return nullptr;
    ReadingCandidate* c = static_cast<ReadingCandidate*>(block);
    c->next = nullptr;
    c->count = count;
    std::memcpy(c->reading, reading.c_str(), reading.size() + 1);
    return c;
}

// The kana layer's text in the form the engine reads: kana and everything
// with a half-width form made half-width, as the engine's own reading of a
// text leaves them. The wave dash stays whole: its half-width form is the
// tilde, which has cells of its own, and the engine knows the wave dash.
unsigned kanaForEngine(const char* s, KBL::Buffer* out) {
    const unsigned char kWave[] = {0x81, 0x60};
    std::string whole;
    KBL::Buffer part(64);
    const char* from = s;
    for (const char* p = s; *p;) {
        const unsigned char b = static_cast<unsigned char>(*p);
        // Tested only where a character starts, because the loop steps over double-byte characters
        // whole; a 0x81 0x60 made up of two neighbouring characters is not mistaken for the dash.
        const bool wave = b == kWave[0] && static_cast<unsigned char>(p[1]) == kWave[1];
        if (!wave) {
            // The test of p[1] keeps a lead byte at the very end from carrying p past the
            // terminator.
            p += isLead(b) && p[1] ? 2 : 1;
            continue;
        }
        // The text since the last wave dash is converted by itself and the dash copied behind it
        // as it is. What follows the last dash is converted after the loop.
        std::string run(from, p);
        unsigned n = fullToHalfWidthKana(run.c_str(), &part);
        whole.append(reinterpret_cast<const char*>(part.block), n);
        whole.append(p, 2);
        p += 2;
        from = p;
    }
    unsigned n = fullToHalfWidthKana(from, &part);
    whole.append(reinterpret_cast<const char*>(part.block), n);
    // The extra byte is for the terminator, which the returned length leaves out.
    out->reserve(static_cast<unsigned>(whole.size()) + 1);
    std::memcpy(out->block, whole.data(), whole.size());
    out->block[whole.size()] = 0;
    return static_cast<unsigned>(whole.size());
}

} // namespace

// Held for one translation call; released on every path.
struct BrailleTranslator::Lock {
    explicit Lock(NamedMutex& m) : m(m), wait(m.wait()) {}
    ~Lock() {
        if (owned())
            m.release();
    }
    // Any result other than Failed counts as holding the mutex, and only then does the destructor
    // release it.
    bool owned() const { return wait != NamedMutex::Failed; }
    NamedMutex& m;
    NamedMutex::Wait wait;
};

void translationRuleKinds(int rule, int& mainKind, int& subKind) {
    // Row rule - 1 holds the main and the secondary kind. Rules 5 to 8 are rules 1 to 4 with the
    // two exchanged: rule 3 gives 0 and 1, rule 7 gives 1 and 0. A number outside 1 to 8 is
    // treated as rule 2.
    static const int kKinds[8][2] = {{0, 2}, {0, 3}, {0, 1}, {0, 4}, {2, 0}, {3, 0}, {1, 0}, {4, 0}};
    if (rule < 1 || rule > 8)
        rule = 2;
    mainKind = kKinds[rule - 1][0];
    subKind = kKinds[rule - 1][1];
}

BrailleTranslator::BrailleTranslator()
    : lastCallKind(0), work1(8192), work2(8192), work3(8192), work1Length(0), work2Length(0), work3Length(0),
      workHalf(8192),
      corpusLoaded(false), corpusCorrection(false) {}

BrailleTranslator::~BrailleTranslator() {
    engine_.unload();
    unloadCorpus();
}

bool BrailleTranslator::init(const PathString& installation, const PathString& dictionary,
                             const PathString& userDictionary, bool selfTest, const PathString& corpusFolder,
                             bool largeCorpus) {
    // Corpus data that does not load is no reason to fail; the answer depends on the mutex and the
    // engine alone.
    corpusLoaded = loadCorpusData(installation, corpusFolder, largeCorpus);
    if (corpusLoaded && selfTest)
        corpusSelfTest();
    installationFolder.assign(installation);
    dictionaryFolder.assign(dictionary);
    userDictionaryFolder.assign(userDictionary);
    if (!openMutex())
        return false;
    // The folders have to be set before load(), so they are stored in the members first.
    engine_.setPaths(&installationFolder, &dictionaryFolder, &userDictionaryFolder);
    return engine_.load();
}

bool BrailleTranslator::openMutex() { return mutex.create(kMutexName); }

void BrailleTranslator::setDictionaryPath(const PathString& folder) {
    dictionaryFolder.assign(folder);
    // Has to come before the reload, which would otherwise run with the former folder.
    engine_.setPaths(&installationFolder, &dictionaryFolder, &userDictionaryFolder);
    engine_.reload();
}

void BrailleTranslator::reloadEngine() { engine_.reload(); }

// The caller must hold the lock and have dealt with empty text. The kana are made in work2 even
// when no kana target is given; braille is made only on request.
void BrailleTranslator::translateLocked(const KBL::TSubString<char>& text, int rule, KBL::TString<char>* kana,
                                        KBL::TString<char>* braille) {
    int mainKind, subKind;
    translationRuleKinds(rule, mainKind, subKind);
    std::string t = terminated(text);
    KBL::Buffer half(text.length() + 1);
    unsigned h = engine_.zenToHan(t.c_str(), text.length(), half);
    work2Length = halfKanaToHiragana(reinterpret_cast<const char*>(half.block), &work2);
    put(kana, work2.block, work2Length);
    if (braille) {
        work3Length = engine_.zenToBr(t.c_str(), h, work3, mainKind, subKind, 0);
        // Either branch fills the target: corpusCorrect() is handed `braille` to write to,
        // otherwise the engine's cells go out unchanged.
        if (correctsWordDivision(rule))
            corpusCorrect(KBL::TString<char>(reinterpret_cast<const char*>(work3.block), work3Length), braille);
        else
            put(braille, work3.block, work3Length);
    }
}

void BrailleTranslator::translate(const KBL::TSubString<char>& text, int rule, KBL::TString<char>* kana,
                                  KBL::TString<char>* braille) {
    Lock lock(mutex);
    if (!lock.owned())
        return; // a real failure: the targets stay as they were
    // Marks a call that started from ink text; kanaToBraille() sets 1 and brailleToKana() sets 2.
    lastCallKind = 0;
    // Empty text does not reach the engine; the targets are emptied, unlike after a failed lock.
    if (text.length() == 0) {
        work2Length = work3Length = 0;
        put(kana, "", 0);
        put(braille, "", 0);
        return;
    }
    translateLocked(text, rule, kana, braille);
}

void BrailleTranslator::translateWithCandidates(const KBL::TSubString<char>& text, int rule,
                                                KBL::TString<char>* kana, KBL::TString<char>* braille,
                                                CandidateIndexInfo& info) {
    Lock lock(mutex);
    if (!lock.owned())
        return;
    lastCallKind = 0;
    unsigned n = text.length();
    if (n == 0) {
        work2Length = work3Length = 0;
        put(kana, "", 0);
        put(braille, "", 0);
        info.clear();
        return;
    }
    // The text is still translated in full; only the record is left empty.
    if (n > kMaxIndexed) {
        info.clear();
        translateLocked(text, rule, kana, braille);
        return;
    }
    int mainKind, subKind;
    translationRuleKinds(rule, mainKind, subKind);
    std::string t = terminated(text);

    // Sized from the lengths, so the engine's one entry per byte fits.
    std::vector<short>& kanaIndex = workKanaIndex;
    std::vector<short>& codes = workCodes;
    // One entry stands in front, so the place of text byte i in the reading is entry i + 1. That
    // is why the array is passed on below with + 1, while `codes` starts at byte 0.
    kanaIndex.assign(1 + n, 0);
    codes.assign(n, 0);
    KBL::Buffer& half = workHalf;
    half.reserve(n + 1);
    unsigned h = engine_.zenToHanWithCandidates(t.c_str(), n, half, kanaIndex.data(), codes.data());
    // A reading can be longer than its text, so the limit has to be tested again here. Kana and
    // braille are still made, without an index.
    if (h > kMaxIndexed) {
        info.clear();
        work2Length = halfKanaToHiragana(reinterpret_cast<const char*>(half.block), &work2);
        put(kana, work2.block, work2Length);
        work3Length = engine_.hanToBr(reinterpret_cast<const char*>(half.block), h, work3, mainKind, subKind,
                                      nullptr);
        put(braille, work3.block, work3Length);
        return;
    }
    // Done before the record is filled, so that each recorded position lies within the reading.
    clampEntries(kanaIndex.data() + 1, n, h);

    info.clear();
    info.setHk(reinterpret_cast<const char*>(half.block), h);
    info.setCeFromEngine(reinterpret_cast<const unsigned short*>(codes.data()), n);
    info.setHkidx(reinterpret_cast<const unsigned short*>(kanaIndex.data()) + 1, n);

    work2Length = halfKanaToHiragana(reinterpret_cast<const char*>(half.block), &work2);
    put(kana, work2.block, work2Length);
    info.buildZkce(reinterpret_cast<const unsigned short*>(codes.data()), work2Length);

    std::vector<short>& brailleIndex = workBrailleIndex;
    // One entry in front, one for each of the h bytes and one for the end. With h = 3 there are
    // five: 1 to 3 belong to the bytes and 4 is the end.
    brailleIndex.assign(1 + h + 1, 0);
    work3Length = engine_.hanToBr(reinterpret_cast<const char*>(half.block), h, work3, mainKind, subKind,
                                  brailleIndex.data());
    put(braille, work3.block, work3Length);
    clampEntries(brailleIndex.data() + 1, h, work3Length);
    // The closing entry holds the braille length, which gives the cells of the last character an
    // end as well. It is capped to fit 16 bits.
    brailleIndex[1 + h] = static_cast<short>(work3Length > kMaxIndexed ? kMaxIndexed : work3Length);
    const unsigned short* hkToBraille = reinterpret_cast<const unsigned short*>(brailleIndex.data()) + 1;
    // Corrected braille no longer matches the engine's index, so the uncorrected cells, the index
    // and the record go to the corrector and the steps below are skipped.
    if (correctsWordDivision(rule)) {
        corpusCorrectCandidates(KBL::TString<char>(reinterpret_cast<const char*>(work3.block), work3Length),
                                hkToBraille, h, reinterpret_cast<const unsigned short*>(codes.data()), info,
                                kana, braille);
        return;
    }
    info.buildBrce(hkToBraille, h + 1, work3Length, reinterpret_cast<const unsigned short*>(codes.data()));
    info.appendBridx(hkToBraille, h + 1, work3Length);
    info.appendZkidx(work2Length);
}

// Word division is corrected for the rules whose main language is Japanese.
bool BrailleTranslator::correctsWordDivision(int rule) const {
    return corpusCorrection && rule >= 1 && rule <= 4;
}

void BrailleTranslator::applyReading(const KBL::TSubString<char>& text, unsigned p, const char* reading,
                                     unsigned w, int rule, KBL::TString<char>* kana, KBL::TString<char>* braille,
                                     CandidateIndexInfo& info) {
    Lock lock(mutex);
    if (!lock.owned() || text.length() == 0)
        return;
    const KBL::TString<char>& S = info.hkText();
    // For each text byte, the offset in the half-width reading S where its character's reading
    // starts.
    const int32_t* X = info.hkidxData();
    unsigned n = info.count();
    if (!X || p >= n || p + w > n)
        return; // the record does not describe this word
    std::string q = reading ? reading : "";
    unsigned sLen = S.length();
    // The word takes up S from s up to tPos, the start of whatever follows it, or the end of S
    // when it is the last word. Offsets that are out of range or out of order end the call.
    unsigned s = static_cast<unsigned>(X[p]);
    unsigned e = p + w;
    bool hasT = e < n;
    unsigned tPos = hasT ? static_cast<unsigned>(X[e]) : sLen;
    if (s > sLen || tPos > sLen || tPos < s)
        return;
    const char* sd = S.data();
    // The start of the reading counts as a blank, so a leading '~' is dropped there too.
    bool blankBefore = s == 0 || sd[s - 1] == ' ';
    bool blankAfter = hasT && tPos < sLen && sd[tPos] == ' ';

    std::string a;
    bool firstDropped = false, lastDropped = false, blankAdded = false;
    for (size_t i = 0; i < q.size(); ++i) {
        char c = q[i];
        if (c == '/' || c == '\\')
            continue;
        // A '~' stands for a blank. At either edge of the reading it is dropped if the
        // neighbouring text already has one, so that blanks do not double; anywhere else it
        // becomes a blank.
        if (c == '~') {
            if (i == 0 && blankBefore) {
                firstDropped = true;
                continue;
            }
            if (i + 1 == q.size() && blankAfter) {
                lastDropped = true;
                continue;
            }
            a += ' ';
            continue;
        }
        a += c;
    }
    // The old stretch ended in a blank that is replaced along with it. Unless the new reading
    // brings its own, the blank is put back, or the word would run into the next one.
    if (!a.empty() && a.back() != ' ' && hasT && tPos >= 1 && sd[tPos - 1] == ' ') {
        a += ' ';
        blankAdded = true;
    }
    std::string newHk(sd, s);
    newHk += a;
    if (hasT)
        newHk.append(sd + tPos, sLen - tPos);
    // The last way out. Up to here neither the record nor the targets have been touched, so a
    // refused reading leaves them as they were.
    if (newHk.size() > kMaxIndexed)
        return;
    int mainKind, subKind;
    translationRuleKinds(rule, mainKind, subKind);

    // New index array: the chosen reading's pieces give each character's start.
    std::string pcopy = q;
    // pcopy keeps the piece marks but otherwise gets the same changes as `a`, so that its
    // remaining bytes count the same as what was spliced in.
    if (firstDropped) {
        size_t k = pcopy.find('~');
        if (k != std::string::npos)
            pcopy.erase(k, 1);
    }
    if (lastDropped) {
        size_t k = pcopy.rfind('~');
        if (k != std::string::npos)
            pcopy.erase(k, 1);
    }
    if (blankAdded)
        pcopy += ' ';
    std::vector<unsigned short> N(n);
    for (unsigned j = 0; j < p; ++j)
        N[j] = static_cast<unsigned short>(X[j]);
    unsigned c = s;
    size_t cursor = 0;
    const char* td = text.data();
    // Both bytes of a double-byte character get the start of its piece. Two characters at s = 0
    // with pieces of 3 and 2 bytes get 0, 0, 3, 3, and c ends at 5. This relies on one piece for
    // each character, which getCandidates() provides.
    for (unsigned j = p; j < e && j < text.length();) {
        unsigned len = isLead(static_cast<unsigned char>(td[j])) && j + 1 < e ? 2 : 1;
        for (unsigned k = 0; k < len; ++k)
            N[j + k] = static_cast<unsigned short>(c);
        j += len;
        unsigned count = 0;
        while (cursor < pcopy.size() && pcopy[cursor] != '/' && pcopy[cursor] != '\\') {
            ++count;
            ++cursor;
        }
        if (cursor < pcopy.size())
            ++cursor;
        c += count;
    }
    // What follows the word moves by the change in length: with c = 5 and tPos = 4, an entry of 4
    // becomes 5.
    for (unsigned j = e; j < n; ++j)
        N[j] = static_cast<unsigned short>(X[j] + (static_cast<int>(c) - static_cast<int>(tPos)));

    std::vector<unsigned char> ce(info.ceData(), info.ceData() + info.ceCount());
    if (p < ce.size())
        ce[p] = 4;
    // X points into the record, so it is overwritten only now that newHk and N have been made from
    // it.
    info.setHk(newHk.data(), static_cast<unsigned>(newHk.size()));
    info.setHkidx(N.data(), n);
    info.setCe(ce.data(), static_cast<unsigned>(ce.size()));

    work2Length = halfKanaToHiragana(newHk.c_str(), &work2);
    put(kana, work2.block, work2Length);
    unsigned h = static_cast<unsigned>(newHk.size());
    std::vector<short>& brailleIndex = workBrailleIndex;
    brailleIndex.assign(1 + h + 1, 0);
    // The whole reading is translated again, not just the word, so the braille positions behind
    // the word need no shifting.
    work3Length = engine_.hanToBr(newHk.c_str(), h, work3, mainKind, subKind, brailleIndex.data());
    put(braille, work3.block, work3Length);
    clampEntries(brailleIndex.data() + 1, h, work3Length);
    brailleIndex[1 + h] = static_cast<short>(work3Length > kMaxIndexed ? kMaxIndexed : work3Length);
    const unsigned short* hkToBraille = reinterpret_cast<const unsigned short*>(brailleIndex.data()) + 1;
    info.buildZkce(nullptr, work2Length);
    info.buildBrce(hkToBraille, h + 1, work3Length, nullptr);
    info.appendZkidx(work2Length);
    info.appendBridx(hkToBraille, h + 1, work3Length);
}

void BrailleTranslator::kanaToBraille(const KBL::TSubString<char>& kana, int rule, KBL::TString<char>* kanaOut,
                                      KBL::TString<char>* braille) {
    Lock lock(mutex);
    if (!lock.owned())
        return;
    lastCallKind = 1;
    unsigned n = kana.length();
    work1.reserve(n + 1);
    if (n)
        std::memcpy(work1.block, kana.data(), n);
    // kanaForEngine() reads up to a terminator, which a view does not have.
    work1.block[n] = 0;
    work1Length = n;
    if (n == 0) {
        work3Length = 0;
        put(kanaOut, "", 0);
        put(braille, "", 0);
        return;
    }
    // The caller gets the kana as they came in; the half-width form is for the engine only.
    put(kanaOut, work1.block, n);
    if (braille) {
        int mainKind, subKind;
        translationRuleKinds(rule, mainKind, subKind);
        KBL::Buffer half(n + 1);
        unsigned h = kanaForEngine(reinterpret_cast<const char*>(work1.block), &half);
        work3Length = engine_.hanToBr(reinterpret_cast<const char*>(half.block), h, work3, mainKind, subKind,
                                      nullptr);
        put(braille, work3.block, work3Length);
    }
}

void BrailleTranslator::brailleToKana(const KBL::TSubString<char>& braille, int rule, unsigned short* state,
                                      unsigned char flag, KBL::TString<char>* first, KBL::TString<char>* second) {
    Lock lock(mutex);
    if (!lock.owned())
        return;
    lastCallKind = 2;
    unsigned n = braille.length();
    // Returns before the engine runs, so an empty braille leaves *state as the caller passed it.
    if (n == 0) {
        work2Length = 0;
        put(second, "", 0);
        put(first, "", 0);
        return;
    }
    int mainKind, subKind;
    translationRuleKinds(rule, mainKind, subKind);
    // The binding hands the engine each piece with its own terminator, so
    // the view goes as it is.
    KBL::Buffer& half = workHalf;
    half.reserve(n + n / 2 + 1);
    unsigned k = engine_.brToKana(braille.data(), n, half, mainKind, subKind, state, flag);
    // The buffer is reused, so without this terminator an empty result could show text from an
    // earlier call.
    if (k == 0)
        half.block[0] = 0;
    // A caller after the closing state alone (every translated paragraph
    // asks for it) gets no kana made.
    if (!first && !second) {
        work2Length = 0;
        return;
    }
    work2Length = halfKanaToHiragana(reinterpret_cast<const char*>(half.block), &work2);
    // Both targets receive the same kana.
    put(second, work2.block, work2Length);
    put(first, work2.block, work2Length);
}

void BrailleTranslator::getCandidates(const KBL::TSubString<char>& text, unsigned p, ReadingCandidate** head) {
    if (!head || text.length() <= p)
        return;
    std::string t = terminated(text);
    void* list = nullptr;
    engine_.getCandidate(t.c_str(), 0, 0, 0, 0, static_cast<int>(p), &list);
    // Finds the end of the caller's list, so new candidates are added behind the ones already
    // there.
    ReadingCandidate** tail = head;
    while (*tail)
        tail = &(*tail)->next;
    for (ReadingCandidate* c = static_cast<ReadingCandidate*>(list); c; c = c->next) {
        // Counts the piece marks; a reading with sep marks has sep + 1 pieces, which must be
        // matched to the characters of the word.
        unsigned sep = 0;
        for (const char* r = c->reading; *r; ++r)
            sep += *r == '/' || *r == '\\';
        unsigned chars = 0;
        // A negative count gives an empty range and so no characters, and the candidate falls out
        // at the comparison below.
        unsigned end = c->count < 0 ? p : p + static_cast<unsigned>(c->count);
        if (end > text.length())
            end = text.length();
        for (unsigned i = p; i < end; ++chars)
            i += isLead(static_cast<unsigned char>(t[i])) && i + 1 < end ? 2 : 1;
        // More pieces than characters cannot be assigned one to one, so the candidate is passed
        // over.
        if (sep + 1 > chars)
            continue;
        std::string reading = c->reading;
        if (sep + 1 < chars) {
            // Missing pieces are added as empty ones in front: three characters and an unmarked
            // reading get two '\\', so all three start at the same offset and the last one carries
            // the reading. They go behind a leading '~', because applyReading() takes it for an
            // edge blank only at the first byte.
            size_t at = !reading.empty() && reading[0] == '~' ? 1 : 0;
            reading.insert(at, std::string(chars - sep - 1, '\\'));
        }
        // When memory runs out this candidate is left out and the next one is still tried.
        if (ReadingCandidate* copy = copyNode(c->count, reading)) {
            *tail = copy;
            tail = &copy->next;
        }
    }
    // The engine's list goes back to the engine once copied; the copies belong to the caller, who
    // frees them with freeCandidateList().
    engine_.removeCandidate(list);
}

void freeCandidateList(ReadingCandidate* head) {
    while (head) {
        // Read before the node is freed, since the link lies inside the same block.
        ReadingCandidate* next = head->next;
        std::free(head);
        head = next;
    }
}

void candidatePlainReading(const ReadingCandidate& c, KBL::TString<char>* out) {
    std::string s = stripMarkers(c.reading);
    out->assign(s.data(), static_cast<unsigned>(s.size()));
}

void candidateReadingForms(const ReadingCandidate& c, KBL::TString<char>* kana, KBL::TString<char>* marked) {
    if (marked)
        marked->assign(c.reading);
    if (kana) {
        std::string s = stripMarkers(c.reading);
        // A half-width kana byte becomes a double-byte character, so there is room for twice the
        // length and a little more: 12 bytes for a reading of 4.
        KBL::Buffer b(static_cast<unsigned>(s.size()) * 2 + 4);
        unsigned n = halfKanaToHiragana(s.c_str(), &b);
        kana->assign(reinterpret_cast<const char*>(b.block), n);
    }
}
