#pragma once
// Long-lived services: one instance that survives scene loads; later copies destroy themselves.
#include <string>
#include <typeinfo>

#include "platform/core/engine.h"

namespace pf {

template <class T>
class SingleInstance : public Component {
public:
    static T* instance() { return instance_; }
    // The one instance, created on a new persistent object when none exists yet.
    static T& Instance() {
        if (!instance_) {
            GameObject& go = GameObject::Create(serviceObjectName());
            T& service = go.AddComponent<T>();
            // Inside a scene build Awake waits for the build to end; a caller needs it now.
            Engine::get().awakenNow(service);
        }
        return *instance_;
    }

protected:
    // Call first in Awake. False for a duplicate, which is then destroyed with its object.
    bool claimInstance(bool surviveLoads = true) {
        if (instance_ && instance_ != this) {
            GameObject::Destroy(&gameObject());
            return false;
        }
        instance_ = static_cast<T*>(this);
        if (surviveLoads) {
            GameObject* root = &gameObject();
            while (root->transform().parent()) root = &root->transform().parent()->gameObject();
            GameObject::DontDestroyOnLoad(root);
        }
        return true;
    }
    void releaseInstance() {
        if (instance_ == this) instance_ = nullptr;
    }

    void Awake() override { claimInstance(); }
    void OnDestroy() override { releaseInstance(); }

private:
    static std::string serviceObjectName() {
        std::string n = Component::typeNameOf(typeid(T));
        return n;
    }
    static inline T* instance_ = nullptr;
};

}  // namespace pf
