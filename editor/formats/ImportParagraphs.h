#ifndef EDITOR_FORMATS_IMPORTPARAGRAPHS_H
#define EDITOR_FORMATS_IMPORTPARAGRAPHS_H

#include "editor/model/tree/ParaStyle.h"

#include "kbl/base/TString.h"

class DocumentModel;
class Editor;

namespace KBL {
class Element;
}

// What the importers share: how a paragraph style starts and how an
// imported paragraph is made.

// The style of a type as an import begins it: the built-in defaults,
// overlaid by the document's own definition of the type when it has one.
ParaStyle importStyleOfType(const DocumentModel& model, int type);

// A new paragraph made through the text-layer editor, holding `text`:
// before `before` when given, else at the end of the body. Its style, when
// not None, is kept as far as it differs from `typeStyle`.
KBL::Element* addImportedParagraph(Editor* editor, KBL::Element* before, const KBL::TSubString<char>& text,
                                   const ParaStyle& style, const ParaStyle& typeStyle);

#endif
