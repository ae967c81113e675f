/*
 * Runs sendShellCommand() over a real named pipe and checks what arrives, how often an editor is
 * started and what is reported. Each test gives a Pipe and a ScriptedSend the same fresh name; the
 * server exists from the beginning, comes up through startEditor(), or never appears. The server
 * announces a record through the notifier, so a test waits for the count before it pops the job.
 * ShellSendPolicy sets how many attempts are made before and after the start.
 */
#include "tools/shellext/core/ShellCommandSender.h"

#include "editor/app/remote/VorelPipeServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The clock's tick count makes the name differ from test to test, so no test meets another's pipe.
std::u16string pipeName() {
    std::string tail = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    std::u16string name = u"\\\\.\\pipe\\vorel6 shellext test ";
    for (char c : tail) name.push_back(static_cast<char16_t>(c));
    return name;
}

class CountingNotifier : public RemoteJobNotifier {
public:
    void jobQueued() override { ++count; }
    std::atomic<unsigned> count{0};
};

// Starting the editor starts the test's pipe server, as an editor's start
// makes its pipe.
class ScriptedSend : public ShellSendSystem {
public:
    explicit ScriptedSend(std::u16string name) : name(std::move(name)) {}
    void startEditor() override {
        ++starts;
        // A further start is counted but makes no second server on the same name.
        if (serverOnStart && !server) {
            server.reset(new VorelPipeServer(&notifier, name));
            server->start();
        }
    }
    void pause(unsigned milliseconds) override {
        // The pause is really slept, which gives a server just started time to make its pipe.
        ++pauses;
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    void report(const char* text, const char* caption) override {
        reports.push_back(text);
        EXPECT_STREQ("Pipe Error", caption);
    }

    std::u16string name;
    bool serverOnStart = true;
    unsigned starts = 0, pauses = 0;
    std::vector<std::string> reports;
    CountingNotifier notifier;
    // Declared after the notifier, so it is destroyed first; it holds a pointer to the notifier.
    std::unique_ptr<VorelPipeServer> server;
};

bool waitFor(std::atomic<unsigned>& count, unsigned value) {
    // At most 500 sleeps of 10 ms, about five seconds.
    for (int i = 0; i < 500 && count < value; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return count >= value;
}

TEST(ShellCommandSender, RunningEditorGetsTheCommandAndFilesWithoutAStart) {
    ScriptedSend system(pipeName());
    system.server.reset(new VorelPipeServer(&system.notifier, system.name));
    system.server->start();
    Pipe pipe(system.name);
    ShellSendPolicy policy;
    // The server may not have its pipe ready yet; many first attempts keep the sender from
    // starting an editor, and starts must stay 0.
    policy.firstAttempts = 300;
    ASSERT_TRUE(sendShellCommand(pipe, 6, {u"C:\\docs\\a.docx", u"C:\\docs\\点字.txt"}, system, policy));
    ASSERT_TRUE(waitFor(system.notifier.count, 1));
    std::unique_ptr<RemoteCommandJob> job = system.server->popJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(6, job->code);
    EXPECT_EQ(u"", job->templateArgument);
    EXPECT_EQ(0, job->intArgument);
    ASSERT_EQ(2u, job->paths.size());
    EXPECT_EQ(u"C:\\docs\\a.docx", job->paths[0]);
    EXPECT_EQ(u"C:\\docs\\点字.txt", job->paths[1]);
    EXPECT_EQ(0u, system.starts);
    EXPECT_TRUE(system.reports.empty());
}

TEST(ShellCommandSender, NoEditorStartsOneOnceThenDelivers) {
    ScriptedSend system(pipeName());
    Pipe pipe(system.name);
    ShellSendPolicy policy;
    policy.firstAttempts = 5;
    policy.firstPauseMs = 1;
    policy.laterPauseMs = 10;
    ASSERT_TRUE(sendShellCommand(pipe, 5, {u"a.vrf3"}, system, policy));
    EXPECT_EQ(1u, system.starts);
    ASSERT_TRUE(waitFor(system.notifier.count, 1));
    std::unique_ptr<RemoteCommandJob> job = system.server->popJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(5, job->code);
    ASSERT_EQ(1u, job->paths.size());
    EXPECT_EQ(u"a.vrf3", job->paths[0]);
}

TEST(ShellCommandSender, EditorThatNeverAnswersIsStartedOnceAndReported) {
    ScriptedSend system(pipeName());
    system.serverOnStart = false;
    Pipe pipe(system.name);
    ShellSendPolicy policy;
    policy.firstAttempts = 3;
    policy.firstPauseMs = 1;
    policy.laterAttempts = 4;
    policy.laterPauseMs = 1;
    EXPECT_FALSE(sendShellCommand(pipe, 1, {u"a.txt"}, system, policy));
    EXPECT_EQ(1u, system.starts);
    // One pause per attempt, the last one included: 3 before the start and 4 after it.
    EXPECT_EQ(7u, system.pauses);
    ASSERT_EQ(1u, system.reports.size());
    EXPECT_EQ("Pipe.open error", system.reports[0]);
}

TEST(ShellCommandSender, CommandOutsideTheWordTableIsReportedAndNothingQueued) {
    ScriptedSend system(pipeName());
    system.server.reset(new VorelPipeServer(&system.notifier, system.name));
    system.server->start();
    Pipe pipe(system.name);
    ShellSendPolicy policy;
    policy.firstAttempts = 300;
    EXPECT_FALSE(sendShellCommand(pipe, 999, {u"a.txt"}, system, policy));
    ASSERT_EQ(1u, system.reports.size());
    EXPECT_EQ("Pipe.sendCmd error", system.reports[0]);
    // Nothing signals that a record did not come, so the server gets 200 ms to show one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(0u, system.notifier.count);
}

} // namespace
