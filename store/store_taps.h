#pragma once
// Taps on 3D objects for the store screens, and their press animation.
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace store {

// The object under a tap that ended this frame (first touch, else a released left button
// that no widget took); null when there is none.
pf::GameObject* tappedObject();
// Shrinks x and y to 0.85 and back, each half through smoothstep at `speed` per second;
// `canTap` is held false until the object is back to its size.
pf::Routine pressAnimation(pf::GameObject::Ref object, float speed, bool* canTap = nullptr);

}  // namespace store
