/*
 * Drives the game one frame at a time and takes objects and components through waking, enabling,
 * starting, per-frame callbacks and destruction. A new component wakes at once or when the
 * outermost construction scope closes, is then queued for Start, and enters the phase lists when
 * it starts. runFrame walks those lists between the systems' hooks, and finishFrame carries out
 * the destroys that were only marked and queued during play. The phase lists hold raw pointers to
 * components owned through objects_, so their entries must go before the objects are freed.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/detail/frame_services.h"
#include "platform/core/detail/routine_entry.h"
#include "platform/core/detail/time_state.h"
#include "platform/core/time.h"
#include "platform/log/log.h"

namespace pf {

namespace {
// Frames longer than this are simulated as this long, so a stall does not spiral into fixed steps.
constexpr double kMaximumDeltaTime = 1.0 / 3.0;
}  // namespace

Engine& Engine::get() {
    static Engine engine;
    return engine;
}


// Scopes nest by depth: closing one inside another takes the count from 2 to 1 and wakes nothing,
// and closing the outer one reaches 0 and flushes.
Engine::ConstructionScope::ConstructionScope() { ++Engine::get().constructionDepth_; }
Engine::ConstructionScope::~ConstructionScope() {
    Engine& e = Engine::get();
    if (--e.constructionDepth_ == 0) e.flushAwake();
}

// The lambda makes overload resolution pick the header's template. Passing fn itself would select
// this overload again and recurse without end.
void Engine::guarded(const Component& c, const char* what, const std::function<void()>& fn) {
    guarded(c, what, [&] { fn(); });
}

void Engine::reportFailure(const Component& c, const char* what, const char* message) {
    if (message)
        log::errorf("Exception in {}.{} on \"{}\": {}", c.typeName(), what, c.gameObject().name(), message);
    else
        log::errorf("Unknown exception in {}.{} on \"{}\"", c.typeName(), what, c.gameObject().name());
}

// Removing first turns a repeated add into a change of order instead of a second entry. The stable
// sort keeps systems of equal order in the order they were added.
void Engine::addSystem(EngineSystem* system, int order) {
    removeSystem(system);
    systems_.emplace_back(order, system);
    std::stable_sort(systems_.begin(), systems_.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

void Engine::removeSystem(EngineSystem* system) {
    std::erase_if(systems_, [&](auto& p) { return p.second == system; });
}

// Appending keeps objects_ in creation order. The new object takes over its parent's persistence
// and active state, so one made under an inactive parent starts inactive and its components do not
// wake yet.
GameObject& Engine::createObject(std::string name, Transform* parent) {
    // The GameObject constructor is private, which rules out std::make_unique; Engine reaches it
    // as a friend.
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), nextObjectId_++));
    GameObject& ref = *go;
    objects_.push_back(std::move(go));
    if (parent) {
        ref.transform_.parent_ = parent;
        parent->children_.push_back(&ref.transform_);
        ref.persistent_ = parent->gameObject().persistent_;
        ref.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    }
    lookupsChanged();
    return ref;
}

// Inside a construction scope the component is only queued for flushAwake. Outside one, a
// component on an inactive object stays asleep until activationChanged reaches it.
void Engine::attachComponent(GameObject& go, std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.owner_ = &go;
    ref.order_ = nextComponentOrder_++;
    go.components_.push_back(std::move(c));
    lookupsChanged();
    if (constructionDepth_ > 0) {
        pendingAwake_.push_back(&ref);
        return;
    }
    if (go.activeInHierarchy()) awaken(ref);
}

// Wakes a component at most once; awoken_ is set before Awake so that a nested call returns at
// once. Awake may itself disable or destroy the component or deactivate its object, so those
// states are tested again before OnEnable. Start is queued even for a disabled component, and
// runPendingStarts decides what becomes of it.
void Engine::awaken(Component& c) {
    if (c.awoken_ || c.destroyPending_) return;
    c.awoken_ = true;
    guarded(c, "Awake", [&] { c.Awake(); });
    if (c.enabled_ && !c.destroyPending_ && c.gameObject().activeInHierarchy()) deliverEnable(c);
    pendingStart_.push_back(&c);
}

// enableDelivered_ pairs the two callbacks: OnEnable cannot come twice without an OnDisable
// between, whether waking or activation asks for it. The flag changes before the callback, so a
// nested request sees the new state.
void Engine::deliverEnable(Component& c) {
    if (c.enableDelivered_) return;
    c.enableDelivered_ = true;
    guarded(c, "OnEnable", [&] { c.OnEnable(); });
}

// A component that never got its OnEnable, for instance because it was disabled from the start,
// gets no OnDisable either.
void Engine::deliverDisable(Component& c) {
    if (!c.enableDelivered_) return;
    c.enableDelivered_ = false;
    guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::flushAwake() {
    // New components may be added while waking others; they join the same pass.
    for (size_t i = 0; i < pendingAwake_.size(); ++i) {
        // Copied out by index because an Awake that adds components can make the vector
        // reallocate, which would invalidate iterators.
        Component* c = pendingAwake_[i];
        // A component on an inactive object leaves the queue unwoken; activationChanged wakes it
        // once the object becomes active.
        if (c && c->gameObject().activeInHierarchy()) awaken(*c);
    }
    pendingAwake_.clear();
}

// The activeInHierarchy_ flags must already be refreshed, as SetActive does, because awaken reads
// them before it delivers OnEnable.
void Engine::activationChanged(GameObject& root, bool nowActive) {
    // Walk the subtree; a child whose own flag is off is unaffected, and so is its subtree.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // On deactivation the root's own flag is already false, so without the exemption the walk
        // would stop at its first object.
        if (go != &root && !go->activeSelf_) continue;
        // The size is read again each turn because a callback may add components. Each one lives
        // behind a unique_ptr, so c stays valid when the vector grows.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.destroyPending_) continue;
            if (nowActive) {
                if (!c.awoken_) {
                    if (constructionDepth_ == 0) awaken(c);
                } else if (c.enabled_) {
                    deliverEnable(c);
                    // runPendingStarts drops components that are out of play, so one that has not
                    // started must be queued again here. A double entry is harmless there, because
                    // started_ is tested first.
                    if (!c.started_) pendingStart_.push_back(&c);
                }
            } else {
                deliverDisable(c);
            }
        }
        if (!nowActive) stopRoutinesOfObject(go);
        for (Transform* child : go->transform_.children_) stack.push_back(&child->gameObject());
    }
}

// Marks the whole subtree at once but queues only its root; performDestroys collects the
// descendants. Destroying a parent and then its child queues one entry. The other way round queues
// two, and the set in performDestroys merges them.
void Engine::destroyObject(GameObject* go) {
    if (!go || go->destroyPending_) return;
    go->markDestroyed();
    lookupsChanged();
    destroyQueue_.push_back(go);
}

void Engine::destroyComponent(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    lookupsChanged();
    componentDestroyQueue_.push_back(c);
}

// The queue is swapped out first, so a component queued from within a Start waits for the next
// call. Destroys are deferred, so the pointers in the batch stay valid while callbacks run.
void Engine::runPendingStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (Component* c : batch) {
        if (c->started_ || c->destroyPending_ || c->gameObject().destroyPending_) continue;
        // One out of play comes back here when it is enabled or its object activated.
        if (!c->isActiveAndEnabled()) continue;
        // Set before the callback so that a component queued twice starts once. Joining the phases
        // also comes first, so a Start that throws does not cost the component its per-frame
        // callbacks.
        c->started_ = true;
        joinPhases(c);
        guarded(*c, "Start", [&] { c->Start(); });
    }
}

// Keeps each list sorted by object id, then by order of attachment. Component 9 on object 3 runs
// before component 7 on object 5, although it was attached later.
void Engine::joinPhases(Component* c) {
    auto runsBefore = [](const Component* a, const Component* b) {
        const uint64_t ia = a->owner_->id(), ib = b->owner_->id();
        return ia != ib ? ia < ib : a->order_ < b->order_;
    };
    // Indexed by Phase, so the bits must stand in the same order as the enum.
    static constexpr uint8_t bits[kPhaseCount] = {Component::kFixedUpdateBit, Component::kUpdateBit,
                                                  Component::kLateUpdateBit};
    for (int p = 0; p < kPhaseCount; ++p) {
        if (c->defaultCallbacks_ & bits[p]) continue;
        auto& list = phases_[p];
        // Mostly the newest object: the end of the list.
        if (list.empty() || runsBefore(list.back(), c))
            list.push_back(c);
        else
            list.insert(std::upper_bound(list.begin(), list.end(), c, runsBefore), c);
    }
}

void Engine::leavePhases(Component* c) {
    for (auto& list : phases_) std::erase(list, c);
}

// Dropped entries are nulled and erased after the loop, because erasing at once would shift the
// next component under the index and skip it. Enabled, destroyed and active states are tested
// right before each call, since an earlier callback in the same pass may have changed them. The
// default bit is read after the call, so a component without its own callback costs one call.
template <class Call>
void Engine::runPhase(Phase phase, uint8_t defaultBit, const char* what, Call&& call) {
    auto& list = phases_[phase];
    // Components start only between phases, so the list does not grow while it runs.
    const size_t count = list.size();
    bool unused = false;
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || !c->enabled_ || c->destroyPending_) continue;
        GameObject& go = *c->owner_;
        if (go.destroyPending_ || !go.activeInHierarchy()) continue;
        guarded(*c, what, [&] { call(*c); });
        if (c->defaultCallbacks_ & defaultBit) {
            list[i] = nullptr;  // never overridden: not called again
            unused = true;
        }
    }
    if (unused) std::erase(list, nullptr);
}

void Engine::runFrame(float unscaledDeltaTime) {
    auto& t = detail::timeState();
    // A stall of 2 seconds counts as a third of a second, and a negative time counts as 0.
    double dt = std::clamp(static_cast<double>(unscaledDeltaTime), 0.0, kMaximumDeltaTime);
    ++frame_;
    t.frameCount = frame_;
    t.unscaledDeltaTime = static_cast<float>(dt);
    // With a time scale of 0, no fixed time builds up while Update still runs each frame.
    t.deltaTime = static_cast<float>(dt * t.timeScale);
    t.unscaledTime += dt;

    // Input
    detail::beginInputFrame();
    detail::drainMainThreadQueue();
    // Components left waiting by the previous frame start here, ahead of the input hooks and the
    // fixed steps. FixedUpdate cannot come before Start, because starting is what puts a component
    // in the list.
    runPendingStarts();
    for (auto& [order, s] : systems_) s->inputPhase();
    detail::dispatchWorldPointer();

    // Fixed steps
    fixedAccumulator_ += t.deltaTime;
    const float step = Time::fixedDeltaTime();
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 stays for the next frame.
    // The small tolerance lets a sum that rounding left a hair short count as a whole step.
    while (fixedAccumulator_ >= step - 1e-7) {
        fixedAccumulator_ -= step;
        t.inFixedStep = true;
        runPhase(kFixedPhase, Component::kFixedUpdateBit, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
        for (auto& [order, s] : systems_) s->fixedStep(step);
        t.inFixedStep = false;
    }
    // Advanced after the fixed steps, so the time field still holds the previous frame's value
    // while they run.
    t.time += t.deltaTime;

    // Catches components woken during input and the fixed steps, so that they can have their first
    // Update in this same frame.
    runPendingStarts();
    sceneStartedFlag_ = true;
    runPhase(kUpdatePhase, Component::kUpdateBit, "Update", [](Component& c) { c.Update(); });
    tickRoutines();
    runPhase(kLatePhase, Component::kLateUpdateBit, "LateUpdate", [](Component& c) { c.LateUpdate(); });
    finishFrame();
}

// With 0.01 left of a 0.02 step the result is 0.5. The clamp also covers the slightly negative
// remainder that the loop's tolerance can leave.
float Engine::fixedStepProgress() const {
    return static_cast<float>(std::clamp(fixedAccumulator_ / Time::fixedDeltaTime(), 0.0, 1.0));
}

void Engine::finishFrame() {
    performDestroys();
    performSceneLoad();
    for (auto& [order, s] : systems_) s->endOfFrame();
    detail::endOfFrameServices();
}

// Each round takes single components first, then whole object trees. Both queues are swapped out
// before any callback, so new requests land in the next round. Every doomed object's OnDisable
// calls come before the first OnDestroy, and the objects are freed only after both passes, so a
// callback can still reach another object of the same round.
void Engine::performDestroys() {
    // Destroy callbacks may destroy more; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            GameObject& go = c->gameObject();
            if (go.destroyPending_) continue;  // goes with its object below
            deliverDisable(*c);
            if (c->awoken_) guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
            stopRoutinesOf(c);
            std::erase(pendingStart_, c);
            leavePhases(c);
            // Frees the component, so it comes after its callbacks and after pendingStart_ and the
            // phase lists have let go of it.
            std::erase_if(go.components_, [&](auto& p) { return p.get() == c; });
        }

        std::vector<GameObject*> roots;
        roots.swap(destroyQueue_);
        // Each doomed object once, in the order met; membership by hash so a scene change that
        // destroys every object stays linear.
        std::vector<GameObject*> doomed;
        std::unordered_set<const GameObject*> doomedSet;
        for (GameObject* root : roots) {
            std::vector<GameObject*> stack{root};
            while (!stack.empty()) {
                GameObject* go = stack.back();
                stack.pop_back();
                if (!doomedSet.insert(go).second) continue;
                doomed.push_back(go);
                for (Transform* child : go->transform_.children_) stack.push_back(&child->gameObject());
            }
        }
        for (GameObject* go : doomed) {
            for (auto& c : go->components_) deliverDisable(*c);
        }
        for (GameObject* go : doomed) {
            for (auto& c : go->components_) {
                if (c->awoken_) guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
                stopRoutinesOf(c.get());
            }
        }
        auto ofDoomed = [&](Component* c) { return c && doomedSet.count(&c->gameObject()) != 0; };
        std::erase_if(pendingStart_, ofDoomed);
        std::erase_if(pendingAwake_, ofDoomed);
        for (auto& list : phases_) std::erase_if(list, ofDoomed);
        for (GameObject* go : doomed) {
            *go->alive_ = false;
            // Only a link to a surviving parent needs cutting here; links within the doomed set
            // disappear together with the objects.
            if (go->transform_.parent_ && !doomedSet.count(&go->transform_.parent_->gameObject()))
                go->transform_.detachFromParent();
        }
        std::erase_if(objects_, [&](auto& p) { return doomedSet.count(p.get()) != 0; });
    }
}

// destroyObject only marks and queues, so objects_ does not change under the loop. The registered
// systems, the id counters, the frame number and the target frame rate outlive a reset.
void Engine::reset() {
    for (auto& go : objects_) destroyObject(go.get());
    performDestroys();
    routines_.clear();
    pendingScene_.clear();
    activeScene_.clear();
    sceneStartedFlag_ = true;
    fixedAccumulator_ = 0;
    quit_ = false;
    auto& t = detail::timeState();
    int fps = t.targetFrameRate;
    t = detail::TimeState{};
    t.targetFrameRate = fps;
    t.frameCount = frame_;
}

}  // namespace pf
