/*
 * Gathers the texts of the first ten bookmarks for the marker menu and passes them to the view,
 * when there is one.
 */
#include "editor/engine/editing/Document.h"

#include "editor/engine/editing/Editor.h"
#include "editor/engine/editing/EditorServices.h"
#include "editor/model/tree/DocIterators.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/ModelNames.h"

#include "kbl/base/Element.h"

void EditorView::markerMenuChanged(const std::vector<std::string>&) {}

void Document::rebuildMarkerMenu() {
    setModified(true);
    std::vector<std::string> bookmarks;
    MarkerIterator it(model_.get());
    while (bookmarks.size() < kMarkerMenuSize) {
        KBL::Element* p = it.next();
        if (!p)
            break;
        const KBL::TString<char>* text = model_->attrValue(p, ModelName::marker);
        // A paragraph without the marker attribute still takes an entry, with an empty text, so
        // the menu keeps step with the iterator.
        bookmarks.push_back(text ? std::string(text->data(), text->length()) : std::string());
    }
    markerMenu_.swap(bookmarks);
    if (services_.view)
        services_.view->markerMenuChanged(markerMenu_);
}
