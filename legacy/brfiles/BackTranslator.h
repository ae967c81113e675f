#ifndef LEGACY_BRFILES_BACKTRANSLATOR_H
#define LEGACY_BRFILES_BACKTRANSLATOR_H

// Braille ASCII read back into text: Japanese braille into half-width
// katakana with Latin passages and numbers, and English braille of grade 1
// (letter by letter) or grade 2 (contractions). One object per reader: the
// batch converter keeps its state for one pass of a job, the viewer for a
// whole file.

#include "legacy/brfiles/KanaTables.h"

#include <string>
#include <vector>

namespace legacy {

class BackTranslator {
public:
    explicit BackTranslator(TableVariant variant = TableVariant::Converter);

    // Clears the open Latin passage, Japanese bracket and parenthesis.
    void resetState();
    // The English mode reads whole lines as English; grade 1 or 2.
    void setEnglishMode(bool on, int grade);
    bool englishMode() const { return english; }
    int englishGrade() const { return grade; }

    // Replaces the line by its reading. A line longer than lineLimit()
    // bytes is left as it is and false comes back.
    bool brailleToKana(std::string* line);
    size_t lineLimit() const;

    std::string englishGrade1(const std::string& braille) const;
    std::string englishGrade2(const std::string& braille) const;

    TableVariant tables() const { return variant; }

private:
    void readJapanese(const std::string& s, std::string* out);
    size_t readNumber(const std::string& s, size_t i, std::string* out) const;
    size_t readKana(const std::string& s, size_t i, std::string* out) const;
    std::string latin(const std::string& passage, bool grade2) const;

    TableVariant variant;
    bool latinOpen;
    bool bracketOpen;
    bool parenOpen;
    bool english;
    int grade;
    // Per first byte, the kana records (in table order) and the English
    // rules (a range of the table) that may match there.
    std::vector<unsigned short> kanaByCell[256];
    unsigned short ruleFrom[256];
    unsigned short ruleTo[256];
};

} // namespace legacy

#endif
