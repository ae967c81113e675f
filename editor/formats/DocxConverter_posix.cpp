#include "editor/formats/DocxConverter.h"

// There is no such component natively: DOCX files go by their category.
bool DocxConverter::create() { return false; }

void DocxConverter::release() {}

bool DocxConverter::convert(const PathString&, const PathString&) { return false; }

bool isDocxConverterAvailable() { return false; }
