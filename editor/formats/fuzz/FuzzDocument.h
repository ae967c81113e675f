#ifndef EDITOR_FORMATS_FUZZ_FUZZDOCUMENT_H
#define EDITOR_FORMATS_FUZZ_FUZZDOCUMENT_H

#include "editor/testsupport/EditingSession.h"

#include <memory>

// A fresh document of one empty paragraph for each input, so that what one
// input made never meets the next.
inline std::unique_ptr<EditingSession> fuzzDocument() {
    return std::unique_ptr<EditingSession>(new EditingSession(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/></info>"
        "<header/><footer/><body><para><k>x</k><h/><b/></para></body></doc>",
        nullptr));
}

#endif
