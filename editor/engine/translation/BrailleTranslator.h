#ifndef EDITOR_ENGINE_TRANSLATION_BRAILLETRANSLATOR_H
#define EDITOR_ENGINE_TRANSLATION_BRAILLETRANSLATOR_H

#include "editor/engine/translation/NamedMutex.h"
#include "editor/engine/translation/TranslationEngine.h"
#include "editor/model/files/PathString.h"
#include "kbl/base/Buffer.h"
#include "kbl/base/TString.h"

#include <cstdint>
#include <vector>

class CandidateIndexInfo;

// A reading candidate as the engine lays it out: one heap block per node.
struct ReadingCandidate {
    ReadingCandidate* next;
    std::int32_t count; // text bytes covered from the word's position
    char reading[1];    // 0-terminated half-width kana; "/" "\" between characters, "~" a blank
};

// The translation service of the process: every translation between text,
// kana and braille goes through here, one call at a time under the named
// mutex "BrailleTranslatorMutex". Texts are Shift_JIS, braille NABCC.
class BrailleTranslator {
public:
    BrailleTranslator();
    ~BrailleTranslator();
    BrailleTranslator(const BrailleTranslator&) = delete;
    BrailleTranslator& operator=(const BrailleTranslator&) = delete;

    bool init(const PathString& installation, const PathString& dictionary, const PathString& userDictionary,
              bool selfTest, const PathString& corpusFolder, bool largeCorpus);
    void setUseCorpusCorrection(bool on) { corpusCorrection = corpusLoaded && on; }
    void setDictionaryPath(const PathString& folder);
    void reloadEngine();

    // Outputs that are given are replaced.
    void translate(const KBL::TSubString<char>& text, int rule, KBL::TString<char>* kana,
                   KBL::TString<char>* braille);
    void translateWithCandidates(const KBL::TSubString<char>& text, int rule, KBL::TString<char>* kana,
                                 KBL::TString<char>* braille, CandidateIndexInfo& info);
    void applyReading(const KBL::TSubString<char>& text, unsigned position, const char* reading,
                      unsigned wordLength, int rule, KBL::TString<char>* kana, KBL::TString<char>* braille,
                      CandidateIndexInfo& info);
    void kanaToBraille(const KBL::TSubString<char>& kana, int rule, KBL::TString<char>* kanaOut,
                       KBL::TString<char>* braille);
    void brailleToKana(const KBL::TSubString<char>& braille, int rule, unsigned short* state, unsigned char flag,
                       KBL::TString<char>* first, KBL::TString<char>* second);
    // Appends the candidates of the word at the byte position to *head.
    void getCandidates(const KBL::TSubString<char>& text, unsigned position, ReadingCandidate** head);

    // The engine binding, for tests that put a fake engine in its place.
    TranslationEngine& engine() { return engine_; }
    // Opens the named mutex without loading the engines.
    bool openMutex();

    int lastCallKind;

private:
    struct Lock;
    bool correctsWordDivision(int rule) const;
    void translateLocked(const KBL::TSubString<char>& text, int rule, KBL::TString<char>* kana,
                         KBL::TString<char>* braille);

    KBL::Buffer work1, work2, work3;
    unsigned work1Length, work2Length, work3Length;
    // The engines' half-width kana of the calls made for every paragraph,
    // kept from call to call so that a document's translation does not
    // allocate and grow a buffer per paragraph.
    KBL::Buffer workHalf;
    std::vector<short> workKanaIndex, workCodes, workBrailleIndex;
    TranslationEngine engine_;
    NamedMutex mutex;
    PathString installationFolder, dictionaryFolder, userDictionaryFolder;
    bool corpusLoaded;
    bool corpusCorrection;
};

// The main and sub code kinds of a translation rule 1-8 (others as rule 2).
void translationRuleKinds(int rule, int& mainKind, int& subKind);

void freeCandidateList(ReadingCandidate* head);
// kana: the reading without markers, as full-width hiragana; marked: as is.
void candidateReadingForms(const ReadingCandidate& c, KBL::TString<char>* kana, KBL::TString<char>* marked);
void candidatePlainReading(const ReadingCandidate& c, KBL::TString<char>* out);

#endif
