#ifndef EDITOR_APP_VRN32_PROGRAMWINDOWS_H
#define EDITOR_APP_VRN32_PROGRAMWINDOWS_H

#include "editor/app/core/Application.h"
#include "editor/ui/DocumentWin.h"

#include <memory>

class ProgramWindows;

// Binds one document's controller to its frame window: the controller
// sees a DocumentWindow, the frame a DocumentWinHost.
class FrameWindow : public DocumentWindow, public DocumentWinHost {
public:
    FrameWindow(ProgramWindows& windows, DocumentController& document, bool interactive);
    // Destroys a window still there without reporting it to the controller,
    // which is being deleted.
    ~FrameWindow() override;

    void updateTitle(const std::u16string& title) override;
    void show() override;
    void bringToFront() override;
    void close() override;
    std::uintptr_t handle() const override;

    void autoSaveTick() override;
    void closeRequested() override;
    void windowDestroyed() override;
    bool openDroppedFile(const std::u16string& path, std::u16string* message, std::u16string* caption) override;
    bool dispatchCommand(int id, bool query, bool* checked) override;

    DocumentWin& frame() { return *frame_; }

private:
    ProgramWindows& windows;
    DocumentController& document;
    std::unique_ptr<DocumentWin> frame_;
    bool dying = false;
};

// The window side of the application: a frame for each document, the
// loop's quit and the window menus.
class ProgramWindows : public ApplicationWindows {
public:
    std::unique_ptr<DocumentWindow> createDocumentWindow(DocumentController& document, bool interactive) override;
    void quit(int code) override;
    void documentListChanged() override;

    // Set once the application exists.
    Application* app = nullptr;
};

#endif
