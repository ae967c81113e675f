#ifndef EDITOR_ENGINE_TESTS_ENGINETESTSUPPORT_H
#define EDITOR_ENGINE_TESTS_ENGINETESTSUPPORT_H

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/PathString.h"

#include <gtest/gtest.h>

#include <string>

// Installation folders of the stand-in engines under the build folder, as
// the Windows calls take them: UTF-16 with backslashes.
inline PathString standinFolder(const char* sub) {
    std::string s = std::string(VOREL_STANDIN_ROOT) + "/" + sub;
    PathString p;
    for (char c : s)
        p.append(static_cast<unsigned short>(c == '/' ? '\\' : static_cast<unsigned char>(c)));
    return p;
}

// A suite whose tests share one translator on the stand-in engines, made
// once for the suite.
class StandinTranslatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        translator = new BrailleTranslator;
        PathString none;
        ASSERT_TRUE(translator->init(standinFolder("standin"), standinFolder("standin/Vorel"), none, false, none,
                                     false));
    }
    static void TearDownTestSuite() {
        delete translator;
        translator = nullptr;
    }
    static inline BrailleTranslator* translator = nullptr;
};

// The whole content of a file; empty when it cannot be read.
inline std::string fileBytes(const PathString& path) {
    FileSystem::File file;
    std::string text;
    if (!file.openForReading(path))
        return text;
    char buf[4096];
    unsigned got = 0;
    while (file.read(buf, sizeof buf, &got) && got > 0)
        text.append(buf, got);
    return text;
}

inline std::string bytesOf(const void* p, unsigned n) { return std::string(static_cast<const char*>(p), n); }

#endif
