/*
 * Tests SerialQueue. Tasks posted from four threads must never overlap, must see isCurrent true,
 * and must keep each producer's order. Destroying a queue runs whatever is still queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/SerialQueue.h"

TEST(SerialQueue, RunsTasksOneAtATimeInQueueOrderOnItsOwnThread) {
    foundation::SerialQueue queue("test");
    std::vector<int> order;  // touched only by tasks: the queue is the lock
    std::atomic<int> active{0};
    bool overlapped = false, offQueue = false;
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < 50; ++i) {
                queue.async([&, p, i] {
                    // A second task entering while one runs would see a nonzero count.
                    if (active.fetch_add(1) != 0) overlapped = true;
                    if (!queue.isCurrent()) offQueue = true;
                    order.push_back(p * 1000 + i);
                    active.fetch_sub(1);
                });
            }
        });
    }
    for (auto& t : producers) t.join();
    queue.waitUntilIdle();
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(offQueue);
    // The test's own thread is not the queue's.
    EXPECT_FALSE(queue.isCurrent());
    ASSERT_EQ(order.size(), 200u);
    // value / 1000 names the producer, and its i rises in the order it posted, so each producer's
    // values must increase.
    for (int p = 0; p < 4; ++p) {  // each producer's tasks keep their order
        int last = -1;
        for (int value : order)
            if (value / 1000 == p) {
                EXPECT_GT(value, last);
                last = value;
            }
    }
}

TEST(SerialQueue, DestroyingTheQueueRunsWhatIsQueued) {
    int ran = 0;
    {
        foundation::SerialQueue queue("test");
        for (int i = 0; i < 10; ++i) queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 10);
}
