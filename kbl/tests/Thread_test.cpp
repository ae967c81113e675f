/*
 * Starts real threads through two thread classes and checks their results, exit codes and the
 * order of body, exit hook and destructor. The workers append one letter per stage to a shared
 * trace guarded by a mutex, which the fixture creates before each test and deletes after it. The
 * mutex tests then probe ownership from a second thread and count under contention.
 */
#include "kbl/base/Mutex.h"
#include "kbl/base/Thread.h"
#include "kbl/base/ThreadPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

using namespace KBL;

namespace {

// Records the order of the body, the exit hook and the destructor.
std::string trace;
Mutex* traceLock;

// Needs traceLock to exist, so a worker may run only between SetUp and TearDown. Capital letters
// come from Worker, small ones from WinWorker.
void note(const char* s) {
    traceLock->lock();
    trace += s;
    traceLock->unlock();
}

class Worker : public PosixThread {
public:
    explicit Worker(int value, bool autoDel = false) : PosixThread(autoDel, 0), value_(value) {}
    ~Worker() override { note("D"); }
    int run() override { note("R"); return value_; }
    void onExit() override { note("E"); }
private:
    int value_;
};

class WinWorker : public PthreadWin {
public:
    explicit WinWorker(int value, bool autoDel = false) : PthreadWin(64 * 1024, autoDel), value_(value) {}
    ~WinWorker() override { note("d"); }
    int run() override {
        note("r");
        // A negative value selects the early exit, with its magnitude as the exit code: -5 ends
        // the thread with 5.
        if (value_ < 0)
            threadExit(static_cast<unsigned>(-value_));
        return value_;
    }
    void onExit() override { note("e"); }
private:
    int value_;
};

unsigned waitExitCode(void* handle) {
    EXPECT_TRUE(ThreadPlatform::wait(handle));
    // A value no test expects, so a call that leaves it unset is noticed.
    unsigned code = 12345;
    EXPECT_TRUE(ThreadPlatform::exitCode(handle, &code));
    return code;
}

class Threads : public ::testing::Test {
protected:
    void SetUp() override { traceLock = new Mutex; trace.clear(); }
    void TearDown() override { delete traceLock; }
};

} // namespace

TEST_F(Threads, PosixThreadKeepsResultAndExitsWithZero) {
    Worker w(7);
    int code = -1;
    EXPECT_FALSE(w.join(&code)) << "join before start";
    ASSERT_TRUE(w.start());
    EXPECT_TRUE(w.started);
    EXPECT_NE(w.handle, nullptr);
    EXPECT_FALSE(w.start()) << "second start";
    ASSERT_TRUE(w.join(&code));
    EXPECT_EQ(code, 7);
    EXPECT_EQ(w.result, 7);
    EXPECT_EQ(waitExitCode(w.handle), 0u) << "the thread itself ends with 0";
    // There is no D, since w lives on this test's stack and is still alive.
    EXPECT_EQ(trace, "RE");
}

TEST_F(Threads, PthreadWinExitCodeIsTheBodysResult) {
    WinWorker w(7);
    ASSERT_TRUE(w.start());
    EXPECT_EQ(waitExitCode(w.handle), 7u);
    EXPECT_EQ(trace, "re");
}

TEST_F(Threads, ThreadExitEndsAtOnceWithoutHooks) {
    WinWorker w(-5);
    ASSERT_TRUE(w.start());
    EXPECT_EQ(waitExitCode(w.handle), 5u);
    EXPECT_EQ(trace, "r") << "no exit hook";
}

TEST_F(Threads, AutoDeleteRunsDestructorAfterExitHook) {
    ASSERT_TRUE((new WinWorker(3, true))->start());
    std::string seen;
    // The thread object deletes itself, so it cannot be joined or asked for its handle; the test
    // polls the trace instead, copying it under the lock because the worker may be appending.
    while (seen.size() < 3) {
        traceLock->lock();
        seen = trace;
        traceLock->unlock();
    }
    EXPECT_EQ(seen, "red");

    // Many short self-deleting threads: start must never touch a freed object.
    std::atomic<int> ended{0};
    // Counts in its destructor, so reaching 50 proves that each object was deleted.
    struct Quick : public PosixThread {
        std::atomic<int>* counter;
        Quick(std::atomic<int>* c) : PosixThread(true, 0), counter(c) {}
        ~Quick() override { ++*counter; }
    };
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE((new Quick(&ended))->start());
    // Also keeps ended alive until the last destructor has incremented it.
    while (ended < 50) {
    }
}

TEST(Mutexes, TryLockAnswersPosixNumbers) {
    Mutex m;
    EXPECT_EQ(m.tryLock(), 0) << "free";
    EXPECT_EQ(m.tryLock(), 0) << "recursive for its owner";

    struct Prober : public PosixThread {
        Mutex* m;
        Prober(Mutex* mm) : PosixThread(false, 0), m(mm) {}
        // Does not unlock, so a prober that gets the mutex ends while still owning it.
        int run() override { return m->tryLock(); }
    } held(&m);
    ASSERT_TRUE(held.start());
    int code = -1;
    ASSERT_TRUE(held.join(&code));
    EXPECT_EQ(code, 16) << "held by another thread: EBUSY at once";

    // Two successful tries need two unlocks. unlock answers non-zero on success, unlike tryLock,
    // where 0 means success.
    EXPECT_NE(m.unlock(), 0);
    EXPECT_NE(m.unlock(), 0);

    Prober freeAgain(&m);
    ASSERT_TRUE(freeAgain.start());
    ASSERT_TRUE(freeAgain.join(&code));
    EXPECT_EQ(code, 0);
    // The prober ended while owning the mutex: it is abandoned now, and the
    // next try must give it to the caller rather than leave it unowned.
    EXPECT_EQ(m.tryLock(), 0);
    EXPECT_NE(m.unlock(), 0) << "the caller really owns it";

    Prober after(&m);
    ASSERT_TRUE(after.start());
    ASSERT_TRUE(after.join(&code));
    EXPECT_EQ(code, 0) << "released again after the recovery";
}

TEST(Mutexes, LockExcludesOtherThreads) {
    Mutex m;
    // Static because a local class cannot use the automatic variables of its function; the
    // assignment below resets it for a repeated run.
    static int counter;
    counter = 0;
    struct Adder : public PosixThread {
        Mutex* m;
        Adder(Mutex* mm) : PosixThread(false, 0), m(mm) {}
        int run() override {
            for (int i = 0; i < 20000; ++i) {
                m->lock();
                // Read and write are separate steps, so two threads inside at once could lose an
                // increment. With exclusion the sum is 3 * 20000 = 60000.
                int v = counter;
                counter = v + 1;
                m->unlock();
            }
            return 0;
        }
    };
    Adder a(&m), b(&m), c(&m);
    ASSERT_TRUE(a.start() && b.start() && c.start());
    int code;
    ASSERT_TRUE(a.join(&code) && b.join(&code) && c.join(&code));
    EXPECT_EQ(counter, 60000);
}
