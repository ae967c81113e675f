/*
 * Opens files for the three ways they reach the program: named at start, handed over by a later
 * start, or dropped on a window. Each path's extension is turned into an open request, which goes
 * to Application::openDocument. The first two ways catch the thrown ErrorMsg and show it, while
 * the drop lets it pass to the caller.
 */
#include "editor/app/core/ProgramStart.h"

#include "editor/app/core/Application.h"
#include "editor/app/core/CommandJob.h"
#include "editor/app/core/InstanceHandover.h"
#include "editor/app/core/SystemTemplates.h"
#include "editor/formats/FileFormatOfPath.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileFormat.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/prompt/Prompt.h"

#include <memory>

namespace {

std::u16string textOf(const KBL::TString<unsigned short>& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.length());
}

void show(const ErrorMsg& e) {
    promptMessageW(textOf(e.message), textOf(e.title), kPromptTopmost | kPromptIconError);
}

// Throws a heap object that the catcher must delete. An empty path means the text has no
// placeholder and is set as it stands.
[[noreturn]] void raise(unsigned code, const char16_t* format, PathString path) {
    ErrorMsg* e = new ErrorMsg(code, static_cast<const char*>(nullptr));
    if (path.length())
        e->formatW(reinterpret_cast<const unsigned short*>(format), path.cStr());
    else
        e->setMessage(reinterpret_cast<const unsigned short*>(format));
    throw e;
}

// An open request by the file's extension; `unknownCode` is raised for a
// type the editor cannot open.
DocFileSpec openRequestFor(const PathString& path, unsigned unknownCode) {
    int id = formatIdOfPath(path);
    if (id == FileFormat::Unknown)
        raise(unknownCode, u"%s のファイルが開けません。", path);
    DocFileSpec request;
    request.initForOpenAs(id);
    request.category = categoryOfFormat(id);
    return request;
}

} // namespace

std::vector<PathString> startupFilesToOpen(const CommandJob& job) {
    return job.mode == CommandJob::Open ? job.files : std::vector<PathString>();
}

void openStartupFile(Application& app, const PathString& path, bool useDefaultTemplate) {
    try {
        int number = useDefaultTemplate ? kDefaultTemplateNumber
                                        : app.appSettings().getInt(AppSetting::ConvParamTemplateNum);
        PathString templateFile;
        if (!app.templatePath(number, &templateFile))
            raise(190, u"ひな型番号の指定が異常です。", PathString());
        DocFileSpec request = openRequestFor(path, 191);
        request.hasTemplate = true;
        request.templatePath.assign(templateFile);
        app.openDocument(path, request, true);
        // Reached only when the file opened, so a failure leaves the blank start document in
        // place.
        app.closeDisposableDocuments();
    } catch (ErrorMsg* e) {
        // Takes ownership, so the error is freed even if showing it throws.
        std::unique_ptr<ErrorMsg> owned(e);
        show(*e);
    }
}

void openHandedOverLine(Application& app, const std::u16string& line) {
    PathString file;
    if (handedOverFile(line, &file)) {
        try {
            app.openDocument(file, openRequestFor(file, 129), true);
        } catch (ErrorMsg* e) {
            std::unique_ptr<ErrorMsg> owned(e);
            show(*e);
        }
    }
    // Runs even when the line named no file or the opening failed, so that activateLastDocument
    // has a document to bring forward.
    if (app.documentCount() == 0)
        app.newDefaultDocument();
    app.activateLastDocument();
}

void openDroppedFile(Application& app, const PathString& path) {
    // No catch here: the caller receives the ErrorMsg pointer and must delete it.
    app.openDocument(path, openRequestFor(path, 122), true);
}

std::u16string standardErrorLine(const ErrorMsg& error) {
    return textOf(error.title) + u" : " + textOf(error.message) + u"\n";
}
