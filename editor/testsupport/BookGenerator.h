#ifndef EDITOR_TESTSUPPORT_BOOKGENERATOR_H
#define EDITOR_TESTSUPPORT_BOOKGENERATOR_H

#include <cstddef>
#include <string>

namespace TestSupport {

// Makes a realistic translated book as the bytes of a version 3.0 native
// document file in code page 932, the same bytes for the same seed and size
// on every platform: a title, a table of contents, chapters and sections
// with headings, body paragraphs whose text, kana and braille layers agree
// with each other, reading-candidate records on most paragraphs (they make
// up most of the file, as in documents the translator produced), some ruby,
// global, even and page-range running heads and all style definitions and
// properties.
class BookGenerator {
public:
    // About 150,000 characters of text and 4 to 6 MB of file.
    static constexpr unsigned kBookParagraphs = 4000;
    // The stress size of the benchmarks.
    static constexpr unsigned kStressParagraphs = 10000;

    // What one generated book holds, for tests and benchmark labels.
    struct Stats {
        unsigned bodyParagraphs = 0; // index and title included
        unsigned headings = 0;       // "h1" and "h2" paragraphs
        unsigned indexEntries = 0;
        unsigned rubies = 0;
        unsigned withCandidates = 0; // body paragraphs carrying the seven attributes
        std::size_t textChars = 0;   // characters of the text layer of the body
        std::size_t textBytes = 0;   // its bytes in code page 932
    };

    explicit BookGenerator(unsigned seed, unsigned paragraphs = kBookParagraphs);

    // The whole file.
    std::string generate();
    // Of the last generate.
    const Stats& stats() const { return counts; }

private:
    unsigned seed;
    unsigned paragraphs;
    Stats counts;
};

} // namespace TestSupport

#endif
