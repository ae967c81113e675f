#ifndef EDITOR_APP_CORE_TESTS_APPTESTSUPPORT_H
#define EDITOR_APP_CORE_TESTS_APPTESTSUPPORT_H

#include "editor/app/core/Application.h"
#include "editor/model/files/PathString.h"
#include "editor/testsupport/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

// A Windows-shaped path from a build-time folder and a part below it.
inline PathString windowsPath(const std::string& root, const char* sub) {
    std::string s = root + (sub && *sub ? std::string("/") + sub : std::string());
    PathString p;
    for (char c : s)
        p.append(static_cast<unsigned short>(c == '/' ? '\\' : static_cast<unsigned char>(c)));
    return p;
}

inline PathString standinInstall() { return windowsPath(VOREL_STANDIN_ROOT, "standin"); }
inline PathString appTestData(const char* name) { return windowsPath(VOREL_APP_TEST_DATA, name); }

inline std::u16string u16(const KBL::TString<unsigned short>& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.length());
}
inline PathString path16(const std::u16string& s) {
    return PathString(reinterpret_cast<const unsigned short*>(s.c_str()));
}

// What the fake windows saw.
struct WindowLog {
    int created = 0;
    int shown = 0;
    int closed = 0;
    int listChanges = 0;
    int quitCode = 999;
    std::vector<std::u16string> titles;
    DocumentController* front = nullptr;
    // The next "not saved" question's answer; kAsk lets the prompt answer.
    static const int kAsk = 100;
    int closeChoice = kAsk;
    bool silenceBackupErrors = false;
    int backupErrors = 0;
};

// A frame window that only records, closing as the real one does: its end
// is reported to the controller, which the application then deletes.
class FakeWindow : public DocumentWindow {
public:
    FakeWindow(DocumentController& d, WindowLog& l) : doc(d), log(l) {}
    void updateTitle(const std::u16string& title) override { log.titles.push_back(title); }
    void show() override { ++log.shown; }
    void bringToFront() override { log.front = &doc; }
    void close() override {
        ++log.closed;
        doc.onWindowDestroyed(); // deletes this window with its controller
    }
    std::uintptr_t handle() const override { return 0x1234; }
    int ensureClose(const std::u16string& fileName) override {
        return log.closeChoice == WindowLog::kAsk ? DocumentWindow::ensureClose(fileName) : log.closeChoice;
    }
    bool backupFileError(const std::u16string& file, const std::u16string& message,
                         const std::u16string& title) override {
        ++log.backupErrors;
        DocumentWindow::backupFileError(file, message, title);
        return log.silenceBackupErrors;
    }

private:
    DocumentController& doc;
    WindowLog& log;
};

class FakeWindows : public ApplicationWindows {
public:
    WindowLog log;
    std::unique_ptr<DocumentWindow> createDocumentWindow(DocumentController& d, bool) override {
        ++log.created;
        return std::unique_ptr<DocumentWindow>(new FakeWindow(d, log));
    }
    void quit(int code) override { log.quitCode = code; }
    void documentListChanged() override { ++log.listChanges; }
};

#endif
