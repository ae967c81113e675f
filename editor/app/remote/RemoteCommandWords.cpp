/*
 * Translates between command words and codes through a single table, so the two directions cannot
 * disagree. Both searches run from the top and stop at the first match.
 */
#include "editor/app/remote/RemoteCommandWords.h"

#include <string>

namespace {

struct WordRow {
    int code;
    const char16_t* word;
};

// Searched in this order; "printSumiBaraille" is spelt as the peers send it.
const WordRow kWords[] = {
    {kRemoteStop, u"stop"},
    {kRemotePrint, u"print"},
    {kRemotePrintSumiText, u"printSumiText"},
    {kRemotePrintSumiKana, u"printSumiKana"},
    {kRemotePrintSumiBraille, u"printSumiBaraille"},
    {kRemoteOpen, u"open"},
    {kRemoteConvert, u"convert"},
    {kRemoteAppend, u"append"},
    {kRemoteClose, u"close"},
    {kRemoteSaveClose, u"saveclose"},
    {kRemotePrintNoQuit, u"printx"},
};

} // namespace

int remoteCommandCode(const char16_t* word, std::size_t length) {
    std::u16string text(word, length);
    // Whole words are compared: "printx" passes over the "print" row and gives kRemotePrintNoQuit.
    for (const WordRow& row : kWords)
        if (text == row.word) return row.code;
    return kRemoteUnknown;
}

const char16_t* remoteCommandWord(int code) {
    for (const WordRow& row : kWords)
        if (row.code == code) return row.word;
    return nullptr;
}
