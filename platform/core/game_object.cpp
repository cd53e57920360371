/*
 * Changes and searches scene objects, leaving creation, attachment and destruction to the Engine.
 * Active state and persistence are cached on each object, so a change is pushed down through the
 * subtree instead of being worked out on every query. Changes that can alter a search result move
 * the engine's lookup generation. Find and FindWithTag reuse their earlier answers for as long as
 * that number stands still.
 */
#include "platform/core/game_object.h"

#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace pf {

GameObject::GameObject(std::string name, uint64_t id) : name_(std::move(name)), id_(id), transform_(*this) {}

// Surviving children become roots and the object leaves its parent's list, so neither side keeps a
// pointer to freed memory.
GameObject::~GameObject() {
    *alive_ = false;
    for (Transform* child : transform_.children_) child->parent_ = nullptr;
    transform_.detachFromParent();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Engine::get().createObject(std::move(name), parent);
}

// Parents are handled before their children, because each child reads its parent's freshly cached
// flag. Below an object that is off, a child comes out inactive even when its own flag is on.
void GameObject::refreshActiveInHierarchy() {
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        const Transform* parent = go->transform_.parent();
        go->activeInHierarchy_ = go->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
        for (Transform* child : go->transform_.children_) stack.push_back(&child->gameObject());
    }
    Engine::get().lookupsChanged();
}

// Compares the effective state before and after. Switching on a child of an inactive parent
// changes only its own flag, so no callbacks go out.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    refreshActiveInHierarchy();
    bool now = activeInHierarchy();
    if (was != now && !destroyPending_) Engine::get().activationChanged(*this, now);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Engine::get().attachComponent(*this, std::move(component));
}

// Moving a persistent object under a non-persistent root takes persistence away from it and its
// whole subtree.
void GameObject::onParentChanged() {
    // A child follows its root's persistence.
    const Transform* root = &transform_;
    while (root->parent()) root = root->parent();
    bool p = root->gameObject().persistent_;
    std::vector<Transform*> stack{&transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().persistent_ = p;
        for (Transform* c : t->children()) stack.push_back(c);
    }
    refreshActiveInHierarchy();
}

// Flags the whole subtree without running callbacks, so searches skip the descendants from the
// Destroy call on.
void GameObject::markDestroyed() {
    destroyPending_ = true;
    for (Transform* child : transform_.children()) child->gameObject().markDestroyed();
}

void GameObject::setName(std::string name) {
    name_ = std::move(name);
    Engine::get().lookupsChanged();
}

void GameObject::setTag(std::string tag) {
    tag_ = std::move(tag);
    Engine::get().lookupsChanged();
}

namespace {
// Among several matches the oldest active object wins, because objects() is in creation order.
template <class Pred>
GameObject* findFirst(Pred&& pred) {
    for (auto& go : Engine::get().objects())
        if (!go->isDestroyed() && go->activeInHierarchy() && pred(*go)) return go.get();
    return nullptr;
}

// The last answers of name and tag lookups, good while the scene's lookup generation stands.
class LookupMemo {
public:
    // Searches once per key and generation while there is room. A null answer is kept too, so
    // asking repeatedly for a missing name costs one hash lookup instead of a walk over the scene.
    template <class Search>
    GameObject* get(std::string_view key, Search&& search) {
        const uint64_t generation = Engine::get().lookupGeneration();
        if (generation != generation_) {
            answers_.clear();
            generation_ = generation;
        }
        if (auto it = answers_.find(key); it != answers_.end()) return it->second;
        GameObject* found = search();
        // A lookup's own side effects cannot move the generation; keep the answer only if so.
        if (Engine::get().lookupGeneration() == generation && answers_.size() < kMaxAnswers)
            answers_.emplace(std::string(key), found);
        return found;
    }

private:
    // Once full, new keys are searched afresh on each call until the generation moves and empties
    // the table.
    static constexpr std::size_t kMaxAnswers = 256;
    // Together with std::equal_to<> this lets find take a string_view without building a
    // std::string; only storing an answer copies the key.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // The engine counts from 1, so the first call finds a mismatch and takes over the current
    // generation.
    uint64_t generation_ = 0;
    std::unordered_map<std::string, GameObject*, Hash, std::equal_to<>> answers_;
};
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    static LookupMemo memo;
    return memo.get(name, [&] { return findFirst([&](const GameObject& g) { return g.name_ == name; }); });
}

// Has its own memo, since the same text may be one object's name and another's tag.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    static LookupMemo memo;
    return memo.get(tag, [&] { return findFirst([&](const GameObject& g) { return g.tag_ == tag; }); });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& go : Engine::get().objects())
        if (!go->isDestroyed() && go->activeInHierarchy() && go->tag_ == tag) out.push_back(go.get());
    return out;
}

void GameObject::Destroy(GameObject* object) { Engine::get().destroyObject(object); }
void GameObject::Destroy(Component* component) { Engine::get().destroyComponent(component); }

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform_.parent()) {
        log::error("DontDestroyOnLoad only works for root objects");
        return;
    }
    object->persistent_ = true;
    // A root is its own topmost ancestor, so this call copies the new flag down to all its
    // descendants.
    object->onParentChanged();
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    Engine::ConstructionScope scope;
    return prefab(parent);
}

// Position and rotation are set while the scope is still open, so Awake already sees the object in
// its place.
GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Vector3& eulerDegrees, Transform* parent) {
    Engine::ConstructionScope scope;
    GameObject& go = prefab(parent);
    go.transform().setPosition(position);
    go.transform().setEulerAngles(eulerDegrees);
    return go;
}

}  // namespace pf
