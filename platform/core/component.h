#pragma once
// Base of every behaviour on a scene object. The engine calls the virtual callbacks in frame order:
// input -> fixed steps (FixedUpdate, physics, contacts) -> Update -> timed routines -> LateUpdate
// -> deferred destroys and scene loads -> render.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <typeinfo>

#include "platform/core/routine.h"

namespace pf {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True from the Destroy call on; the component is removed at the end of the frame.
    bool isDestroyed() const { return destroyPending_; }
    // The component's class name, for logs.
    std::string typeName() const;
    static std::string typeNameOf(const std::type_info& type);

    // Runs the routine at once up to its first wait; it then resumes each frame after Update.
    // Stopped when the object is destroyed or deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // The defaults of the three per-frame callbacks note that they were not overridden, so the
    // engine stops calling them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { defaultCallbacks_ |= kFixedUpdateBit; }
    virtual void Update() { defaultCallbacks_ |= kUpdateBit; }
    virtual void LateUpdate() { defaultCallbacks_ |= kLateUpdateBit; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}

    // World pointer callbacks on the object whose collider a press hit: down once, drag every
    // frame while held, up when released wherever the pointer is then.
    virtual void OnPointerDown() {}
    virtual void OnPointerDrag() {}
    virtual void OnPointerUp() {}

    // Adds this component's observable fields (text, interactable...) to an automation report.
    virtual void describe(nlohmann::json& /*out*/) const {}

private:
    friend class GameObject;
    friend class Engine;
    static constexpr uint8_t kFixedUpdateBit = 1, kUpdateBit = 2, kLateUpdateBit = 4;
    GameObject* owner_ = nullptr;
    uint64_t order_ = 0;             // attach order across the process: (object id, order_) is frame order
    uint8_t defaultCallbacks_ = 0;   // per-frame callbacks found not overridden
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;  // OnEnable sent and OnDisable not yet
    bool started_ = false;
    bool destroyPending_ = false;
};

}  // namespace pf
