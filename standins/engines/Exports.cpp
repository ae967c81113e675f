// The entry points of the stand-in translation and back-translation
// engines. Every call is made by one thread at a time (the callers hold a
// named mutex); the dictionaries are the only state between calls.

#include "CompiledUserDictionary.h"
#include "Dictionary.h"
#include "EngineFiles.h"
#include "KanaBraille.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace standin;

namespace {

const char kDictionaryFile[] = "dictionary.org";
// The user's dictionary as the user dictionary compiler writes it.
const char kUserDictionaryFile[] = "user.dic";

// Person's names (given and family) and proper nouns by their class codes.
bool isProperNounCode(char code) { return code == '!' || code == '#' || code == '$'; }

std::unique_ptr<Dictionary>& dictionary() {
    static std::unique_ptr<Dictionary> d;
    return d;
}

std::u16string wide(const unsigned short* s) {
    std::u16string out;
    for (; s && *s; ++s)
        out += static_cast<char16_t>(*s);
    return out;
}

// Reads the main dictionary (required) and the user's compiled one (optional).
bool loadDictionaries(const std::u16string& folder, const std::u16string& userFolder) {
    std::unique_ptr<Dictionary> d(new Dictionary);
    std::FILE* f = openInFolder(folder, kDictionaryFile);
    if (!f)
        return false;
    bool ok = d->read(f);
    std::fclose(f);
    if (!ok)
        return false;
    if (!userFolder.empty()) {
        if (std::FILE* u = openInFolder(userFolder, kUserDictionaryFile)) {
            for (const UserWord& w : readCompiledUserDictionary(u))
                d->addUserWord(w.written, w.reading, isProperNounCode(w.code));
            std::fclose(u);
        }
    }
    dictionary() = std::move(d);
    return true;
}

unsigned textLength(const char* s) { return s ? static_cast<unsigned>(std::strlen(s)) : 0; }
const unsigned char* bytes(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

// Writes at most limit - 1 bytes and the terminator; answers what was written.
unsigned copyOut(const std::string& s, char* out, int limit) {
    if (!out || limit <= 0)
        return 0;
    size_t n = s.size() < static_cast<size_t>(limit) - 1 ? s.size() : static_cast<size_t>(limit) - 1;
    std::memcpy(out, s.data(), n);
    out[n] = 0;
    return static_cast<unsigned>(n);
}

short clamp16(long v) { return static_cast<short>(v < 0 ? 0 : v > 32767 ? 32767 : v); }

// A position array sized by the caller from the input length: entry 0 the
// count, entry 1 + i the position of input byte i, never past `written`.
void fillPositions(short* array, const std::vector<int>& starts, unsigned written) {
    if (!array)
        return;
    array[0] = clamp16(static_cast<long>(starts.size()));
    for (size_t i = 0; i < starts.size(); ++i)
        array[1 + i] = clamp16(starts[i] < static_cast<int>(written) ? starts[i] : static_cast<int>(written));
}

Codes codesOf(int mainLanguage, int subLanguage, int mainVariant, int subVariant) {
    Codes c;
    c.mainLanguage = mainLanguage;
    c.subLanguage = subLanguage;
    c.mainVariant = mainVariant;
    c.subVariant = subVariant;
    return c;
}

int digitOf(const int* p) { return p && *p >= 0 && *p <= 9 ? *p : 0; }

// Text to braille with a position for every text byte.
unsigned textToBraille(const char* text, char* out, const Codes& codes, int limit, short* map) {
    unsigned n = textLength(text);
    TextReading r;
    readText(bytes(text), n, dictionary().get(), r);
    std::string cells;
    std::vector<int> cellStart;
    writeBraille(bytes(r.kana.data()), static_cast<unsigned>(r.kana.size()), codes, cells, &cellStart);
    unsigned written = copyOut(cells, out, limit);
    if (map) {
        std::vector<int> starts(n);
        for (unsigned i = 0; i < n; ++i)
            starts[i] = r.start[i] < static_cast<int>(cellStart.size()) ? cellStart[r.start[i]]
                                                                        : static_cast<int>(cells.size());
        fillPositions(map, starts, written);
    }
    return written;
}

unsigned kanaToBraille(const char* kana, char* out, const Codes& codes, int limit, short* map) {
    std::string cells;
    std::vector<int> starts;
    writeBraille(bytes(kana), textLength(kana), codes, cells, map ? &starts : nullptr);
    unsigned written = copyOut(cells, out, limit);
    fillPositions(map, starts, written);
    return written;
}

// What the callers passed, for tests that check the language and code
// values a caller chose: one line per call while the journal is on.
struct Journal {
    bool on = false;
    std::string lines;
};

Journal& journal() {
    static Journal j;
    return j;
}

void note(const char* call, int a, int b, int c, int d) {
    if (!journal().on)
        return;
    journal().lines += std::string(call) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                       std::to_string(c) + " " + std::to_string(d) + "\n";
}

struct Candidate {
    Candidate* next;
    std::int32_t count;
    char reading[1];
};

} // namespace

extern "C" {

ENGINE_API int InitU(const unsigned short* dictionaryFolder, const unsigned short* userFolder, int, int) {
    return loadDictionaries(wide(dictionaryFolder), wide(userFolder)) ? 1 : 0;
}

ENGINE_API int ZenToHan(const char* text, char* out, int limit, void*) {
    TextReading r;
    readText(bytes(text), textLength(text), dictionary().get(), r);
    return static_cast<int>(copyOut(r.kana, out, limit));
}

ENGINE_API int ZenToHanTabRHinCandidate(const char* text, char* out, int limit, short* kanaIndex, int, int,
                                        int, short* codes) {
    unsigned n = textLength(text);
    TextReading r;
    readText(bytes(text), n, dictionary().get(), r);
    unsigned written = copyOut(r.kana, out, limit);
    fillPositions(kanaIndex, r.start, written);
    if (codes)
        for (unsigned i = 0; i < n; ++i)
            codes[i] = r.code[i];
    return static_cast<int>(written);
}

ENGINE_API int HanToBr(const char* kana, char* out, int mainLanguage, int subLanguage, int mainVariant,
                       int subVariant, int limit, short* brailleIndex) {
    note("HanToBr", mainLanguage, subLanguage, mainVariant, subVariant);
    return static_cast<int>(kanaToBraille(kana, out, codesOf(mainLanguage, subLanguage, mainVariant, subVariant),
                                          limit, brailleIndex));
}

ENGINE_API int ZenToBr(const char* text, char* out, int mainLanguage, int subLanguage, int mainVariant,
                       int subVariant, int limit, int) {
    note("ZenToBr", mainLanguage, subLanguage, mainVariant, subVariant);
    return static_cast<int>(textToBraille(text, out, codesOf(mainLanguage, subLanguage, mainVariant, subVariant),
                                          limit, nullptr));
}

ENGINE_API int RawHanToBr(const char* kana, char* out, int mainLanguage, int subLanguage, int mainVariant,
                          int subVariant, int capacity, short* map) {
    note("RawHanToBr", mainLanguage, subLanguage, mainVariant, subVariant);
    return static_cast<int>(kanaToBraille(kana, out, codesOf(mainLanguage, subLanguage, mainVariant, subVariant),
                                          capacity, map));
}

ENGINE_API int RawZenToBr(const char* text, char* out, int mainLanguage, int subLanguage, int mainVariant,
                          int subVariant, int capacity, short* map) {
    note("RawZenToBr", mainLanguage, subLanguage, mainVariant, subVariant);
    return static_cast<int>(textToBraille(text, out, codesOf(mainLanguage, subLanguage, mainVariant, subVariant),
                                          capacity, map));
}

// Succeeds only when the whole reading fits; the state words are written
// back either way, each 0-9.
ENGINE_API int BrToKana(const char* braille, char* out, int mainLanguage, int subLanguage, int mainVariant,
                        int subVariant, int capacity, int* state0, int* state1, int* state2, int) {
    ReadState s;
    s.mode = digitOf(state0) <= 4 ? digitOf(state0) : 0;
    s.brackets = digitOf(state1) & 3;
    s.passage = digitOf(state2) & 1;
    std::string cells(braille ? braille : "");
    // Lower-case cells are the same cells; folded without a branch per byte
    // so that the loop runs over whole words at a time.
    for (char& c : cells)
        c = static_cast<char>(c - (c >= '`' && c <= '~' ? 0x20 : 0));
    std::string kana;
    readBraille(bytes(cells.data()), static_cast<unsigned>(cells.size()),
                codesOf(mainLanguage, subLanguage, mainVariant, subVariant), s, kana);
    if (state0)
        *state0 = s.mode;
    if (state1)
        *state1 = s.brackets;
    if (state2)
        *state2 = s.passage;
    unsigned written = copyOut(kana, out, capacity);
    return braille && out && written == kana.size() ? 1 : 0;
}

ENGINE_API int GetCandidate(const char* text, int, int, int, int, int position, void** head) {
    if (!head)
        return 0;
    *head = nullptr;
    unsigned n = textLength(text);
    if (position < 0 || static_cast<unsigned>(position) >= n || !dictionary())
        return 0;
    std::vector<const Word*> words;
    dictionary()->matches(bytes(text) + position, n - position, words);
    Candidate** tail = reinterpret_cast<Candidate**>(head);
    int count = 0;
    for (const Word* w : words)
        for (const std::string& reading : w->readings) {
            Candidate* c = static_cast<Candidate*>(std::malloc(offsetof(Candidate, reading) + reading.size() + 1));
            if (!c)
                return count;
            c->next = nullptr;
            c->count = static_cast<std::int32_t>(w->written.size());
            std::memcpy(c->reading, reading.c_str(), reading.size() + 1);
            *tail = c;
            tail = &c->next;
            ++count;
        }
    return count;
}

ENGINE_API int RemoveCandidate(void* head) {
    Candidate* c = static_cast<Candidate*>(head);
    while (c) {
        Candidate* next = c->next;
        std::free(c);
        c = next;
    }
    return 1;
}

// The start-up call of the batch converter: a packed 27-byte block, byte 0
// the selector in and the result out, byte 1 the command in and the status
// out, bytes 6-9 the output buffer of a fetch (a 32-bit pointer, so a fetch
// works in 32-bit processes only). Command 1 asks whether the dictionaries
// of a selector are ready, reading them from the library's folder when no
// caller has initialised them; command 2 fetches the engine's name.
ENGINE_API int kydll(unsigned char* block) {
    if (!block)
        return 0;
    unsigned char selector = block[0];
    unsigned char command = block[1];
    unsigned char result = 0;
    note("kydll", selector, command, 0, 0);
    if (command == 1 && (selector == 1 || selector == 33)) {
        if (!dictionary())
            loadDictionaries(libraryFolder(), std::u16string());
        result = dictionary() ? 1 : 0;
    } else if (command == 2 && selector == 1 && sizeof(void*) == 4) {
        std::uint32_t address;
        std::memcpy(&address, block + 6, 4);
        if (char* out = reinterpret_cast<char*>(static_cast<std::uintptr_t>(address))) {
            static const char name[] = "STANDIN-ENGINE 1.0";
            std::memcpy(out, name, sizeof name);
            result = 1;
        }
    }
    block[0] = result;
    block[1] = result ? 0 : 1;
    return result;
}

// The journal of calls: started empty, and taken (and emptied) as text.
// Answers the length of the whole journal; at most capacity - 1 bytes and
// a terminator are written.
ENGINE_API void StandinJournalStart() {
    journal().on = true;
    journal().lines.clear();
}

ENGINE_API int StandinJournalTake(char* out, int capacity) {
    int length = static_cast<int>(journal().lines.size());
    copyOut(journal().lines, out, capacity);
    journal().lines.clear();
    return length;
}

} // extern "C"
