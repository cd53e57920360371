#include "platform/automation/object_lookup.h"

#include "platform/core/engine.h"

namespace pf::automation {

namespace {
ScreenLocator& locator() {
    static ScreenLocator l;
    return l;
}

bool usable(const GameObject& go, bool includeInactive) {
    return !go.isDestroyed() && (includeInactive || go.activeInHierarchy());
}

// Depth first in child order, the way a scene lists an object's own tree.
GameObject* findBelow(const Transform& parent, std::string_view name, bool includeInactive) {
    for (Transform* child : parent.children()) {
        GameObject& go = child->gameObject();
        if (go.name() == name && usable(go, includeInactive)) return &go;
        if (GameObject* deeper = findBelow(*child, name, includeInactive)) return deeper;
    }
    return nullptr;
}

GameObject* findTop(std::string_view name, bool includeInactive) {
    for (auto& go : Engine::get().objects())
        if (go->name() == name && usable(*go, includeInactive)) return go.get();
    return nullptr;
}

// "A/B/C": B among A's descendants, C among B's. Every A of that name is tried, so a path
// still resolves when an earlier object shares the first name.
GameObject* findPath(std::string_view path, bool includeInactive) {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& go : Engine::get().objects()) {
        if (go->name() != first || !usable(*go, includeInactive)) continue;
        GameObject* at = go.get();
        std::string_view rest = path.substr(slash + 1);
        while (at && !rest.empty()) {
            const auto next = rest.find('/');
            at = findBelow(at->transform(), rest.substr(0, next), includeInactive);
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        }
        if (at) return at;
    }
    return nullptr;
}
}  // namespace

GameObject* findObject(std::string_view name, bool includeInactive) {
    if (GameObject* exact = findTop(name, includeInactive)) return exact;
    if (name.find('/') == std::string_view::npos || name.front() == '/' || name.back() == '/') return nullptr;
    return findPath(name, includeInactive);
}

void setInterfaceLocator(ScreenLocator l) { locator() = std::move(l); }

std::optional<Vector2> screenPointOf(const GameObject& go) {
    if (locator()) return locator()(go);
    return std::nullopt;
}

}  // namespace pf::automation
