/*
 * Checks the order of work inside one frame of the scheduler: update runs the scheduled callbacks
 * from low priority to high, then the functions posted through runOnMainThread. The tests record
 * what ran in a local vector or counter and compare it once update has returned. Owners are local
 * ints whose addresses serve as keys. What callbacks or posted functions add while a frame runs
 * shows up in the next frame, so those tests run two frames.
 */
#include "engine/Scheduler.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using engine::Scheduler;

TEST(Scheduler, CallsUpdatesByPriorityEveryFrame)
{
    Scheduler scheduler;
    std::vector<std::string> calls;
    int windows = 0, loadScreen = 0, input = 0, second = 0;
    // Scheduled out of order; equal priorities keep their scheduling order.
    scheduler.scheduleUpdate(&windows, 2, [&](float) { calls.push_back("windows"); });
    scheduler.scheduleUpdate(&input, 0, [&](float dt) { calls.push_back("input " + std::to_string(dt)); });
    scheduler.scheduleUpdate(&loadScreen, 1, [&](float) { calls.push_back("load"); });
    scheduler.scheduleUpdate(&second, 0, [&](float) { calls.push_back("second"); });
    // An owner has one update: scheduling it again changes nothing.
    EXPECT_FALSE(scheduler.scheduleUpdate(&input, 5, [&](float) { calls.push_back("again"); }));

    // The two steps differ and are exact in binary, so the recorded text shows which dt reached
    // the callback.
    scheduler.update(0.5f);
    scheduler.update(0.25f);
    EXPECT_EQ(calls,
        (std::vector<std::string> {
            "input 0.500000", "second", "load", "windows", "input 0.250000", "second", "load", "windows" }));
}

TEST(Scheduler, CallbacksMayUnscheduleAndScheduleWhileRunning)
{
    Scheduler scheduler;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0, late = 0;
    scheduler.scheduleUpdate(&a, 0, [&](float) {
        calls.push_back("a");
        scheduler.unscheduleAllForTarget(&a); // itself
        scheduler.unscheduleAllForTarget(&c); // one that has not run yet this frame
        scheduler.scheduleUpdate(&late, -1, [&](float) { calls.push_back("late"); });
    });
    scheduler.scheduleUpdate(&b, 1, [&](float) { calls.push_back("b"); });
    scheduler.scheduleUpdate(&c, 2, [&](float) { calls.push_back("c"); });

    scheduler.update(0.0f);
    // c was removed before its turn. Even at priority -1, late does not join the frame that added
    // it.
    EXPECT_EQ(calls, (std::vector<std::string> { "a", "b" }));
    calls.clear();
    scheduler.update(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string> { "late", "b" }));
    EXPECT_FALSE(scheduler.isScheduled(&a));
    EXPECT_TRUE(scheduler.isScheduled(&late));
}

TEST(Scheduler, RunsFunctionsPostedFromAnotherThreadOnTheMainThreadAfterTheUpdates)
{
    Scheduler scheduler;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> calls;
    int owner = 0;
    scheduler.scheduleUpdate(&owner, 0, [&](float) { calls.push_back("update"); });

    std::thread worker([&] {
        scheduler.runOnMainThread([&] {
            calls.push_back(std::this_thread::get_id() == mainThread ? "posted on main" : "posted elsewhere");
            // Posted while the queue runs: waits for the next frame.
            scheduler.runOnMainThread([&] { calls.push_back("next frame"); });
        });
    });
    // Joining first puts the post in the queue before update starts, and the empty list then
    // proves that posting runs nothing by itself.
    worker.join();
    EXPECT_TRUE(calls.empty());

    scheduler.update(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string> { "update", "posted on main" }));
    scheduler.update(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string> { "update", "posted on main", "update", "next frame" }));
}

TEST(Scheduler, ManyThreadsPostingAreAllServedOnce)
{
    Scheduler scheduler;
    // A plain int is enough, as the increments run inside update on this thread: 4 threads x 250
    // posts make 1000.
    int served = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                scheduler.runOnMainThread([&] { ++served; });
        });
    for (auto& t : threads)
        t.join();
    scheduler.update(0.0f);
    EXPECT_EQ(served, 1000);
    // A function left in the queue would run again here and push the count past 1000.
    scheduler.update(0.0f);
    EXPECT_EQ(served, 1000);
}
