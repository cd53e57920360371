#pragma once
// A few background threads for loading, decoding and saving, off the frame.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

namespace pf {

class WorkerPool {
public:
    explicit WorkerPool(std::size_t threads);
    // Same as shutdown().
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The game's pool: 2 to 4 threads, depending on the cores there are.
    static WorkerPool& shared();

    // Runs `fn` on a worker; what it returns or throws arrives through the future.
    // Throws std::logic_error after shutdown().
    template <class F>
    auto submit(F&& fn) -> std::future<std::invoke_result_t<std::decay_t<F>>> {
        using R = std::invoke_result_t<std::decay_t<F>>;
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
        std::future<R> result = task->get_future();
        enqueue([task] { (*task)(); });
        return result;
    }

    // Finishes the work already submitted, then joins the threads. Safe to call twice.
    void shutdown();
    std::size_t threadCount() const { return threads_.size(); }

private:
    void enqueue(std::function<void()> job);
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace pf
