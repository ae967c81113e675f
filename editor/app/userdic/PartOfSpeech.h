#ifndef EDITOR_APP_USERDIC_PARTOFSPEECH_H
#define EDITOR_APP_USERDIC_PARTOFSPEECH_H

// The parts of speech of the user dictionary: each has a code character in
// "user.org" and a name in the dialogs.
namespace userdic {

const int kPartsOfSpeech = 20;
const int kNoun = 2;           // 名詞, also what an unknown code reads as
const int kAnyPartOfSpeech = 20; // the search's extra choice, 指定せず

struct PartOfSpeech {
    char code;
    const char* name; // Shift-JIS
};

// Index 0-19; the search's choice 20 has a name and no code.
const PartOfSpeech& partOfSpeech(int index);
// The index of a code character; "%" and unknown codes give kNoun.
int partOfSpeechOfCode(char code);

} // namespace userdic

#endif
