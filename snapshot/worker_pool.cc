/*
 * Runs queued tasks newest first on threads started once, and on a caller's own thread through
 * runOne. One mutex guards the stack and the stopped flag; push wakes workers waiting in run, and
 * stop ends their loops so that the destructor can join them.
 */
#include "snapshot/worker_pool.h"

#include <algorithm>
#include <system_error>

#include "platform/process.h"

WorkerPool::WorkerPool(unsigned threads) {
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

WorkerPool::~WorkerPool() {
  stop();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::push(std::vector<Task> tasks) {
  if (tasks.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return;
    for (Task& t : tasks) stack_.push_back(std::move(t));
  }
  // Moving the tasks out leaves the vector's size as it was, so it still gives the number queued.
  if (tasks.size() == 1) {
    queued_.notify_one();
  } else {
    queued_.notify_all();
  }
}

void WorkerPool::push(Task task) {
  std::vector<Task> one;
  one.push_back(std::move(task));
  push(std::move(one));
}

bool WorkerPool::runOne() {
  Task task;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_ || stack_.empty()) return false;
    task = std::move(stack_.back());
    stack_.pop_back();
  }
  // Called with the mutex released, so a task may itself push more tasks.
  task();
  return true;
}

void WorkerPool::stop() {
  // Declared outside the locked block, so the dropped tasks are destroyed after the mutex is free.
  std::vector<Task> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    dropped.swap(stack_);
  }
  queued_.notify_all();
}

void WorkerPool::run() {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [this] { return stopped_ || !stack_.empty(); });
      if (stopped_) return;
      task = std::move(stack_.back());
      stack_.pop_back();
    }
    task();
  }
}

unsigned defaultScanThreads() { return std::clamp(platform::usableCores(), 4u, 16u); }
