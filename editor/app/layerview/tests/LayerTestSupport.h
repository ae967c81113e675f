/*
 * Gives the layer tests a shared translator, a document opened from a fixture file, and a layer
 * that logs the calls made on it. OpenedDocument loads its model first and then hands it to an
 * editing session built on the shared translator. A test has to check that the translator is not
 * null and that the load returned 0 before relying on the document.
 */
#ifndef EDITOR_APP_LAYERVIEW_TESTS_LAYERTESTSUPPORT_H
#define EDITOR_APP_LAYERVIEW_TESTS_LAYERTESTSUPPORT_H

#include "editor/app/layerview/EditorLayer.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/testsupport/EditingSession.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline PathString standinPath(const char* sub) { return pathOf(std::string(VOREL_STANDIN_ROOT) + "/" + sub); }

// One translator on the stand-in engines for the whole program.
inline BrailleTranslator* standinTranslator() {
    // Built on the first call only. A failed init is remembered as null for the rest of the run
    // and is not tried again.
    static BrailleTranslator* translator = [] {
        BrailleTranslator* t = new BrailleTranslator;
        PathString none;
        if (!t->init(standinPath("standin"), standinPath("standin/Vorel"), none, false, none, false)) {
            delete t;
            return static_cast<BrailleTranslator*>(nullptr);
        }
        return t;
    }();
    return translator;
}

// A document opened from one of the engine's fixture files, laid out as
// an opened document is, its editors ready.
struct OpenedDocument {
    explicit OpenedDocument(const char* file) {
        std::unique_ptr<DocumentModel> m(new DocumentModel(nullptr, true, 100, &EngineModelParts::instance()));
        // The result is only stored, and the session is made even after a failed load, so the test
        // must check it.
        loaded = m->load(pathOf(std::string(VOREL_DOCUMENT_DATA) + "/" + file), nullptr);
        session.reset(new EditingSession(std::move(m), standinTranslator()));
    }
    Document& document() { return session->document(); }
    int loaded = -1;
    std::unique_ptr<EditingSession> session;
};

// A layer that writes down every call the window makes of the editor
// before passing it on.
class RecordingLayer : public EditorLayer {
public:
    using EditorLayer::EditorLayer;
    void setCursorAt(const Place& at) override {
        // Logged before forwarding, so a recorded call made from inside the base method comes
        // after this one in the list.
        calls.push_back("cursor " + place(at));
        EditorLayer::setCursorAt(at);
    }
    void selectBetween(const Place& a, const Place& b) override {
        calls.push_back("select " + place(a) + " " + place(b));
        EditorLayer::selectBetween(a, b);
    }
    void keyDown(unsigned key) override {
        calls.push_back("keydown " + std::to_string(key));
        EditorLayer::keyDown(key);
    }
    void keyUp(unsigned key) override {
        calls.push_back("keyup " + std::to_string(key));
        EditorLayer::keyUp(key);
    }
    void inputChar(unsigned char byte) override {
        // The byte is logged as a decimal number: 0x82 gives "char 130".
        calls.push_back("char " + std::to_string(byte));
        EditorLayer::inputChar(byte);
    }
    bool imeResult(const std::string& bytes) override {
        calls.push_back("ime " + bytes);
        return EditorLayer::imeResult(bytes);
    }
    // Page 1, slot 0, column 2 gives "1:0:2".
    static std::string place(const Place& p) {
        return std::to_string(p.page) + ":" + std::to_string(p.slot) + ":" + std::to_string(p.column);
    }
    std::vector<std::string> calls;
};

#endif
