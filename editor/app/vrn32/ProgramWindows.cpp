/*
 * Connects documents to their native frames in both directions. Title, show and close calls from
 * the controller go to the DocumentWin, while the frame's close requests, auto-save ticks, dropped
 * files and menu commands come back to the controller or the application. ProgramWindows creates
 * these frames and, when the document list changes, rebuilds the window menu in every frame it
 * finds. The two classes share the application pointer, which may be null, so its users check it
 * first.
 */
#include "ProgramWindows.h"

#include "editor/app/core/ProgramStart.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/ui/DocumentWinRules.h"

#include <vector>

namespace {

std::u16string textOf(const KBL::TString<unsigned short>& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.length());
}

std::u16string textOf(const unsigned short* s) {
    std::u16string out;
    // A null pointer gives an empty string, the same as an empty text.
    for (; s && *s; ++s)
        out.push_back(static_cast<char16_t>(*s));
    return out;
}

} // namespace

FrameWindow::FrameWindow(ProgramWindows& w, DocumentController& d, bool interactive) : windows(w), document(d) {
    bool multiDictionaryMenu = windows.app && windows.app->appSettings().getBool(AppSetting::BrailleDicMenu);
    frame_.reset(new DocumentWin(*this, interactive, multiDictionaryMenu));
    frame_->createFrame();
    // Without an application, auto-save stays on with a period of 15; otherwise both values come
    // from the editor settings.
    bool autoSave = true;
    std::u16string minutes = u"15";
    if (windows.app) {
        autoSave = windows.app->editorSettings().getBool(EditorSetting::AutoSave);
        minutes = textOf(windows.app->editorSettings().getWString(EditorSetting::AutoSaveTime));
    }
    frame_->resetAutoSaveTimer(autoSave, minutes);
}

FrameWindow::~FrameWindow() {
    // Must be set before DestroyWindow, which sends its messages synchronously: windowDestroyed
    // can run inside that call and must not reach the controller.
    dying = true;
    if (frame_ && frame_->hwnd)
        DestroyWindow(frame_->hwnd);
}

void FrameWindow::updateTitle(const std::u16string& title) { frame_->updateTitle(title, document.isReadOnly()); }

void FrameWindow::show() {
    frame_->showMaximized();
    frame_->setFocus();
}

void FrameWindow::bringToFront() { frame_->bringToFront(); }

void FrameWindow::close() {
    // The window's end reaches windowDestroyed, which deletes this object:
    // nothing may follow.
    frame_->close();
}

std::uintptr_t FrameWindow::handle() const { return reinterpret_cast<std::uintptr_t>(frame_->hwnd); }

void FrameWindow::autoSaveTick() { document.autoSave(); }

void FrameWindow::closeRequested() {
    // A refused query leaves the window open. After close() this object may be gone, so no member
    // may be touched.
    if (document.queryClose())
        close();
}

void FrameWindow::windowDestroyed() {
    if (!dying)
        document.onWindowDestroyed();
}

bool FrameWindow::openDroppedFile(const std::u16string& path, std::u16string* message, std::u16string* caption) {
    // With no application the drop is ignored and reported as success, leaving message and caption
    // untouched.
    if (!windows.app)
        return true;
    try {
        ::openDroppedFile(*windows.app, PathString(reinterpret_cast<const unsigned short*>(path.c_str())));
        return true;
    } catch (ErrorMsg* e) {
        // The exception is thrown as a pointer, so it is owned here and freed on return, after
        // both texts are copied.
        std::unique_ptr<ErrorMsg> owned(e);
        *message = textOf(e->message);
        *caption = textOf(e->title);
        return false;
    }
}

bool FrameWindow::dispatchCommand(int id, bool query, bool* checked) {
    *checked = false;
    Application* app = windows.app;
    if (!app)
        return false;
    // The window menu's documents.
    if (id >= kWindowMenuFirstId && id < kWindowMenuFirstId + static_cast<int>(kWindowMenuMaxItems)) {
        // The id's offset is the document's index: kWindowMenuFirstId + 2 means the third
        // document. An index past the end, as from an outdated menu, is reported as not handled.
        std::size_t index = static_cast<std::size_t>(id - kWindowMenuFirstId);
        if (index >= app->documentCount())
            return false;
        DocumentController* target = app->document(index);
        *checked = target == &document;
        // A query only reports the check mark, which is set for this frame's own document; a real
        // command also raises the target's window.
        if (!query && target->window())
            target->window()->bringToFront();
        return true;
    }
    // The document's own commands are dispatched by the layer editors'
    // command table, bound when it is built.
    return false;
}

std::unique_ptr<DocumentWindow> ProgramWindows::createDocumentWindow(DocumentController& document, bool interactive) {
    return std::unique_ptr<DocumentWindow>(new FrameWindow(*this, document, interactive));
}

void ProgramWindows::quit(int code) { PostQuitMessage(code); }

void ProgramWindows::documentListChanged() {
    if (!app)
        return;
    std::vector<std::u16string> paths;
    // All paths are gathered first so that each frame gets the same complete list, in the index
    // order dispatchCommand relies on.
    for (std::size_t i = 0; i < app->documentCount(); ++i)
        paths.push_back(app->document(i)->displayPath());
    for (std::size_t i = 0; i < app->documentCount(); ++i)
        if (auto* frame = dynamic_cast<FrameWindow*>(app->document(i)->window()))
            frame->frame().rebuildWindowMenu(paths);
}
