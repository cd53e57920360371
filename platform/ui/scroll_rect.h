#pragma once
// A viewport onto larger content, moved by the wheel and by dragging, clamped to the content.
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"
#include "platform/ui/ui_event.h"

namespace pf {

class ScrollRect : public UiElement, public IPointerHandler {
public:
    // The moving rectangle; anchor it to the viewport's top-left corner.
    ComponentRef<RectTransform> content;
    // What the content is seen through (clipped to); this object when not set.
    ComponentRef<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    // Canvas units per wheel notch.
    float scrollSensitivity = 48;
    bool showScrollbars = true;

    // How far the content's top-left corner is scrolled past the viewport's (>= 0 when clamped).
    Vector2 scrollOffset() const;
    void setScrollOffset(Vector2 offset);
    // Scrolls the least amount that shows the whole child (or its top when it is taller).
    void scrollIntoView(const RectTransform& child);

    void refresh() override;
    void drawAfterChildren(DrawContext& ctx) override;
    void OnDrag(const PointerEventData& e) override;
    bool OnScroll(const PointerEventData& e) override;

private:
    Rect viewRect() const;
    void moveContent(Vector2 delta);
    void clamp();
};

}  // namespace pf
