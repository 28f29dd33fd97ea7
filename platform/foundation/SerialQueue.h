#pragma once
// A serial queue: tasks run one at a time, in the order they were queued, on a thread of the
// queue's own (started with the first task). Destroying the queue runs what is queued, then
// stops the thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace foundation {

class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }

    void async(std::function<void()> task);

    // Returns once every task queued before the call has run. Must not be called from a task.
    void waitUntilIdle();

    // Whether the calling thread is this queue's thread.
    bool isCurrent() const;

private:
    void run();

    std::string label_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    bool running_ = false;  // a task is being run
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace foundation
