#pragma once
// The tap convention of the 3D screens, their press animation, and the back key.
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace menus {

// The window point of a tap that ended this frame: the first touch when one ended, else a
// released left button. None when the press went to an interface widget.
std::optional<pf::Vector2> tapReleasedThisFrame();
// The object hit by this frame's tap, or null.
pf::GameObject* tappedObject();

// 3p^2 - 2p^3 with p clamped to 0..1.
float smoothstep01(float p);
// Shrinks the object's x and y scale to 0.85 of the start and back, each half advancing by
// frame time x speed through the smoothstep curve.
pf::Routine pressAnimation(pf::GameObject::Ref object, float speed);

// Loads a scene when the back key is pressed (on any frame).
class BackKeyLoader : public pf::Component {
public:
    std::string sceneName;
    void Update() override;
};

}  // namespace menus
