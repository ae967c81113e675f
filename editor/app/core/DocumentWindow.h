#ifndef EDITOR_APP_CORE_DOCUMENTWINDOW_H
#define EDITOR_APP_CORE_DOCUMENTWINDOW_H

#include <cstdint>
#include <string>

// What the controller of a document needs of its frame window. The
// program's document window implements it; the tests give a fake one, so
// the controller runs without any window.
class DocumentWindow {
public:
    virtual ~DocumentWindow() {}

    virtual void updateTitle(const std::u16string& title) = 0;
    // Shows the window tree and gives the first layer window the focus.
    virtual void show() = 0;
    virtual void bringToFront() = 0;
    // Destroys the window. When it is gone the window side calls
    // DocumentController::onWindowDestroyed, which may delete the
    // controller: the caller must not touch it afterwards.
    virtual void close() = 0;
    // The platform's handle value, the owner of the document's boxes.
    virtual std::uintptr_t handle() const = 0;

    enum CloseChoice { SaveFirst = 0, Discard = 1, CancelClose = 2 };
    // The "not saved" question for the file name; one of CloseChoice, or
    // anything else when the question was dismissed without a choice. The
    // default asks through the prompt in force.
    virtual int ensureClose(const std::u16string& fileName);
    // A backup or autosave failure: the file, what failed, the caption.
    // True when the user asked not to be told again for this document. The
    // default tells through the prompt in force and never silences.
    virtual bool backupFileError(const std::u16string& file, const std::u16string& message,
                                 const std::u16string& title);
};

#endif
