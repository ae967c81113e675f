#ifndef EDITOR_ENGINE_TRANSLATION_TRANSLATIONENGINE_H
#define EDITOR_ENGINE_TRANSLATION_TRANSLATIONENGINE_H

#include "editor/model/files/PathString.h"
#include "kbl/base/Buffer.h"

#include <functional>
#include <vector>

// The editor's only contact with the two outside engine libraries: vorkan
// (text to kana, text or kana to braille, reading candidates) and rtdll
// (braille back to kana). Texts are 0-terminated Shift_JIS, braille is NABCC.
// Callers serialise the calls; this class does not.
class TranslationEngine {
public:
    // The entry points as both libraries export them: C functions with the
    // default calling convention, 32-bit integers, 16-bit index arrays.
    struct EntryPoints {
        int (*InitU)(const unsigned short* dictionary, const unsigned short* user, int, int);
        int (*ZenToBr)(const char* text, char* out, int mainLanguage, int subLanguage, int mainVariant,
                       int subVariant, int limit, int option);
        int (*ZenToHan)(const char* text, char* out, int limit, void*);
        int (*HanToBr)(const char* kana, char* out, int mainLanguage, int subLanguage, int mainVariant,
                       int subVariant, int limit, short* brailleIndex);
        int (*ZenToHanTabRHinCandidate)(const char* text, char* out, int limit, short* kanaIndex, int, int, int,
                                        short* candidateCodes);
        int (*GetCandidate)(const char* text, int, int, int, int, int position, void** head);
        int (*RemoveCandidate)(void* head);
        int (*BrToKana)(const char* braille, char* out, int mainLanguage, int subLanguage, int mainVariant,
                        int subVariant, int capacity, int* state0, int* state1, int* state2, int flag);
    };

    // Longest output asked of an engine, however often a call seems cut off.
    static constexpr unsigned kMaxOutput = 64u << 20;
    // Longest braille handed to the back-translation in one call; longer
    // braille goes in pieces that end at a blank.
    static constexpr unsigned kBackTranslationPiece = 6000;

    TranslationEngine();
    ~TranslationEngine();
    TranslationEngine(const TranslationEngine&) = delete;
    TranslationEngine& operator=(const TranslationEngine&) = delete;

    // The strings must outlive this object.
    void setPaths(const PathString* installation, const PathString* dictionary, const PathString* userDictionary);
    // Binds both libraries from the installation's "Vorel" folder and
    // initialises vorkan; shows a message and answers false on failure.
    bool load();
    bool unload();
    bool reload();
    // Binds entry points that are already in the process (a test engine).
    void bind(const EntryPoints& entries);
    bool bound() const { return entry.ZenToHan && entry.BrToKana; }

    // Each call grows `out` as it needs, writes the 0-terminated result at
    // its start and answers the result's length. Nothing is called when the
    // entry point is not bound.
    unsigned zenToHan(const char* text, unsigned length, KBL::Buffer& out);
    // kanaIndex holds 1 + length entries, candidateCodes length entries.
    unsigned zenToHanWithCandidates(const char* text, unsigned length, KBL::Buffer& out, short* kanaIndex,
                                    short* candidateCodes);
    // brailleIndex, when given, holds 1 + length entries.
    unsigned hanToBr(const char* kana, unsigned length, KBL::Buffer& out, int mainKind, int subKind,
                     short* brailleIndex);
    unsigned zenToBr(const char* text, unsigned length, KBL::Buffer& out, int mainKind, int subKind, int option);
    // state: three words carried from one call to the next. Answers 0 when
    // the engine reports a failure.
    unsigned brToKana(const char* braille, unsigned length, KBL::Buffer& out, int mainKind, int subKind,
                      unsigned short* state, unsigned char flag);
    int getCandidate(const char* text, int a, int b, int c, int d, int position, void** head);
    void removeCandidate(void* head);

    // Where the loading messages go; a message box unless replaced.
    std::function<void(const char*)> report;
    // The system error code of the last failed library load, 0 otherwise.
    unsigned lastError;
    // Longest output asked of an engine (kMaxOutput unless a test lowers it).
    unsigned maxOutput;

private:
    enum Sizing { TextCall, BrailleCall };
    template <class Call> unsigned callSized(unsigned length, KBL::Buffer& out, Sizing sizing, Call call);

    void* engineModule;
    void* backModule;
    const PathString* installationFolder;
    const PathString* dictionaryFolder;
    const PathString* userDictionaryFolder;
    EntryPoints entry;
    // The back-translation's piece, output and joined result buffers.
    std::vector<char> backPiece, backKana, backResult;
};

// The smallest power of two that is at least x, and at least 2.
unsigned engineBufferSize(unsigned x);

// The language and variant codes of a code kind 0-4; other kinds leave
// them as they are.
void translationModeCodes(int kind, int& language, int& variant);

// The message texts of a failed load (Shift_JIS).
extern const char kEngineNotFoundMessage[];
extern const char kEngineInitFailedMessage[];
extern const char kBackEngineNotFoundMessage[];

#endif
