/*
 * Scrolls by moving the content's anchoredPosition, so the scroll position is not stored but
 * worked out from the content and view rectangles. Dragging, the wheel, setScrollOffset and
 * scrollIntoView all go through moveContent, which drops disabled axes and then clamps. refresh()
 * clamps again, which pulls the content back after its size or the view's size has changed.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace pf {

Rect ScrollRect::viewRect() const {
    const RectTransform* v = viewport.get();
    return v ? v->rect() : rectTransform().rect();
}

Vector2 ScrollRect::scrollOffset() const {
    const RectTransform* c = content.get();
    if (!c) return {};
    Rect v = viewRect(), r = c->rect();
    return {v.x - r.x, v.y - r.y};
}

void ScrollRect::setScrollOffset(Vector2 offset) {
    Vector2 now = scrollOffset();
    // A larger offset means content further up or left, hence now minus offset: going from 50 to
    // 80 moves it by -30.
    moveContent({now.x - offset.x, now.y - offset.y});
}

void ScrollRect::scrollIntoView(const RectTransform& child) {
    Rect v = viewRect(), r = child.rect();
    Vector2 d;
    if (r.y + r.height > v.y + v.height) d.y = (v.y + v.height) - (r.y + r.height);
    // The near edge is tested last, with the first shift included, so it wins. In a view from 0 to
    // 100, a child at 120 to 150 moves by -50; one at 120 to 320 would move by -220, which is
    // corrected to -120 to show its top.
    if (r.y + d.y < v.y) d.y = v.y - r.y;
    if (r.x + r.width > v.x + v.width) d.x = (v.x + v.width) - (r.x + r.width);
    if (r.x + d.x < v.x) d.x = v.x - r.x;
    moveContent(d);
}

void ScrollRect::moveContent(Vector2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    if (horizontal) c->anchoredPosition.x += delta.x;
    if (vertical) c->anchoredPosition.y += delta.y;
    clamp();
}

void ScrollRect::clamp() {
    RectTransform* c = content.get();
    if (!c) return;
    Rect v = viewRect(), r = c->rect();
    // Content smaller than the viewport sits at its top-left; larger content may not leave a gap.
    auto limit = [](float pos, float size, float viewPos, float viewSize) {
        // A view of 100 at 0 with content of 300 allows positions -200 to 0. For smaller content
        // both bounds equal viewPos, which pins it there.
        float lowest = viewPos + std::min(0.0f, viewSize - size);
        return std::clamp(pos, lowest, viewPos) - pos;
    };
    if (horizontal) c->anchoredPosition.x += limit(r.x, r.width, v.x, v.width);
    if (vertical) c->anchoredPosition.y += limit(r.y, r.height, v.y, v.height);
}

void ScrollRect::refresh() {
    GameObject& view = viewport ? viewport->gameObject() : gameObject();
    if (!view.GetComponent<RectMask>()) view.AddComponent<RectMask>();
    clamp();
}

void ScrollRect::drawAfterChildren(DrawContext& ctx) {
    const RectTransform* c = content.get();
    if (!showScrollbars || !c) return;
    Rect v = viewRect(), r = c->rect();
    const Color bar(1, 1, 1, 0.35f);
    if (vertical && r.height > v.height + 0.5f) {
        // The bar's length is the visible share of the view, at least 24. A 200-high view on
        // 800-high content gets 50, and at offset 300 t is 0.5, which puts the bar 75 down.
        float h = std::max(24.0f, v.height * v.height / r.height);
        float t = std::clamp((v.y - r.y) / (r.height - v.height), 0.0f, 1.0f);
        ctx.fillRoundedRect({v.x + v.width - 7, v.y + t * (v.height - h), 4, h}, 2, bar);
    }
    if (horizontal && r.width > v.width + 0.5f) {
        float w = std::max(24.0f, v.width * v.width / r.width);
        float t = std::clamp((v.x - r.x) / (r.width - v.width), 0.0f, 1.0f);
        ctx.fillRoundedRect({v.x + t * (v.width - w), v.y + v.height - 7, w, 4}, 2, bar);
    }
}

void ScrollRect::OnDrag(const PointerEventData& e) { moveContent(e.delta); }

bool ScrollRect::OnScroll(const PointerEventData& e) {
    if (!content) return false;
    Vector2 w = e.scrollDelta;
    // A plain wheel scrolls a sideways-only view sideways.
    if (horizontal && !vertical && w.x == 0) w.x = -w.y;
    bool used = (vertical && w.y != 0) || (horizontal && w.x != 0);
    // The result does not depend on whether the content moved, so a view already at its end still
    // uses up the wheel.
    if (used) moveContent({-w.x * scrollSensitivity, w.y * scrollSensitivity});
    return used;
}

}  // namespace pf
