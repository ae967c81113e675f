#include "editor/app/remote/Pipe.h"
#include "editor/app/remote/RemoteCommandWords.h"
#include "editor/app/remote/RemoteRecord.h"
#include "editor/app/remote/VorelPipeServer.h"

#include "RecordingHandlers.h"
#include "TestPipeName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

class CountingNotifier : public RemoteJobNotifier {
public:
    void jobQueued() override { ++count; }
    std::atomic<unsigned> count{0};
};

template <class Condition>
bool waitUntil(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

class PipeServerTest : public ::testing::Test {
protected:
    PipeServerTest() : name(testPipeName()), server(&notifier, name) { server.start(); }

    // Opens the pipe as the Explorer extension does: again until an
    // instance waits.
    bool openClient(Pipe& client) {
        return waitUntil([&] { return client.open(); });
    }
    // Sends the record and waits for the server to queue or refuse it.
    bool sendFields(const std::vector<std::string>& fields) {
        unsigned before = notifier.count + server.refusedRecords();
        Pipe client(name);
        if (!openClient(client)) return false;
        for (const std::string& field : fields) client.sendRaw(field);
        client.close();
        return waitUntil([&] { return notifier.count + server.refusedRecords() > before; });
    }

    std::u16string name;
    CountingNotifier notifier;
    VorelPipeServer server;
};

TEST_F(PipeServerTest, CommandsReachTheRecordingExecutor) {
    struct Sent {
        int code;
        std::vector<std::u16string> paths;
        std::u16string text;
        int number;
    };
    const Sent sent[] = {
        {kRemoteOpen, {u"C:\\docs\\a.txt", u"C:\\docs\\\u70b9\u5b57.vrf3"}, u"", 0},
        {kRemoteAppend, {u"b.txt"}, u"", 0},
        {kRemoteConvert, {u"c.txt"}, u"", 1},
        {kRemoteClose, {u"a.txt"}, u"", 0},
        {kRemoteSaveClose, {u"d.vrf3"}, u"", 0},
        {kRemotePrint, {u"e.vrf3"}, u"my.vrf3", 0},
        {kRemotePrintSumiText, {u"f.txt"}, u"", 0},
    };
    for (const Sent& s : sent) {
        Pipe client(name);
        ASSERT_TRUE(openClient(client));
        ASSERT_TRUE(client.sendCmd(s.code, s.text, s.number));
        std::deque<std::u16string> paths(s.paths.begin(), s.paths.end());
        ASSERT_TRUE(client.sendFileList(&paths));
        EXPECT_TRUE(paths.empty());
        unsigned before = notifier.count;
        client.close();
        ASSERT_TRUE(waitUntil([&] { return notifier.count > before; }));
    }
    EXPECT_EQ(7u, server.size());
    EXPECT_EQ(0u, server.refusedRecords());

    RecordingHandlers handlers;
    RemoteJobRunner runner(&server, handlers);
    EXPECT_EQ(RemoteJobRunner::Ran, runner.runPass());
    std::vector<std::string> expected = {
        "open [tset] C:\\docs\\a.txt C:\\docs\\??.vrf3", "append [tset] b.txt", "convert [t9] c.txt",
        "close a.txt", "saveclose d.vrf3", "print [my.vrf3] e.vrf3", "quitIfOnlyDisposable"};
    EXPECT_EQ(expected, handlers.calls);
}

TEST_F(PipeServerTest, MalformedRecordsGiveNoJobAndTheServerGoesOn) {
    const std::string word = encodeRemoteText(u"open");
    const std::string zero("\0\0\0\0", 4);
    const std::string empty("\0\0", 2);
    const std::string path = encodeRemoteText(u"a.txt");
    struct Case {
        std::vector<std::string> fields;
        const char* note;
    };
    std::vector<std::string> manyPaths = {word, zero, empty};
    manyPaths.insert(manyPaths.end(), kRemotePathLimit + 1, path);
    const Case cases[] = {
        {{std::string("o\0p\0e\0n\0", 8), zero, empty, path}, "field without terminator"},
        {{word, std::string("\1", 1), empty, path}, "1-byte integer"},
        {{word, zero, empty, std::string(kRemoteTextLimit, 'a') + empty}, "over-long path"},
        {{std::string(kRemoteTextLimit * 2, 'a')}, "over-long word"},
        {manyPaths, "many paths"},
        {{word + zero, empty, path}, "two writes arriving together"},
        {{encodeRemoteText(u"quit"), zero, empty}, "unknown word"},
        {{encodeRemoteText(u"stop"), std::string("\2\0\0\0", 4), empty}, "stop from a client"},
        {{word}, "record cut short"},
    };
    for (const Case& c : cases) {
        unsigned refusedBefore = server.refusedRecords();
        ASSERT_TRUE(sendFields(c.fields)) << c.note;
        EXPECT_EQ(refusedBefore + 1, server.refusedRecords()) << c.note;
        EXPECT_EQ(0u, notifier.count) << c.note;
    }
    EXPECT_EQ(0u, server.size());
    // Still serving after all of them.
    ASSERT_TRUE(sendFields({word, zero, empty, path}));
    EXPECT_EQ(1u, server.size());
}

TEST_F(PipeServerTest, StopEndsAWaitingServerAndRefusesLaterClients) {
    // Let the thread reach its wait for a client.
    Pipe probe(name);
    ASSERT_TRUE(openClient(probe));
    probe.close();
    server.stop();
    Pipe late(name);
    EXPECT_FALSE(late.open());
    server.stop(); // twice is harmless
}

TEST_F(PipeServerTest, StopEndsAServerWaitingForAField) {
    Pipe client(name);
    ASSERT_TRUE(openClient(client));
    ASSERT_TRUE(client.sendRaw(encodeRemoteText(u"open")));
    // The client neither writes on nor closes; stop must not hang on it.
    server.stop();
    EXPECT_EQ(0u, server.size());
}

TEST_F(PipeServerTest, ASecondServerOnTheNameWaitsInsteadOfSpinning) {
    // The first server holds the one instance while it waits for a client.
    Pipe probe(name);
    ASSERT_TRUE(openClient(probe));
    probe.close();
    CountingNotifier other;
    VorelPipeServer second(&other, name);
    second.start();
    // Either may be the one left out: between two connections the first
    // server gives the name up for a moment.
    auto failures = [&] { return server.failedCreates() + second.failedCreates(); };
    ASSERT_TRUE(waitUntil([&] { return failures() >= 1u; }));
    std::this_thread::sleep_for(500ms);
    // Pauses of 30 ms doubling up to a second allow a handful of tries in
    // half a second; a loop without pause makes thousands.
    EXPECT_LE(failures(), 10u);
    // A stop during the pause (or the wait for a client) ends it at once.
    auto before = std::chrono::steady_clock::now();
    second.stop();
    server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 900ms);
}

TEST(PipeServer, DestroyingAServerWithQueuedJobsFreesThem) {
    CountingNotifier notifier;
    std::u16string name = testPipeName();
    {
        VorelPipeServer server(&notifier, name);
        server.start();
        Pipe client(name);
        ASSERT_TRUE(waitUntil([&] { return client.open(); }));
        ASSERT_TRUE(client.sendCmd(kRemoteOpen, u"", 0));
        client.close();
        ASSERT_TRUE(waitUntil([&] { return notifier.count == 1u; }));
        EXPECT_EQ(1u, server.size());
    }
    // The leak checker fails the run when the queued job was not freed.
}

} // namespace
