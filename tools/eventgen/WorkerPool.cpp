#include "WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace selwick::eventgen {

void RunTasks(std::size_t taskCount, unsigned threadCount, const std::function<TaskRunner()>& openWorker,
              const std::function<void(int done, int total)>& progress) {
    if (threadCount == 0) threadCount = std::max(1u, std::thread::hardware_concurrency());
    threadCount = std::min<unsigned>(threadCount, static_cast<unsigned>(taskCount));
    const int total = static_cast<int>(taskCount);

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t nextTask = 0;
    int tasksDone = 0;
    unsigned workersDone = 0;
    std::exception_ptr failure;

    auto work = [&] {
        try {
            const TaskRunner run = openWorker();
            while (true) {
                std::size_t task;
                {
                    const std::lock_guard lock(mutex);
                    if (failure || nextTask == taskCount) break;
                    task = nextTask++;
                }
                run(task);
                const std::lock_guard lock(mutex);
                ++tasksDone;
                changed.notify_all();
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        ++workersDone;
        changed.notify_all();
    };

    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threadCount; ++i) workers.emplace_back(work);
    int reported = -1;
    {
        std::unique_lock lock(mutex);
        while (workersDone < threadCount) {
            if (progress && tasksDone != reported) {
                reported = tasksDone;
                const int done = tasksDone;
                lock.unlock();
                progress(done, total);
                lock.lock();
                continue;
            }
            changed.wait(lock);
        }
    }
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
    if (progress && reported != total) progress(total, total);
}

}  // namespace selwick::eventgen
