// make_corpus FOLDER: reads NABCC braille text lines from standard input and
// writes the corpus files into FOLDER (which must exist).

#include "standins/corpus/CorpusGenerator.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_corpus FOLDER < braille-lines\n";
        return 2;
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    PathString folder;
    for (const char* p = argv[1]; *p; ++p)
        folder.append(static_cast<unsigned short>(static_cast<unsigned char>(*p)));
    if (!CorpusGenerator::write(folder, lines)) {
        std::cerr << "make_corpus: cannot write the corpus files into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
