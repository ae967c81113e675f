#pragma once

// What the engine benchmarks share: the stand-in installation the build lays
// out (VOREL_STANDIN_ROOT, set by the build for each benchmark program) and
// the stand-in dictionary's words to make books from.

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/model/files/PathString.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

// A folder under the build, Windows-shaped as the engine binding takes it.
inline PathString standinFolder(const char* sub) {
    std::string s = std::string(VOREL_STANDIN_ROOT) + "/" + sub;
    PathString p;
    for (char c : s)
        p.append(static_cast<unsigned short>(c == '/' ? '\\' : static_cast<unsigned char>(c)));
    return p;
}

// The stand-in dictionary's headwords (Shift_JIS), in file order; none when
// the dictionary is missing.
inline std::vector<std::string> standinWords() {
    std::vector<std::string> words;
    std::string dict = std::string(VOREL_STANDIN_ROOT) + "/standin/Vorel/dictionary.org";
    if (std::FILE* f = std::fopen(dict.c_str(), "rb")) {
        char line[512];
        while (std::fgets(line, sizeof line, f)) {
            std::string s(line);
            words.push_back(s.substr(0, s.find(' ')));
        }
        std::fclose(f);
    }
    return words;
}

// Sets the translator up on the stand-in engines; when they are missing the
// benchmark is marked failed and false comes back.
inline bool initStandinTranslator(BrailleTranslator& translator, benchmark::State& state) {
    PathString none;
    if (translator.init(standinFolder("standin"), standinFolder("standin/Vorel"), none, false, none, false))
        return true;
    state.SkipWithError("stand-in engines not found");
    return false;
}
