#include "editor/engine/editing/Document.h"

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Editor.h"
#include "editor/engine/editing/EditorServices.h"
#include "editor/engine/layout/Ep.h"
#include "editor/engine/editing/SearchController.h"
#include "editor/model/tree/DocumentModel.h"

namespace {

// The settings a controller made without any use: the defaults.
EditorSettings& defaultSettings() {
    static EditorSettings s;
    return s;
}

} // namespace

EditorBeeper::~EditorBeeper() = default;
EditorView::~EditorView() = default;
ProgressSink::~ProgressSink() = default;
EditUndo::~EditUndo() = default;

bool EditUndo::stepBack(bool) { return false; }
void EditorView::playMultiCandidateSound(int) {}

Document::Document(std::unique_ptr<DocumentModel> model, const Services& services)
    : model_(std::move(model)), services_(services) {
    editors[0].reset(new KanjiEditor(this));
    editors[1].reset(new HiraganaEditor(this));
    editors[2].reset(new BrailleEditor(this));
}

Document::~Document() {
    // The search controller outlives documents and must not keep an editor
    // of this one.
    if (services_.search)
        services_.search->documentClosed(this);
    freeCandidateList(candidates);
}

Editor* Document::editor(int layer) const { return layer >= 0 && layer < 3 ? editors[layer].get() : nullptr; }

EditorSettings& Document::settings() const { return services_.settings ? *services_.settings : defaultSettings(); }

bool Document::isReadOnly() const { return model_->isReadOnly(); }

void Document::setModified(bool flag) { model_->setModified(flag); }

bool Document::redoOrUndo(bool undo) {
    if (!services_.undo || !services_.undo->stepBack(undo))
        return false;
    model_->formatAllLayers();
    // The step puts back places the layout had when they were recorded;
    // the active layer's selection is settled first, the others follow it.
    if (Editor* e = activeEditor())
        e->settleSelectionAfterStep();
    for (int layer = 0; layer < 3; ++layer)
        if (Editor* e = editor(layer))
            e->settleSelectionAfterStep();
    // The step may have brought back or taken away bookmarked paragraphs.
    rebuildMarkerMenu();
    return true;
}

void Document::setReadingCandidates(ReadingCandidate* list, const Ep* position) {
    freeCandidateList(candidates);
    candidates = list;
    candidateEp.reset(position ? new Ep(*position) : nullptr);
}

void Document::setActiveLayer(int layer) {
    if (layer >= 0 && layer < 3)
        activeLayer_ = layer;
}

void Document::relocateCursor() {
    if (Editor* e = activeEditor())
        e->relocateCursor();
}
