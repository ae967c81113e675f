/*
 * Both overloads end in a throw; the path one widens its format first, so that text and path meet
 * in one UTF-16 string.
 */
#include "editor/formats/ImportError.h"

#include "editor/model/common/CodePage932.h"
#include "editor/model/common/ErrorMsg.h"

void raiseImportError(unsigned code, const char* text) { throw new ErrorMsg(code, text); }

void raiseImportError(unsigned code, const char* format, const PathString& path) {
    // Starts without text; formatW supplies it.
    ErrorMsg* error = new ErrorMsg(code, static_cast<const char*>(nullptr));
    KBL::TString<unsigned short> wideFormat;
    sjisToUtf16(format, &wideFormat);
    PathString shown;
    shown.assign(path);
    error->formatW(wideFormat.cStr(), shown.cStr());
    throw error;
}
