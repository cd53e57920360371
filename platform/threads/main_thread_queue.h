#pragma once
// Hands work back to the main thread: loaders and workers post continuations, and the engine
// runs them once per frame, where touching game objects is safe.
#include <cstddef>
#include <functional>

namespace pf {

class MainThreadQueue {
public:
    // Any thread.
    static void post(std::function<void()> work);
    // Main thread, once per frame: runs, in posting order, everything posted before the call;
    // work posted meanwhile waits for the next frame. A continuation that throws is logged
    // and the rest still run. Returns how many ran.
    static std::size_t drain();
    static std::size_t pending();
};

}  // namespace pf
