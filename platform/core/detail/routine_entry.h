/*
 * Keeps one running routine, its owner and its shared state together, and destroys the routine's
 * handle when the entry goes.
 */
#pragma once
// Engine-internal: one running timed routine.
#include <memory>

#include "platform/core/engine.h"

namespace pf {

struct Engine::RoutineEntry {
    RoutineId id = 0;
    Component* owner = nullptr;
    Routine::Handle top;
    std::shared_ptr<detail::RoutineState> state;
    bool running = false;
    bool stopRequested = false;

    ~RoutineEntry() {
        if (top) top.destroy();
    }
};

}  // namespace pf
