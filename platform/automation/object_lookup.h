#pragma once
// How the automation finds objects by name and the window point that presses them.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/game_object.h"

namespace pf::automation {

// First object with the name in creation order; inactive ones only when asked. A name that
// no object has may be a path "A/B/C": B is found among A's descendants, C among B's.
GameObject* findObject(std::string_view name, bool includeInactive);

// Interface widgets are pressed at their rectangle's centre; the interface installs this.
using ScreenLocator = std::function<std::optional<Vector2>(const GameObject&)>;
void setInterfaceLocator(ScreenLocator locator);
// The interface locator's answer, or nullopt (then the caller projects the world position).
std::optional<Vector2> screenPointOf(const GameObject& go);

}  // namespace pf::automation
