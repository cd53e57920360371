/*
 * Collects callbacks in one mutex-guarded list until drain takes them all and runs them on its
 * caller's thread. An empty function is dropped in post, so drain can call each entry unchecked.
 */
#include "platform/threads/main_thread_queue.h"

#include "platform/log/log.h"

#include <exception>
#include <mutex>
#include <vector>

namespace pf {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

// Never destroyed: workers may still post while statics are torn down at exit.
Queue& queue() {
    static Queue* q = new Queue;
    return *q;
}

}  // namespace

void MainThreadQueue::post(std::function<void()> work) {
    if (!work) return;
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(work));
}

std::size_t MainThreadQueue::drain() {
    Queue& q = queue();
    std::vector<std::function<void()>> batch;
    {
        // The lock covers only the swap. Callbacks run after it is released, so one that calls
        // post does not deadlock on the mutex, and its new work lands in the emptied list.
        std::lock_guard lock(q.mutex);
        batch.swap(q.work);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            log::errorf("A main-thread continuation failed: {}", e.what());
        } catch (...) {
            log::error("A main-thread continuation failed with an unknown exception");
        }
    }
    return batch.size();
}

std::size_t MainThreadQueue::pending() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.work.size();
}

}  // namespace pf
