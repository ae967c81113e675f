#ifndef LEGACY_BRFILES_PARAGRAPHJOINER_H
#define LEGACY_BRFILES_PARAGRAPHJOINER_H

// Lines of a text file joined into paragraphs, for texts whose lines were
// broken by their writer: the batch converter's line joining and the
// joining that follows a layout analysis.

#include <deque>
#include <string>

namespace legacy {

class ParagraphJoiner {
public:
    // typicalLength: the line length the layout analysis found, 0 none.
    ParagraphJoiner(int inputType, bool textCommands, int typicalLength);

    // The next line read, with its line feed. A line that ends a
    // paragraph without belonging to it begins the next one.
    void add(const std::string& line);
    // At the end of the input: the paragraph still open is complete.
    void finish();
    // The completed paragraphs in order; false when none is waiting.
    bool take(std::string* paragraph);

    // A paragraph ends once it is longer than this, whatever its lines.
    static const size_t kMaxParagraph = 10000;

private:
    void open(const std::string& line);
    void join(const std::string& line);
    bool endsBefore(const std::string& line) const;
    bool isCommandLine(const std::string& line) const;

    int inputType;
    bool textCommands;
    int typicalLength;
    bool isOpen;
    bool complete; // the open paragraph takes no more lines
    std::string text;
    std::deque<std::string> ready;
};

} // namespace legacy

#endif
