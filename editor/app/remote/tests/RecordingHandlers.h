/*
 * Fakes the handlers that a job runner calls, so that tests can compare plain strings instead of
 * watching documents. A job call goes through record(), which writes the command, the resolved
 * template and the paths into one entry of `calls`. The public flags and counts are the answers
 * given back, and a test sets them before it runs a pass.
 */
#ifndef EDITOR_APP_REMOTE_TESTS_RECORDINGHANDLERS_H
#define EDITOR_APP_REMOTE_TESTS_RECORDINGHANDLERS_H

#include "editor/app/remote/RemoteJobRunner.h"
#include "editor/model/common/ErrorMsg.h"

#include <functional>
#include <string>
#include <vector>

// Stands for the document controller: records each call with the job's
// paths ("open a.txt b.txt") and answers as the test sets it up.
class RecordingHandlers : public RemoteJobHandlers {
public:
    std::vector<std::string> calls;
    int documents = 0;
    bool application = true;
    bool templateOk = true;
    bool closesSomething = true;
    // Runs inside a handler, as a message pump would.
    std::function<void()> duringHandler;

    // A given text wins over the number: "my.vrf3" comes back unchanged, while an empty text gives
    // "t9" for a nonzero number and "tset" for 0. The error is thrown as a pointer, so only a
    // catch for the pointer type gets it.
    std::u16string resolveTemplate(const std::u16string& text, int number) override {
        if (!templateOk) {
            calls.push_back("template error");
            // "ひな型番号の指定が異常です。" in Shift_JIS.
            throw new ErrorMsg(241, "\x82\xd0\x82\xc8\x8c\x5e\x94\xd4\x8d\x86\x82\xcc\x8e\x77\x92\xe8"
                                    "\x82\xaa\x88\xd9\x8f\xed\x82\xc5\x82\xb7\x81\x42");
        }
        return text.empty() ? (number ? u"t9" : u"tset") : text;
    }
    void printFiles(RemoteCommandJob& job, const std::u16string& t, int) override { record("print", job, t); }
    void openFiles(RemoteCommandJob& job, const std::u16string& t, int) override { record("open", job, t); }
    void convertFiles(RemoteCommandJob& job, const std::u16string& t, int) override { record("convert", job, t); }
    void appendFiles(RemoteCommandJob& job, const std::u16string& t, int) override { record("append", job, t); }
    bool closeFiles(RemoteCommandJob& job) override {
        record("close", job, u"");
        return closesSomething;
    }
    bool saveCloseFiles(RemoteCommandJob& job) override {
        record("saveclose", job, u"");
        return closesSomething;
    }
    void quitIfOnlyDisposable() override { calls.push_back("quitIfOnlyDisposable"); }
    bool hasApplication() override { return application; }
    int openDocumentCount() override { return documents; }
    void postQuit() override { calls.push_back("postQuit"); }

private:
    // Takes the paths out of the job as it lists them, so the job is empty afterwards. An empty
    // template adds no brackets, which is how close and saveclose entries look.
    void record(const char* what, RemoteCommandJob& job, const std::u16string& templatePath) {
        std::string call = what;
        if (!templatePath.empty()) call += " [" + narrow(templatePath) + "]";
        while (!job.paths.empty()) {
            call += " " + narrow(job.paths.front());
            job.paths.pop_front();
        }
        calls.push_back(call);
        // Comes last, so the entry is already in `calls` when the callback runs a nested pass or
        // throws.
        if (duringHandler) duringHandler();
    }
    static std::string narrow(const std::u16string& text) {
        std::string out;
        for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
};

#endif
