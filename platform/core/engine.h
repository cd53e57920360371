#pragma once
// The frame loop and object lifecycle. One engine per process, main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace pf {

// Subsystems (physics, interface, rendering) plug into the frame through these hooks.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Runs inside each fixed step, after every FixedUpdate: simulate, then deliver contacts.
    virtual void fixedStep(float /*dt*/) {}
    // Runs in the input phase, after the input state of the frame is known.
    virtual void inputPhase() {}
    // Runs after the deferred destroys and scene loads of a frame.
    virtual void endOfFrame() {}
    // The non-persistent objects are about to be destroyed for a scene load.
    virtual void sceneUnloading() {}
};

class Engine {
public:
    static Engine& get();

    // One whole frame: input, fixed steps, Update, routines, LateUpdate, destroys and loads.
    void runFrame(float unscaledDeltaTime);
    uint64_t frameCount() const { return frame_; }
    // How far scaled time has run past the last fixed step, as a fraction of a step (0..1):
    // drawing uses it to place bodies between their last two physics poses.
    float fixedStepProgress() const;

    void addSystem(EngineSystem* system, int order);
    void removeSystem(EngineSystem* system);

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Destroys every object (persistent ones too), routines, pending loads; resets time.
    // For tests and for a clean shutdown.
    void reset();

    // Objects in creation order (persistent and scene objects), destroyed ones included until
    // the end of their frame.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // While at least one scope is open, Awake/OnEnable of new components wait for the scope to end,
    // so builders can configure components before they wake.
    class ConstructionScope {
    public:
        ConstructionScope();
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;
    };

    // Wakes a component at once, even inside a construction scope (services asked for mid-build).
    void awakenNow(Component& c) {
        if (c.gameObject().activeInHierarchy()) awaken(c);
    }

    // Moves on whenever what a lookup over the scene could find may have changed (objects made,
    // destroyed, activated, moved, renamed or retagged; components added, removed or switched),
    // so lookups can keep their last answer while it stays the same.
    uint64_t lookupGeneration() const { return lookupGeneration_; }

    // Runs a callback with the failure convention: an exception is logged and play goes on.
    static void guarded(const Component& c, const char* what, const std::function<void()>& fn);
    // The same without wrapping the callback in a std::function.
    template <class Fn>
    static void guarded(const Component& c, const char* what, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            reportFailure(c, what, ex.what());
        } catch (...) {
            reportFailure(c, what, nullptr);
        }
    }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    struct RoutineEntry;
    Engine();

    GameObject& createObject(std::string name, Transform* parent);
    void lookupsChanged() { ++lookupGeneration_; }
    void attachComponent(GameObject& go, std::unique_ptr<Component> c);
    void awaken(Component& c);
    void activationChanged(GameObject& root, bool nowActive);
    void deliverEnable(Component& c);
    void deliverDisable(Component& c);
    void destroyObject(GameObject* go);
    void destroyComponent(Component* c);
    void flushAwake();
    void runPendingStarts();
    static void reportFailure(const Component& c, const char* what, const char* message);
    // The components that run each per-frame callback, in frame order.
    enum Phase { kFixedPhase, kUpdatePhase, kLatePhase, kPhaseCount };
    void joinPhases(Component* c);
    void leavePhases(Component* c);
    template <class Call>
    void runPhase(Phase phase, uint8_t defaultBit, const char* what, Call&& call);
    void finishFrame();
    void performDestroys();
    void performSceneLoad();

    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Component* owner);
    void stopRoutinesOfObject(const GameObject* go);
    void tickRoutines();
    bool routineReady(const RoutineEntry& e) const;
    void resumeRoutine(RoutineEntry& e);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> phases_[kPhaseCount];
    uint64_t nextComponentOrder_ = 1;
    uint64_t lookupGeneration_ = 1;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::pair<int, EngineSystem*>> systems_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    int constructionDepth_ = 0;
    uint64_t nextObjectId_ = 1;
    RoutineId nextRoutineId_ = 1;
    uint64_t frame_ = 0;
    double fixedAccumulator_ = 0;
    bool quit_ = false;

    std::string pendingScene_;
    std::string activeScene_;
    bool sceneStartedFlag_ = true;
};

}  // namespace pf
