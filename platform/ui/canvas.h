#pragma once
// The root of an interface tree, drawn over the world on the 1280x720 reference canvas.
// A Canvas below another one is a layer of its own: drawn and hit at its own sortingOrder,
// outside its ancestors' clipping (pop-up lists use that).
#include "platform/core/component.h"

namespace pf {

class Canvas final : public Component {
public:
    // Higher orders are drawn later and take presses first; equal orders go by creation.
    int sortingOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Clips what the object's descendants draw, and where they can be hit, to its rectangle.
class RectMask final : public Component {};

}  // namespace pf
