#ifndef EDITOR_FORMATS_DOCXCONVERTER_H
#define EDITOR_FORMATS_DOCXCONVERTER_H

#include "editor/model/files/PathString.h"

// The outside component that turns a word-processor document (DOCX, DOCM)
// into a structured-text file: an in-process COM server on Windows, absent
// natively. The platform seam of the structured-text import.
class DocxConverter {
public:
    DocxConverter() = default;
    ~DocxConverter() { release(); }
    DocxConverter(const DocxConverter&) = delete;
    DocxConverter& operator=(const DocxConverter&) = delete;

    // True when the component could be created.
    bool create();
    void release();
    // The component reads `source` and writes the structured text to
    // `target`; false when either step fails.
    bool convert(const PathString& source, const PathString& target);

private:
    // Used by the Windows side only.
    [[maybe_unused]] void* component = nullptr;
    [[maybe_unused]] bool comStarted = false;
};

// Whether the component can be created at all.
bool isDocxConverterAvailable();

#endif
