/*
 * Gathers text lines into paragraphs held in one open buffer and queued once they end. A paragraph
 * is queued by the line after it or by finish(), so finish() must follow the last add() or the
 * final paragraph is lost. Paragraph ends are found by indentation, or by short lines when a
 * typical length is given.
 */
#include "legacy/brfiles/ParagraphJoiner.h"

#include "legacy/brfiles/JobSettings.h"

namespace legacy {

namespace {

// Blanks, tabs and full-width blanks at the start, in bytes.
size_t leadingBlankBytes(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t')
            ++i;
        else if (i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x81 && s[i + 1] == 0x40)
            i += 2;
        else
            break;
    }
    return i;
}

bool isLatin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string withoutLineFeed(const std::string& s) {
    return !s.empty() && s.back() == '\n' ? s.substr(0, s.size() - 1) : s;
}

} // namespace

ParagraphJoiner::ParagraphJoiner(int inputType, bool textCommands, int typicalLength)
    : inputType(inputType), textCommands(textCommands), typicalLength(typicalLength), isOpen(false),
      complete(false) {}

bool ParagraphJoiner::isCommandLine(const std::string& line) const {
    // A doubled "$" at the start marks ordinary text, while a lone "$" counts as a command.
    return textCommands && !line.empty() && line[0] == '$' && (line.size() < 2 || line[1] != '$');
}

bool ParagraphJoiner::endsBefore(const std::string& line) const {
    if (line.empty() || line == "\n" || isCommandLine(line))
        return true;
    // One full-width blank is two bytes and so is enough. With a typical length, indentation ends
    // nothing.
    return typicalLength == 0 && leadingBlankBytes(line) >= 2;
}

void ParagraphJoiner::open(const std::string& line) {
    isOpen = true;
    complete = false;
    text = line;
    // A command line and a line of one byte stand alone.
    if (isCommandLine(line) || withoutLineFeed(line).size() <= 1) {
        complete = true;
        return;
    }
    // The paragraph's own indentation replaces what its first line had.
    size_t lead = leadingBlankBytes(text);
    text.replace(0, lead, inputType == KanjiText ? "\x81\x40" : "  ");
    // With a typical length of 40, a line of 38 bytes ends the paragraph and one of 39 does not.
    if (typicalLength > 0 && static_cast<int>(withoutLineFeed(line).size()) < typicalLength - 1)
        complete = true;
}

void ParagraphJoiner::join(const std::string& line) {
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::string rest = line.substr(leadingBlankBytes(line));
    // "exam-" and "ple" give "example"; "of" and "the" get a blank between them.
    if (!rest.empty() && isLatin(rest[0]) && !text.empty()) {
        if (text.back() == '-')
            text.pop_back();
        else if (isLatin(text.back()))
            text += ' ';
    }
    text += rest;
    if (typicalLength > 0 && static_cast<int>(withoutLineFeed(line).size()) < typicalLength - 1)
        complete = true;
    // Tested after appending, so a paragraph may exceed the limit by its last line and is not
    // split.
    if (text.size() > kMaxParagraph)
        complete = true;
}

void ParagraphJoiner::add(const std::string& line) {
    if (isOpen && (complete || endsBefore(line))) {
        ready.push_back(text);
        isOpen = false;
    }
    if (isOpen)
        join(line);
    else
        open(line);
}

void ParagraphJoiner::finish() {
    if (isOpen)
        ready.push_back(text);
    isOpen = false;
}

bool ParagraphJoiner::take(std::string* paragraph) {
    if (ready.empty())
        return false;
    *paragraph = ready.front();
    ready.pop_front();
    return true;
}

} // namespace legacy
