/*
 * Loads the translation library and the back-translation library, and wraps their functions in
 * calls that manage the output buffers. load collects the functions in a local table and copies it
 * to entry only when both libraries are ready; while a function is missing from entry, its wrapper
 * returns 0. The forward calls share callSized, which repeats a call with a larger limit when the
 * result seems cut off, while brToKana splits its input instead. brToKana works in buffers kept in
 * the object, so calls on one engine must not overlap.
 */
#include "editor/engine/translation/TranslationEngine.h"

#include "editor/engine/translation/DynamicLibrary.h"
#include "editor/engine/translation/ErrorMessage.h"

#include <cstring>
#include <vector>

// 点訳エンジン(vorkan.dll)が見つかりません。
const char kEngineNotFoundMessage[] =
    "\x93\x5f\x96\xf3\x83\x47\x83\x93\x83\x57\x83\x93" "(vorkan.dll)"
    "\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// 点訳エンジン(vorkan.dll)の初期化に失敗しました。
const char kEngineInitFailedMessage[] =
    "\x93\x5f\x96\xf3\x83\x47\x83\x93\x83\x57\x83\x93" "(vorkan.dll)"
    "\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";
// 点訳エンジン(rtdll.dll)が見つかりません
const char kBackEngineNotFoundMessage[] =
    "\x93\x5f\x96\xf3\x83\x47\x83\x93\x83\x57\x83\x93" "(rtdll.dll)"
    "\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1";

namespace {

// Spelled out in 16-bit units because a wide literal is not 16 bits wide on every platform. The
// leading backslash joins the name to the folder.
const unsigned short kVorkanName[] = {'\\', 'V', 'o', 'r', 'e', 'l', '\\', 'v', 'o', 'r', 'k', 'a', 'n',
                                      '.', 'd', 'l', 'l', 0};
const unsigned short kRtdllName[] = {'\\', 'V', 'o', 'r', 'e', 'l', '\\', 'r', 't', 'd', 'l', 'l',
                                     '.', 'd', 'l', 'l', 0};

PathString libraryPath(const PathString* folder, const unsigned short* name) {
    PathString path;
    if (folder)
        path.assign(*folder);
    path.append(name);
    return path;
}

// A function the library does not export leaves target null, which load tests before using it.
template <class F> void bindEntry(void* module, const char* name, F& target) {
    target = reinterpret_cast<F>(DynamicLibrary::symbol(module, name));
}

// The buffer size for an output limit L: room for a quarter more and a
// margin, plus L again for the braille calls.
unsigned bufferFor(unsigned limit, bool braille) {
    // A limit of 1024 asks for 1024 + 256 + 1024 = 2304 and gets 4096 bytes, or 5120 for a braille
    // call.
    unsigned size = engineBufferSize(limit + limit / 4 + 1024);
    return braille ? size + limit : size;
}

// The result's length: up to the first 0 within the block. The last byte
// is a 0 of our own, so an engine that forgets its terminator is caught.
unsigned resultLength(const KBL::Buffer& out) {
    const void* end = std::memchr(out.block, 0, out.blockSize);
    return end ? static_cast<unsigned>(static_cast<const unsigned char*>(end) - out.block) : out.blockSize - 1;
}

// The engine takes both languages first and then both variants. Kinds 1 and 4 give 0x41, 1, 0x11,
// 0x11. The starting values stay in force for a kind outside the table.
void modeCodes(int mainKind, int subKind, int codes[4]) {
    int mainLanguage = 0x41, mainVariant = 0, subLanguage = 1, subVariant = 1;
    translationModeCodes(mainKind, mainLanguage, mainVariant);
    translationModeCodes(subKind, subLanguage, subVariant);
    codes[0] = mainLanguage;
    codes[1] = subLanguage;
    codes[2] = mainVariant;
    codes[3] = subVariant;
}

} // namespace

// The smallest power of two that is at least x, and never below 2: 2304 gives 4096. Doubling stops
// at 0x80000000, since one more shift would give 0 and the loop would not end.
unsigned engineBufferSize(unsigned x) {
    unsigned p = 2;
    while (p < x && p < 0x80000000u)
        p <<= 1;
    return p;
}

// A kind outside 0 to 4 leaves both arguments untouched, so callers set their defaults beforehand.
void translationModeCodes(int kind, int& language, int& variant) {
    static const int kCodes[5][2] = {{0x41, 0}, {0x41, 0x11}, {1, 0}, {1, 1}, {1, 0x11}};
    if (kind < 0 || kind > 4)
        return;
    language = kCodes[kind][0];
    variant = kCodes[kind][1];
}

TranslationEngine::TranslationEngine()
    : report(showErrorMessage), lastError(0), maxOutput(kMaxOutput), engineModule(nullptr), backModule(nullptr),
      installationFolder(nullptr), dictionaryFolder(nullptr), userDictionaryFolder(nullptr), entry() {}

TranslationEngine::~TranslationEngine() { unload(); }

// Only the pointers are kept, so the three paths must outlive every later load or reload.
void TranslationEngine::setPaths(const PathString* installation, const PathString* dictionary,
                                 const PathString* userDictionary) {
    installationFolder = installation;
    dictionaryFolder = dictionary;
    userDictionaryFolder = userDictionary;
}

// The module handles are reset without being unloaded, so an engine already loaded must go through
// reload. If a step after the first library fails, that library stays loaded until unload, but
// entry stays empty and the wrappers do nothing.
bool TranslationEngine::load() {
    backModule = nullptr;
    engineModule = nullptr;
    lastError = 0;
    entry = EntryPoints();

    PathString vorkan = libraryPath(installationFolder, kVorkanName);
    engineModule = DynamicLibrary::load(vorkan.cStr(), &lastError);
    EntryPoints e = EntryPoints();
    if (engineModule) {
        bindEntry(engineModule, "InitU", e.InitU);
        bindEntry(engineModule, "ZenToBr", e.ZenToBr);
        bindEntry(engineModule, "ZenToHan", e.ZenToHan);
        bindEntry(engineModule, "HanToBr", e.HanToBr);
        bindEntry(engineModule, "ZenToHanTabRHinCandidate", e.ZenToHanTabRHinCandidate);
        bindEntry(engineModule, "GetCandidate", e.GetCandidate);
        bindEntry(engineModule, "RemoveCandidate", e.RemoveCandidate);
    }
    // All seven functions are required; a library that lacks one is treated like a missing
    // library.
    if (lastError || !e.InitU || !e.ZenToBr || !e.ZenToHan || !e.HanToBr || !e.ZenToHanTabRHinCandidate ||
        !e.GetCandidate || !e.RemoveCandidate) {
        DynamicLibrary::unload(engineModule);
        engineModule = nullptr;
        report(kEngineNotFoundMessage);
        return false;
    }
    PathString dictionary, user;
    if (dictionaryFolder)
        dictionary.assign(*dictionaryFolder);
    if (userDictionaryFolder)
        user.assign(*userDictionaryFolder);
    if (!e.InitU(dictionary.cStr(), user.cStr(), 0, 0)) {
        report(kEngineInitFailedMessage);
        return false;
    }

    // The back-translation library comes from the same folder by its full
    // path: a search by name would also look in the current folder, where
    // any document folder could plant a library of that name.
    PathString rtdll = libraryPath(installationFolder, kRtdllName);
    backModule = DynamicLibrary::load(rtdll.cStr(), &lastError);
    if (backModule)
        bindEntry(backModule, "BrToKana", e.BrToKana);
    if (!backModule || !e.BrToKana) {
        report(kBackEngineNotFoundMessage);
        return false;
    }
    // Published last, so that no wrapper can reach an engine that is only partly set up.
    entry = e;
    return true;
}

bool TranslationEngine::unload() {
    // Cleared before the libraries go, so that no pointer into unloaded code remains.
    entry = EntryPoints();
    DynamicLibrary::unload(engineModule);
    DynamicLibrary::unload(backModule);
    engineModule = nullptr;
    backModule = nullptr;
    return true;
}

bool TranslationEngine::reload() {
    unload();
    return load();
}

// Replaces the whole table without touching the loaded modules; the next load or unload clears it
// again.
void TranslationEngine::bind(const EntryPoints& entries) { entry = entries; }

template <class Call>
unsigned TranslationEngine::callSized(unsigned length, KBL::Buffer& out, Sizing sizing, Call call) {
    // The floor of 1024 also keeps limit - 10 below from wrapping around.
    unsigned cap = maxOutput < 1024 ? 1024 : maxOutput;
    // Computed in 64 bits, as twice a large length would overflow 32. A length of 100 starts with
    // a limit of 1224.
    unsigned long long wanted = 2ull * length + 1024;
    unsigned limit = wanted > cap ? cap : static_cast<unsigned>(wanted);
    for (;;) {
        out.reserve(bufferFor(limit, sizing == BrailleCall));
        out.block[0] = 0;
        out.block[out.blockSize - 1] = 0;
        call(static_cast<int>(limit - 1));
        unsigned n = resultLength(out);
        if (n > limit - 1)
            n = limit - 1; // an engine that wrote past its limit is cut back
        out.block[n] = 0;
        // Cut off, but never beyond the cap: what fits is the result.
        if (n < limit - 10 || limit >= cap)
            return n;
        // Reached when the result came within 10 bytes of the limit: with limit 1224, from n =
        // 1214 on. Testing against half the cap prevents overflow and overshoot: a cap of 5000
        // gives 1224, 2448, 4896, 5000.
        limit = limit > cap / 2 ? cap : limit * 2;
    }
}

// Without a loaded engine this returns 0 and leaves out as it was; the next three wrappers do the
// same.
unsigned TranslationEngine::zenToHan(const char* text, unsigned length, KBL::Buffer& out) {
    if (!entry.ZenToHan)
        return 0;
    // The lambda reads out.block at each attempt, because reserve may have changed the block since
    // the last one.
    return callSized(length, out, TextCall, [&](int limit) {
        entry.ZenToHan(text, reinterpret_cast<char*>(out.block), limit, nullptr);
    });
}

unsigned TranslationEngine::zenToHanWithCandidates(const char* text, unsigned length, KBL::Buffer& out,
                                                   short* kanaIndex, short* candidateCodes) {
    if (!entry.ZenToHanTabRHinCandidate)
        return 0;
    // Both index arrays are handed over again at each attempt, so they belong to the last one.
    return callSized(length, out, TextCall, [&](int limit) {
        entry.ZenToHanTabRHinCandidate(text, reinterpret_cast<char*>(out.block), limit, kanaIndex, 0, 0, 2,
                                       candidateCodes);
    });
}

unsigned TranslationEngine::hanToBr(const char* kana, unsigned length, KBL::Buffer& out, int mainKind, int subKind,
                                    short* brailleIndex) {
    if (!entry.HanToBr)
        return 0;
    int c[4];
    modeCodes(mainKind, subKind, c);
    return callSized(length, out, BrailleCall, [&](int limit) {
        entry.HanToBr(kana, reinterpret_cast<char*>(out.block), c[0], c[1], c[2], c[3], limit, brailleIndex);
    });
}

unsigned TranslationEngine::zenToBr(const char* text, unsigned length, KBL::Buffer& out, int mainKind, int subKind,
                                    int option) {
    if (!entry.ZenToBr)
        return 0;
    int c[4];
    modeCodes(mainKind, subKind, c);
    return callSized(length, out, BrailleCall, [&](int limit) {
        entry.ZenToBr(text, reinterpret_cast<char*>(out.block), c[0], c[1], c[2], c[3], limit, option);
    });
}

unsigned TranslationEngine::brToKana(const char* braille, unsigned length, KBL::Buffer& out, int mainKind,
                                     int subKind, unsigned short* state, unsigned char flag) {
    // Done before any exit, so out holds an empty string after every failure.
    out.reserve(1);
    out.block[0] = 0;
    if (!entry.BrToKana)
        return 0;
    int c[4];
    modeCodes(mainKind, subKind, c);
    unsigned short none[3] = {0, 0, 0};
    unsigned short* words = state ? state : none;
    // The engine updates the state through int pointers, while callers keep 16-bit words, hence
    // the copy here and the masking at the end.
    int s[3] = {words[0], words[1], words[2]};

    // Long braille goes in pieces that end after a blank, so that no word is
    // split; the state words carry the reading from one piece to the next.
    // Kept from call to call: every translated paragraph comes here for its
    // closing state.
    std::vector<char>& piece = backPiece;
    std::vector<char>& result = backResult;
    result.clear();
    bool ok = true;
    unsigned at = 0;
    // Runs once even for length 0, so the engine still sees an empty text and can update the
    // state.
    do {
        unsigned n = length - at;
        if (n > kBackTranslationPiece) {
            n = kBackTranslationPiece;
            // Looks backwards for the last blank and keeps it in this piece. Without a blank the
            // piece keeps its full size.
            for (unsigned k = kBackTranslationPiece; k > 0; --k)
                if (braille[at + k - 1] == ' ') {
                    n = k;
                    break;
                }
        }
        piece.assign(braille + at, braille + at + n);
        piece.push_back(0);
        // The engine is told 5 bytes for each braille character, and 64 more are allocated: 100
        // characters give 500 and 564. The last byte is set to 0 after the call, so strlen cannot
        // run past the buffer.
        unsigned capacity = 5 * n;
        std::vector<char>& kana = backKana;
        kana.assign(capacity + 64, 0);
        int r = entry.BrToKana(piece.data(), kana.data(), c[0], c[1], c[2], c[3], static_cast<int>(capacity), &s[0],
                               &s[1], &s[2], flag ? 1 : 0);
        kana.back() = 0;
        if (!r) {
            ok = false;
            break;
        }
        result.insert(result.end(), kana.data(), kana.data() + std::strlen(kana.data()));
        at += n;
    } while (at < length);

    // The state is written back even after a failed piece, although the text gathered so far is
    // then dropped.
    for (int k = 0; k < 3; ++k)
        words[k] = static_cast<unsigned short>(s[k] & 0xFFFF);
    if (!ok)
        return 0;
    out.reserve(static_cast<unsigned>(result.size()) + 1);
    if (!result.empty())
        std::memcpy(out.block, result.data(), result.size());
    out.block[result.size()] = 0;
    return static_cast<unsigned>(result.size());
}

// Without an engine the head is set to null, so the caller is not left with an uninitialised
// pointer.
int TranslationEngine::getCandidate(const char* text, int a, int b, int c, int d, int position, void** head) {
    if (!entry.GetCandidate) {
        if (head)
            *head = nullptr;
        return 0;
    }
    return entry.GetCandidate(text, a, b, c, d, position, head);
}

// Has to be called before unload: afterwards the function pointer is null and nothing is done with
// the head.
void TranslationEngine::removeCandidate(void* head) {
    if (entry.RemoveCandidate)
        entry.RemoveCandidate(head);
}
