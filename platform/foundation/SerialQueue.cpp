/*
 * Runs tasks one at a time on a worker thread that starts with the first task. async appends under
 * the mutex and wakes run, and run takes each task and executes it with the lock released.
 * running_ together with an empty deque tells waitUntilIdle when to return.
 */
#include "foundation/SerialQueue.h"

namespace foundation {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SerialQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        // The thread is started while the lock is held, so two first calls to async cannot both
        // start one.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void SerialQueue::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !running_; });
}

bool SerialQueue::isCurrent() const {
    std::lock_guard lock(mutex_);
    return thread_.get_id() == std::this_thread::get_id();
}

void SerialQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, and nothing left to run
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        running_ = true;
        // Releasing the lock lets a task, or other threads, queue more work while this task runs.
        lock.unlock();
        task();
        task = nullptr;  // what the task captured is released on the queue, before it counts as done
        lock.lock();
        running_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}

}  // namespace foundation
