#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The scan's one pool of threads. Tasks go on a shared stack, newest out
// first, so that a folder's subfolders are listed before its siblings' and
// the work runs roughly in the order the job's thread takes the results.
// A system that refuses threads gets fewer, maybe none: run() then does the
// work on the calling thread.
class WorkerPool {
 public:
  using Task = std::function<void()>;

  explicit WorkerPool(unsigned threads);
  ~WorkerPool();  // drops the tasks not started and joins the threads
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned threadCount() const { return static_cast<unsigned>(threads_.size()); }

  // Queues tasks; the last one comes off first.
  void push(std::vector<Task> tasks);
  void push(Task task);

  // Runs one queued task on the calling thread; false when none is queued.
  // Lets the job's thread help when no worker could be started.
  bool runOne();

  // No task is started any more.
  void stop();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable queued_;
  std::vector<Task> stack_;
  bool stopped_ = false;
  std::vector<std::thread> threads_;
};

// The default size of the pool: one thread per core the process may use,
// at least 4 and at most 16. Listing and querying wait on the file system
// much of the time, so more requests in flight than cores pay off, also on
// small machines.
unsigned defaultScanThreads();
