#ifndef STANDINS_CORPUS_CORPUSGENERATOR_H
#define STANDINS_CORPUS_CORPUSGENERATOR_H

// Builds the two files of a braille corpus (index.dat and TEST.DATA) from
// lines of NABCC braille text, in the layout the corpus database reads.

#include "editor/model/files/PathString.h"

#include <string>
#include <vector>

namespace CorpusGenerator {

struct Files {
    std::string index;  // index.dat
    std::string table;  // TEST.DATA
};

// Every blank-delimited word of at most 19 cells is a key; each occurrence
// gives one record of the eight non-blank cells that follow the word's
// blank (blank-padded at the end of the line) and a pattern whose bit k says
// that a blank, or the end of the line, followed cell k.
Files build(const std::vector<std::string>& lines);

// Writes index.dat, TEST.DATA and an empty Sample.db into an existing
// folder; false when a file cannot be written.
bool write(const PathString& folder, const std::vector<std::string>& lines);

// The folder joined with a file name by the platform's separator.
PathString join(const PathString& folder, const char* name);

} // namespace CorpusGenerator

#endif
