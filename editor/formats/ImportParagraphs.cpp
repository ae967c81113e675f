/*
 * Builds the style an import starts from, and makes one paragraph through the editor before
 * handing its style to the document model.
 */
#include "editor/formats/ImportParagraphs.h"

#include "editor/engine/editing/Editor.h"
#include "editor/model/tree/DocumentModel.h"

ParaStyle importStyleOfType(const DocumentModel& model, int type) {
    ParaStyle style(type);
    style.setDefaults(type);
    if (type != ParaStyle::None)
        model.readDefStyle(type, &style);
    return style;
}

KBL::Element* addImportedParagraph(Editor* editor, KBL::Element* before, const KBL::TSubString<char>& text,
                                   const ParaStyle& style, const ParaStyle& typeStyle) {
    KBL::Element* para = before ? editor->insertParagraph(before, false, text, style.type)
                                : editor->appendParagraph(text, style.type);
    // A failed insertion or a None type skips the style step, so callers can get null back.
    if (para && style.type != ParaStyle::None)
        editor->documentModel()->setParaStyle(para, style, typeStyle);
    return para;
}
