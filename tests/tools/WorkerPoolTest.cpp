// The generator's worker pool: every task runs once, each worker's state lives
// and ends on its own thread, progress comes on the calling thread, and the
// first failure stops the pool and reaches the caller.
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace selwick::eventgen;

namespace {

// A worker's own state: notes the thread it was made on and the one it ends on.
struct WorkerState {
    std::thread::id madeOn = std::this_thread::get_id();
    std::thread::id* endedOn;
    explicit WorkerState(std::thread::id* ended) : endedOn(ended) {}
    ~WorkerState() { *endedOn = std::this_thread::get_id(); }
};

TEST(WorkerPool, RunsEveryTaskOnceOnItsWorkers) {
    struct Case {
        const char* id;
        std::size_t tasks;
        unsigned threads;
        unsigned workers;  // expected; 0: one per processor core, at most one per task
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const Case cases[] = {
        {"1.1 one thread", 25, 1, 1},
        {"1.2 two threads", 25, 2, 2},
        {"1.3 more threads than tasks", 3, 8, 3},
        {"1.4 one per core", 25, 0, std::min(cores, 25u)},
        {"1.5 one task", 1, 4, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> runs(c.tasks);
        std::mutex mutex;
        std::vector<std::thread::id> made;
        std::vector<std::unique_ptr<std::thread::id>> ended;
        RunTasks(
            c.tasks, c.threads,
            [&] {
                const std::lock_guard lock(mutex);
                ended.push_back(std::make_unique<std::thread::id>());
                auto state = std::make_shared<WorkerState>(ended.back().get());
                made.push_back(state->madeOn);
                return TaskRunner([state, &runs](std::size_t task) {
                    EXPECT_EQ(state->madeOn, std::this_thread::get_id());
                    ++runs[task];
                });
            },
            {});
        for (std::size_t task = 0; task < c.tasks; ++task)
            EXPECT_EQ(runs[task], 1) << c.id << " task " << task;
        EXPECT_EQ(made.size(), c.workers) << c.id;
        EXPECT_EQ(std::set<std::thread::id>(made.begin(), made.end()).size(), made.size()) << c.id;
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_NE(made[i], std::this_thread::get_id()) << c.id;
            EXPECT_EQ(*ended[i], made[i]) << c.id << ": a worker's state ends on its own thread";
        }
    }
}

TEST(WorkerPool, ReportsProgressOnTheCallingThread) {
    constexpr int kTasks = 40;
    const std::thread::id caller = std::this_thread::get_id();
    int last = -1;
    int calls = 0;
    RunTasks(
        kTasks, 3, [] { return TaskRunner([](std::size_t) {}); },
        [&](int done, int total) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(total, kTasks);
            EXPECT_GT(done, last);
            last = done;
            ++calls;
        });
    EXPECT_EQ(last, kTasks);
    EXPECT_GE(calls, 1);
}

TEST(WorkerPool, TheFirstFailureStopsThePoolAndReachesTheCaller) {
    // One worker takes the tasks in order: those after the failing one never start.
    std::vector<int> ran;
    try {
        RunTasks(
            10, 1,
            [&ran] {
                return TaskRunner([&ran](std::size_t task) {
                    ran.push_back(static_cast<int>(task));
                    if (task == 3)
                        throw std::runtime_error("task 3 failed");
                });
            },
            {});
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "task 3 failed");
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));

    // A worker that cannot start (an ephemeris folder that fails) fails the run.
    EXPECT_THROW(RunTasks(
                     10, 2, []() -> TaskRunner { throw std::invalid_argument("no worker"); }, {}),
                 std::invalid_argument);
}

}  // namespace
