#pragma once
// Scene objects: a name, a tag, an active flag, a transform and components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace pf {

class Scene;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Creates an object in the scene being built or the active scene, under `parent` when given.
    static GameObject& Create(std::string name, Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    uint64_t id() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date as objects are activated and moved, so asking costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // True from the Destroy call on; the object is removed at the end of the frame.
    bool isDestroyed() const { return destroyPending_; }
    bool persistent() const { return persistent_; }

    // Lookups over the active scene and the objects that survive loads, in creation order.
    // Objects already destroyed this frame and inactive objects are not found.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Deferred to the end of the frame; takes the children along.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Keeps a root object (and its children) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    // A weak reference: null once the object is gone.
    class Ref {
    public:
        Ref() = default;
        GameObject* get() const { return alive_ && *alive_ ? object_ : nullptr; }
        explicit operator bool() const { return get() != nullptr; }
        GameObject* operator->() const { return get(); }

    private:
        friend class GameObject;
        GameObject* object_ = nullptr;
        std::shared_ptr<bool> alive_;
    };
    Ref ref() { Ref r; r.object_ = this; r.alive_ = alive_; return r; }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    GameObject(std::string name, uint64_t id);

    void attach(std::unique_ptr<Component> component);
    void onParentChanged();
    void markDestroyed();
    // Recomputes the cached flag of this object and its subtree from their parents.
    void refreshActiveInHierarchy();

    std::string name_;
    std::string tag_ = "Untagged";
    uint64_t id_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A template of an object tree: a builder that creates fresh objects under a parent.
using Prefab = std::function<GameObject&(Transform* parent)>;
// Builds a prefab; components see Awake only after the whole tree is built and configured.
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Vector3& eulerDegrees,
                        Transform* parent = nullptr);

}  // namespace pf
