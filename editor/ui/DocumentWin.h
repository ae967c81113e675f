#ifndef EDITOR_UI_DOCUMENTWIN_H
#define EDITOR_UI_DOCUMENTWIN_H

#include "editor/ui/Splitter.h"

#include <shellapi.h>

#include <string>
#include <vector>

// What the frame asks of the document it shows. The program binds it to
// the document's controller and the application; the frame stays free of
// both.
class DocumentWinHost {
public:
    virtual ~DocumentWinHost() {}
    // The autosave timer fired.
    virtual void autoSaveTick() = 0;
    // The close box or the system menu asked to close: the document decides
    // (it may ask to save) and destroys the window through `close` or not.
    virtual void closeRequested() = 0;
    // The window is gone (WM_NCDESTROY); the host may delete the frame.
    virtual void windowDestroyed() = 0;
    // Opens a dropped file. False with the error's message and caption when
    // it could not be opened.
    virtual bool openDroppedFile(const std::u16string& path, std::u16string* message, std::u16string* caption) = 0;
    // A menu or tool bar command; with `query` only its state: false when it
    // is not available now, `checked` when it shows a check mark.
    virtual bool dispatchCommand(int id, bool query, bool* checked) = 0;
    virtual void menuSelected(int id) { (void)id; }
};

// The top-level frame of one open document, a splitter column. From top to bottom it will
// hold the tool bar, the pane of the three layers (each a ruler above its
// layer window, with splitter bars between) and the status bar; those panes
// are built by their own classes and plugged into the slots below. The
// frame owns the menu bar, the title, the autosave timer, dropped files,
// the window menu and the close order.
class DocumentWin : public Splitter {
public:
    DocumentWin(DocumentWinHost& host, bool interactive, bool multiDictionaryMenu);
    ~DocumentWin() override;

    bool isRegistered() override;
    void markRegistered() override;
    const char* className() override { return "Vorel for Windows v6.0"; }
    HICON icon() override;
    const char* menuName() override;
    HBRUSH backgroundBrush() override { return nullptr; }
    void showInitially() override;
    void paint(HDC dc) override;
    LRESULT command(UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void onCreated() override;
    // The window is gone: the host hears it last, and may delete the frame.
    void onWindowGone() override { host.windowDestroyed(); }

    // Creates the top-level window (hidden for an interactive frame until
    // it is shown or brought forward).
    void createFrame();
    // Accessibility destroy events for the panes, then the window goes.
    void close();
    void updateTitle(const std::u16string& path, bool readOnly);
    void rebuildWindowMenu(const std::vector<std::u16string>& documentPaths);
    void bringToFront();
    void showMaximized();
    // Kills the timer when autosave is off, else (re)starts it with the
    // clamped period of `minutesText`.
    void resetAutoSaveTimer(bool autoSave, const std::u16string& minutesText);
    bool autoSaveTimerRunning() const { return autoSaveTimerOn; }
    unsigned autoSavePeriod() const { return autoSavePeriodMs_; }
    int messageBoxW(const std::u16string& text, const std::u16string& caption, UINT type);

    bool isDestroyed() const { return destroyed; }
    static const UINT_PTR kAutoSaveTimerId = 1;

    // The panes this frame is made of, built by their own classes; null
    // until those classes plug them in. Index = layer (0 text, 1 kana,
    // 2 braille).
    Panel* toolBar = nullptr;
    Panel* layerPane = nullptr;
    Panel* statusBar = nullptr;
    Panel* layerPanes[3] = {nullptr, nullptr, nullptr};
    Panel* rulers[3] = {nullptr, nullptr, nullptr};

private:
    void onDropFiles(HDROP drop);

    DocumentWinHost& host;
    bool interactive;
    bool multiDictionaryMenu;
    bool autoSaveTimerOn = false;
    UINT_PTR autoSaveTimerId = 0;
    unsigned autoSavePeriodMs_ = 0;
    bool destroyed = false;
};

#endif
