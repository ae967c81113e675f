/*
 * Builds document models for tests from XML held in a string. The text is parsed into a tree, a
 * model takes that tree over, and its paragraphs are numbered and given their extensions; layout
 * is a further stage that needs a model built with layer formatters. makeLaidOutModel runs all the
 * stages in turn, while giveLayersTexts is a separate step that a caller applies to a finished
 * model.
 */
#include "editor/testsupport/ModelFixture.h"

#include "editor/engine/layout/LayerFormatters.h"
#include "editor/model/layout/LayerFormatter.h"

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/Modules.h"
#include "kbl/base/XMLReader.h"

KBL::Document* parseXmlText(const std::string& xml) {
    // The reader finds its encodings through the foundation's modules,
    // which a program starts once; starting them again does nothing.
    KBL::initializeModules();
    KBL::FixedMemIFlow in(xml.data(), static_cast<unsigned>(xml.size()));
    return KBL::XMLReader::parseDocument(&in, nullptr, nullptr, nullptr, nullptr, 100);
}

std::unique_ptr<DocumentModel> makeModel(const std::string& xml, const ModelParts* parts) {
    KBL::Document* doc = parseXmlText(xml);
    if (!doc)
        return nullptr;
    std::unique_ptr<DocumentModel> model(new DocumentModel(nullptr, true, 100, parts));
    // The tree goes in before the numbering and the container lookups below, which work on it.
    model->setDom(doc);
    model->numberParas();
    KBL::Element* containers[] = {model->bodyElement(), model->headerElement(), model->footerElement(),
                                  model->defStyleElement()};
    for (KBL::Element* c : containers) {
        if (!c)
            continue;
        // Only direct children of a container are visited, so a paragraph nested deeper gets no
        // extension here.
        for (KBL::Node* n = c->getFirstChild(); n; n = n->getNextSibling())
            if (model->isElementNamed(n, ModelName::para)) {
                model->ensureParaExt(static_cast<KBL::Element*>(n));
                model->loadCandidateInfo(static_cast<KBL::Element*>(n));
            }
    }
    return model;
}

// A layer that already has any child is left alone, so a second call adds nothing; a paragraph
// without an element for some layer is skipped for that layer.
void giveLayersTexts(DocumentModel& m) {
    KBL::Element* containers[] = {m.bodyElement(), m.headerElement(), m.footerElement()};
    for (KBL::Element* c : containers)
        for (KBL::Element* p = firstChildElement(c, m.name(ModelName::para)); p; p = m.nextPara(p))
            for (int layer = 0; layer < 3; ++layer)
                if (KBL::Element* le = m.layerElement(p, layer))
                    if (!le->getFirstChild())
                        le->appendChild(m.dom()->createTextNode(nullptr));
}

void layOut(DocumentModel& model) {
    model.loadLayerGeometry();
    for (int layer = 0; layer < 3; ++layer)
        model.formatter(layer)->loadDocDefaults();
    // Formatting comes last, once the geometry and all three formatters' defaults are loaded.
    model.formatAllLayers();
}

std::unique_ptr<DocumentModel> makeLaidOutModel(const std::string& xml) {
    std::unique_ptr<DocumentModel> model = makeModel(xml, &EngineModelParts::instance());
    // A failed parse arrives here as null and is passed on without layout.
    if (model)
        layOut(*model);
    return model;
}
