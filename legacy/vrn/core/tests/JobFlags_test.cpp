/*
 * Checks the go and abort requests that one thread leaves for another: reading a request takes it
 * away, abort comes out first, and a wait ends when a request arrives or its time runs out.
 */
#include "legacy/vrn/core/JobFlags.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using legacy::JobFlags;

TEST(JobFlags, AbortIsTakenBeforeGoAndEachOnlyOnce) {
    JobFlags flags;
    EXPECT_EQ(flags.poll(), JobFlags::None);
    // Go is set first and still comes out second, so the kind of request decides and not its age.
    flags.setGo();
    flags.setAbort();
    EXPECT_EQ(flags.poll(), JobFlags::Abort);
    EXPECT_EQ(flags.poll(), JobFlags::Go);
    EXPECT_EQ(flags.poll(), JobFlags::None);
}

TEST(JobFlags, WaitSleepsUntilAnotherThreadSetsAFlag) {
    JobFlags flags;
    auto started = std::chrono::steady_clock::now();
    std::thread window([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        flags.setGo();
    });
    EXPECT_EQ(flags.wait(-1), JobFlags::Go);
    // The bound is 10 ms below the sleep, which leaves room for timer tolerance.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(40));
    window.join();
    // Taken by the wait: nothing is left for the next poll.
    EXPECT_EQ(flags.poll(), JobFlags::None);
}

TEST(JobFlags, WaitReturnsAFlagSetBeforeItAndTimesOutWithoutOne) {
    JobFlags flags;
    EXPECT_EQ(flags.wait(10), JobFlags::None);
    flags.setAbort();
    EXPECT_EQ(flags.wait(10), JobFlags::Abort);
}

TEST(JobFlags, ManyRequestsFromAnotherThreadAreNeverLost) {
    JobFlags flags;
    const int kCount = 2000;
    std::atomic<int> taken{0};
    std::thread window([&] {
        for (int i = 0; i < kCount; ++i) {
            flags.setGo();
            // Each request waits until the job has taken the last one.
            while (taken.load() <= i)
                std::this_thread::yield();
        }
    });
    while (taken < kCount) {
        if (flags.wait(1000) == JobFlags::Go)
            ++taken;
        else
            break;
    }
    window.join();
    EXPECT_EQ(taken, kCount);
}
