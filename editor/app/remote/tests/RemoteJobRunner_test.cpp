/*
 * Drives the job runner by hand, without a pipe or a timer: jobs are pushed into a PipeCommand
 * queue, runPass() is called, and the entries left in RecordingHandlers show what was done and in
 * which order. The tests cover the decision to quit after a pass, passes nested in a handler,
 * errors from handlers and templates, and the idle count that leads to quitting.
 */
#include "editor/app/remote/RemoteCommandWords.h"
#include "editor/app/remote/RemoteJobRunner.h"

#include "RecordingHandlers.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The defaults give a job with one path, no template text and number 0, which the recording
// handlers resolve to "tset".
std::unique_ptr<RemoteCommandJob> makeJob(int code, std::vector<std::u16string> paths = {u"a.vrf3"},
                                          std::u16string text = u"", int number = 0) {
    std::unique_ptr<RemoteCommandJob> job(new RemoteCommandJob);
    job->code = code;
    job->templateArgument = text;
    job->intArgument = number;
    job->paths.assign(paths.begin(), paths.end());
    return job;
}

// One pass over `codes`, queued in that order. `closesSomething` is what the close and saveclose
// handlers report, and `quit` is the decision expected at the end.
struct QuitCase {
    std::vector<int> codes;
    bool closesSomething;
    bool quit;
    const char* note;
};

// Print and convert set the decision, printx clears it, and open, append and the ink prints leave
// it alone. Close and saveclose set it only when they closed something. So print then open ends in
// a quit, while print then printx does not.
TEST(RemoteJobRunner, TheLastJobThatTouchesTheQuitDecisionWins) {
    const QuitCase cases[] = {
        {{kRemotePrint}, true, true, "print"},
        {{kRemoteConvert}, true, true, "convert"},
        {{kRemotePrintNoQuit}, true, false, "printx"},
        {{kRemoteOpen}, true, false, "open"},
        {{kRemoteAppend}, true, false, "append"},
        {{kRemotePrint, kRemoteOpen}, true, true, "open after print leaves it set"},
        {{kRemotePrint, kRemotePrintNoQuit}, true, false, "printx last clears it"},
        {{kRemotePrintNoQuit, kRemoteConvert}, true, true, "convert last sets it"},
        {{kRemoteClose}, true, true, "close that closed a document"},
        {{kRemoteClose}, false, false, "close of a file not open"},
        {{kRemoteSaveClose}, true, true, "saveclose that closed a document"},
        {{kRemotePrint, kRemoteSaveClose}, false, true, "saveclose closing nothing leaves it"},
        {{kRemotePrintSumiText, kRemotePrintSumiKana, kRemotePrintSumiBraille}, true, false, "ink prints ignored"},
    };
    // Queue, handlers and runner are new for each case, because the decision is state of the
    // runner and would leak into the next row.
    for (const QuitCase& c : cases) {
        PipeCommand queue;
        RecordingHandlers handlers;
        handlers.closesSomething = c.closesSomething;
        for (int code : c.codes) queue.pushJob(makeJob(code));
        RemoteJobRunner runner(&queue, handlers);
        EXPECT_EQ(RemoteJobRunner::Ran, runner.runPass()) << c.note;
        EXPECT_EQ(c.quit, runner.quitDecision()) << c.note;
        // The quit call must be the last entry, after the handlers of the whole pass, not directly
        // after the job that set the decision.
        bool quitCalled = !handlers.calls.empty() && handlers.calls.back() == "quitIfOnlyDisposable";
        EXPECT_EQ(c.quit, quitCalled) << c.note;
        EXPECT_EQ(0u, queue.size()) << c.note;
    }
}

// The ink print leaves no entry of its own. The closing quit entry comes from the convert job, the
// only one of the four that sets the decision.
TEST(RemoteJobRunner, HandlersGetTheirFilesAndTemplate) {
    PipeCommand queue;
    RecordingHandlers handlers;
    queue.pushJob(makeJob(kRemoteOpen, {u"a.txt", u"b.txt"}));
    queue.pushJob(makeJob(kRemoteAppend, {u"c.txt"}, u"my.vrf3"));
    queue.pushJob(makeJob(kRemoteConvert, {u"d.txt"}, u"", 1));
    queue.pushJob(makeJob(kRemotePrintSumiText, {u"e.txt"}));
    RemoteJobRunner runner(&queue, handlers);
    runner.runPass();
    std::vector<std::string> expected = {"open [tset] a.txt b.txt", "append [my.vrf3] c.txt", "convert [t9] d.txt",
                                         "quitIfOnlyDisposable"};
    EXPECT_EQ(expected, handlers.calls);
}

TEST(RemoteJobRunner, NestedPassWaitsAndTheOuterPassTakesTheNewJob) {
    PipeCommand queue;
    RecordingHandlers handlers;
    RemoteJobRunner runner(&queue, handlers);
    int nested = 0;
    handlers.duringHandler = [&] {
        // The close job runs this callback too, when the outer pass reaches it. Only the first
        // call, made from the print, may queue a job; otherwise each close would queue another and
        // the pass would not end.
        if (nested++) return;
        // A job arrives and a timer tick runs while the print pumps messages.
        queue.pushJob(makeJob(kRemoteClose, {u"a.vrf3"}));
        // The nested pass must refuse without taking the close job, which is why "close" follows
        // "print" in the list below instead of being handled inside it.
        EXPECT_EQ(RemoteJobRunner::Busy, runner.runPass());
        EXPECT_TRUE(runner.busy());
    };
    queue.pushJob(makeJob(kRemotePrint, {u"a.vrf3"}));
    EXPECT_EQ(RemoteJobRunner::Ran, runner.runPass());
    std::vector<std::string> expected = {"print [tset] a.vrf3", "close a.vrf3", "quitIfOnlyDisposable"};
    EXPECT_EQ(expected, handlers.calls);
    EXPECT_FALSE(runner.busy());
}

// A foreign exception must leave runPass() and still clear the busy mark. If the mark stayed set,
// each later pass would return Busy and no job would run again.
TEST(RemoteJobRunner, AnExceptionFromAHandlerLeavesTheRunnerFree) {
    PipeCommand queue;
    RecordingHandlers handlers;
    RemoteJobRunner runner(&queue, handlers);
    handlers.duringHandler = [] { throw std::runtime_error("handler failed"); };
    queue.pushJob(makeJob(kRemoteOpen));
    EXPECT_THROW(runner.runPass(), std::runtime_error);
    EXPECT_FALSE(runner.busy());
    // Without this the second open would throw as well, since the recorder runs the callback for
    // each job call.
    handlers.duringHandler = nullptr;
    queue.pushJob(makeJob(kRemoteOpen));
    EXPECT_EQ(RemoteJobRunner::Ran, runner.runPass());
}

// Both jobs fail while their template is resolved, so neither reaches its print or open handler.
// The second error shows that the pass went on after the first.
TEST(RemoteJobRunner, TemplateErrorIsShownAndDropsTheJobOnly) {
    ScriptedPrompt prompt;
    PipeCommand queue;
    RecordingHandlers handlers;
    handlers.templateOk = false;
    queue.pushJob(makeJob(kRemotePrint));
    queue.pushJob(makeJob(kRemoteOpen));
    RemoteJobRunner runner(&queue, handlers);
    runner.setMessageOwner(0x1234);
    EXPECT_EQ(RemoteJobRunner::Ran, runner.runPass());
    std::vector<std::string> expected = {"template error", "template error"};
    EXPECT_EQ(expected, handlers.calls);
    EXPECT_FALSE(runner.busy());
    // The print job was dropped before it could set the decision.
    EXPECT_FALSE(runner.quitDecision());
    EXPECT_EQ(0u, queue.size());
    ASSERT_EQ(2u, prompt.shown.size());
    // The error carries its text in Shift_JIS, and the prompt must get it as UTF-16.
    EXPECT_EQ(u"ひな型番号の指定が異常です。", prompt.shown[1].text);
    EXPECT_EQ(u"エラー 241", prompt.shown[1].caption);
    EXPECT_EQ(unsigned(kPromptTopmost | kPromptIconError), prompt.shown[1].style);
    EXPECT_EQ(0x1234u, prompt.shown[1].owner);
}

// `application` and `documents` are the answers the handlers give at the idle check; `quits` tells
// whether postQuit must follow.
struct IdleCase {
    bool application;
    int documents;
    bool quits;
};

// With a limit of 3, three empty passes only count up and the fourth becomes the check. It posts a
// quit only when an application exists and no document is open.
TEST(RemoteJobRunner, IdleQuitAfterTheLimitOnlyWithoutDocuments) {
    const IdleCase cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}};
    for (const IdleCase& c : cases) {
        PipeCommand queue;
        RecordingHandlers handlers;
        handlers.application = c.application;
        handlers.documents = c.documents;
        RemoteJobRunner runner(&queue, handlers, 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(RemoteJobRunner::Ran, runner.runPass());
        EXPECT_TRUE(handlers.calls.empty());
        // The fourth pass is the idle check: the queued job waits for the next.
        queue.pushJob(makeJob(kRemoteOpen));
        EXPECT_EQ(RemoteJobRunner::IdleCheck, runner.runPass());
        // The count starts again even when the check did not lead to a quit.
        EXPECT_EQ(0, runner.idleCount());
        EXPECT_EQ(c.quits ? std::vector<std::string>{"postQuit"} : std::vector<std::string>{}, handlers.calls);
        EXPECT_EQ(1u, queue.size());
        handlers.calls.clear();
        EXPECT_EQ(RemoteJobRunner::Ran, runner.runPass());
        EXPECT_EQ(std::vector<std::string>{"open [tset] a.vrf3"}, handlers.calls);
    }
}

// With a limit of 2 the count goes 1, 0 at the job, 1, 2, and the fifth pass is the check. Had the
// job not reset it, the fourth pass would already have posted a quit, which the search for
// "postQuit" would find.
TEST(RemoteJobRunner, AJobResetsTheIdleCount) {
    PipeCommand queue;
    RecordingHandlers handlers;
    RemoteJobRunner runner(&queue, handlers, 2);
    runner.runPass();
    queue.pushJob(makeJob(kRemoteOpen));
    runner.runPass();
    EXPECT_EQ(0, runner.idleCount());
    runner.runPass();
    runner.runPass();
    EXPECT_TRUE(std::find(handlers.calls.begin(), handlers.calls.end(), "postQuit") == handlers.calls.end());
    EXPECT_EQ(RemoteJobRunner::IdleCheck, runner.runPass());
}

// A null queue is allowed: the pass counts as empty, so with a limit of 1 the second pass is the
// check.
TEST(RemoteJobRunner, WithoutAServerOnlyTheIdleCountRuns) {
    RecordingHandlers handlers;
    RemoteJobRunner runner(nullptr, handlers, 1);
    EXPECT_EQ(RemoteJobRunner::Ran, runner.runPass());
    EXPECT_EQ(RemoteJobRunner::IdleCheck, runner.runPass());
    EXPECT_EQ(std::vector<std::string>{"postQuit"}, handlers.calls);
}

} // namespace
