#ifndef EDITOR_TESTSUPPORT_MODELFIXTURE_H
#define EDITOR_TESTSUPPORT_MODELFIXTURE_H

#include <memory>
#include <string>

class DocumentModel;
class ModelParts;

namespace KBL {
class Document;
}

// Parses XML text (code page 932 bytes) into a new tree; null when it is
// not well-formed.
KBL::Document* parseXmlText(const std::string& xml);

// A model holding the parsed text as its tree, its paragraphs numbered and
// given their extensions the way a loaded document has them, with nothing
// else of loading (no upgrade, no properties or styles added, no clean-up).
// Null when the text is not well-formed.
std::unique_ptr<DocumentModel> makeModel(const std::string& xml, const ModelParts* parts = nullptr);

// Gives each layer of the paragraphs of the body, the head and the foot a
// text node where it has none, as the paragraphs the editor makes have:
// XML text like <b></b> parses to none, and an editor finds its caret's
// text node in every layer.
void giveLayersTexts(DocumentModel& model);

// Lays the model's three layers out as an opened document is: page geometry
// from the info elements, the document's defaults, every layer formatted.
void layOut(DocumentModel& model);

// makeModel with the engine's layer formatters, laid out; null when the
// text is not well-formed.
std::unique_ptr<DocumentModel> makeLaidOutModel(const std::string& xml);

#endif
