#pragma once
// Listener lists for widget events and weak references between components.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"

namespace pf {

namespace detail {
void reportListenerFailure(const char* what);
}

// Listeners run in the order they were added; one that throws is logged and the rest still run.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::make_shared<Listener>(std::move(listener)));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        // A copy, so listeners may add or clear listeners while the event runs.
        auto snapshot = listeners_;
        for (auto& l : snapshot) {
            try {
                (*l)(args...);
            } catch (const std::exception& ex) {
                detail::reportListenerFailure(ex.what());
            } catch (...) {
                detail::reportListenerFailure("unknown exception");
            }
        }
    }

private:
    std::vector<std::shared_ptr<Listener>> listeners_;
};

// A component pointer that reads as null once the component or its object is destroyed.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* component) { reset(component); }  // NOLINT: assigning a pointer is the point
    ComponentRef& operator=(T* component) {
        reset(component);
        return *this;
    }

    void reset(T* component = nullptr) {
        ptr_ = component;
        object_ = component ? component->gameObject().ref() : GameObject::Ref{};
    }
    T* get() const {
        GameObject* go = object_.get();
        if (!go || !ptr_) return nullptr;
        const Component* base = ptr_;
        for (auto& c : go->components())
            if (c.get() == base) return ptr_;
        return nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* ptr_ = nullptr;
    GameObject::Ref object_;
};

}  // namespace pf
