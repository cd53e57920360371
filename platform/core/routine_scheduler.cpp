// Timed routines: resumed once per frame after Update, in the order they were started.
#include <algorithm>

#include "platform/core/detail/routine_entry.h"
#include "platform/core/detail/time_state.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace pf {


Engine::Engine() = default;

RoutineId Engine::startRoutine(Component& owner, Routine routine) {
    // An id of 0 tells the caller that no routine was started.
    if (!routine.valid()) return 0;
    if (!owner.gameObject().activeInHierarchy() || owner.gameObject().isDestroyed()) {
        log::errorf("Routine couldn't be started because the object \"{}\" is inactive", owner.gameObject().name());
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = &owner;
    // release() empties the local Routine, whose destructor would otherwise destroy the coroutine
    // frame on return.
    entry->top = routine.release();
    entry->state = entry->top.promise().state;
    // A new routine is suspended before its first statement, with no current frame recorded yet;
    // the first resume needs this one.
    entry->state->current = entry->top;
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    // Copied before resuming because a routine that ends without waiting is erased inside
    // resumeRoutine, which leaves e dangling.
    RoutineId id = e.id;
    resumeRoutine(e);  // runs synchronously up to its first wait
    return id;
}

// Runs the routine up to its next wait or its end, then erases the entry if it ended, failed or
// was asked to stop. Callers must not touch e afterwards.
void Engine::resumeRoutine(RoutineEntry& e) {
    // While this is set, stopRoutine only flags the entry, so a routine that stops itself doesn't
    // destroy the frame it is executing in.
    e.running = true;
    // Cleared before the resume, since the next wait fills these fields in again while the routine
    // runs.
    e.state->kind = detail::WaitKind::None;
    e.state->predicate = nullptr;
    // Resumes the innermost awaited routine. When that one ends, control passes straight to its
    // parent within this same call.
    e.state->current.resume();
    e.running = false;
    if (e.state->failure) {
        try {
            std::rethrow_exception(e.state->failure);
        } catch (const std::exception& ex) {
            log::errorf("Exception in routine of {} on \"{}\": {}", e.owner->typeName(), e.owner->gameObject().name(),
                        ex.what());
        } catch (...) {
            log::errorf("Unknown exception in routine of {}", e.owner->typeName());
        }
        // A failed child never hands control back to its parent, so top.done() stays false and
        // this flag is what removes the entry.
        e.stopRequested = true;
    }
    if (e.top.done()) e.stopRequested = true;
    if (e.stopRequested) {
        // The entry may have moved in the vector while the routine ran; find it by identity.
        auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& p) { return p.get() == &e; });
        if (it != routines_.end()) routines_.erase(it);
    }
}

bool Engine::routineReady(const RoutineEntry& e) const {
    const auto& s = *e.state;
    if (s.suspendedFrame >= frame_) return false;  // never resumes in the frame it waited
    if (e.owner->gameObject().isDestroyed()) return false;
    switch (s.kind) {
        case detail::WaitKind::None:
        case detail::WaitKind::NextFrame:
            return true;
        case detail::WaitKind::ScaledSeconds:
            // The tolerance absorbs rounding in the clock: a wait of 0.5 begun at 1.0 ends at 1.5,
            // and a clock reading 1.4999999999 already counts.
            return detail::timeState().time >= s.until - 1e-9;
        case detail::WaitKind::RealSeconds:
            return detail::timeState().unscaledTime >= s.until - 1e-9;
        case detail::WaitKind::Until:
            // Calling an empty std::function would throw, so a missing condition counts as met.
            return !s.predicate || s.predicate();
    }
    return true;
}

void Engine::tickRoutines() {
    // Routines started during this pass are resumed from the next frame on. Entries are only
    // appended with growing ids or erased, so the list stays sorted by id.
    std::vector<RoutineId> ids;
    // A snapshot of ids, because a resumed routine may start or stop others and so invalidate
    // iterators into the list. Each id is looked up again on its turn.
    ids.reserve(routines_.size());
    for (auto& e : routines_) ids.push_back(e->id);
    auto byId = [&](RoutineId id) {
        auto it = std::lower_bound(routines_.begin(), routines_.end(), id,
                                   [](const auto& p, RoutineId v) { return p->id < v; });
        return it != routines_.end() && (*it)->id == id ? it : routines_.end();
    };
    for (RoutineId id : ids) {
        auto it = byId(id);
        if (it == routines_.end()) continue;
        RoutineEntry& e = **it;
        if (e.stopRequested) continue;
        bool ready = false;
        try {
            ready = routineReady(e);
        } catch (const std::exception& ex) {
            log::errorf("Exception in routine condition of {}: {}", e.owner->typeName(), ex.what());
            e.stopRequested = true;
        }
        if (e.stopRequested) {
            // Looked up afresh because the condition may have changed the list before it threw.
            if (auto gone = byId(id); gone != routines_.end()) routines_.erase(gone);
            continue;
        }
        if (ready) resumeRoutine(e);
    }
}

// An id that is no longer listed is ignored, so stopping a finished routine does nothing.
void Engine::stopRoutine(RoutineId id) {
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& p) { return p->id == id; });
    if (it == routines_.end()) return;
    if ((*it)->running) {
        (*it)->stopRequested = true;  // destroyed once it suspends
        return;
    }
    routines_.erase(it);
}

void Engine::stopRoutinesOf(const Component* owner) {
    std::vector<RoutineId> ids;
    for (auto& e : routines_)
        if (e->owner == owner) ids.push_back(e->id);
    // Stopping erases from routines_, so the ids are collected before the first stop.
    for (RoutineId id : ids) stopRoutine(id);
}

void Engine::stopRoutinesOfObject(const GameObject* go) {
    std::vector<RoutineId> ids;
    for (auto& e : routines_)
        if (&e->owner->gameObject() == go) ids.push_back(e->id);
    for (RoutineId id : ids) stopRoutine(id);
}

}  // namespace pf
