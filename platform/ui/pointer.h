#pragma once
// Pointer events for interface components, in reference-canvas units.
#include "platform/core/math.h"

namespace pf {

struct PointerEventData {
    Vector2 position;       // where the pointer is now
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // movement since the previous event of this press
    Vector2 scrollDelta;    // wheel notches (OnScroll only); y > 0 scrolls up
};

// Implement on a component (next to Component) to receive the presses that land on the
// object or its descendants. The nearest such component above the pressed graphic gets
// down, every drag while held, and up wherever the pointer is released.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Return true when the wheel was used; otherwise it goes on to the next handler above.
    virtual bool OnScroll(const PointerEventData&) { return false; }
};

}  // namespace pf
