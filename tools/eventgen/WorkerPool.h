// A pool of worker threads that runs a list of independent tasks, each worker
// with resources of its own, and reports progress on the calling thread.
#pragma once

#include <cstddef>
#include <functional>

namespace selwick::eventgen {

/// Runs one task, given by its index, on the worker that holds it.
using TaskRunner = std::function<void(std::size_t task)>;

/// Runs the tasks 0 .. taskCount - 1, each once, handed out in that order to
/// threadCount worker threads (0: one per processor core; never more than there
/// are tasks). Each worker first calls openWorker on its own thread and runs
/// its tasks through the TaskRunner it returns, which ends on that thread after
/// the worker's last task (so that state bound to a thread stays on it).
/// `progress`, when set, is called on the calling thread with the tasks done
/// and taskCount whenever the count has changed, the last time with taskCount
/// twice. The first exception of a task or of openWorker stops the handing out
/// of tasks and is rethrown here once every worker has ended.
void RunTasks(std::size_t taskCount, unsigned threadCount, const std::function<TaskRunner()>& openWorker,
              const std::function<void(int done, int total)>& progress);

}  // namespace selwick::eventgen
