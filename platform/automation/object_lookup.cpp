#include "platform/automation/object_lookup.h"

#include "platform/core/engine.h"

namespace pf::automation {

namespace {
ScreenLocator& locator() {
    static ScreenLocator l;
    return l;
}
}  // namespace

GameObject* findObject(std::string_view name, bool includeInactive) {
    for (auto& go : Engine::get().objects()) {
        if (go->isDestroyed() || go->name() != name) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        return go.get();
    }
    return nullptr;
}

void setInterfaceLocator(ScreenLocator l) { locator() = std::move(l); }

std::optional<Vector2> screenPointOf(const GameObject& go) {
    if (locator()) return locator()(go);
    return std::nullopt;
}

}  // namespace pf::automation
