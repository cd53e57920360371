/*
 * Turns anchors, pivot, offset and size into rectangles on the reference canvas. rect() climbs
 * through the parents' RectTransforms and resolveIn() does the arithmetic for one level on the way
 * back. Nothing is cached, so a query costs one step per ancestor and sees the current field
 * values. setWidth, setHeight and setTopLeft resolve the parent first, so what they store fits the
 * parent's size at the time of the call.
 */
#include "platform/ui/rect_transform.h"

#include "platform/camera/screen.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace pf {

namespace {
constexpr Rect kFullCanvas{0, 0, Screen::kReferenceWidth, Screen::kReferenceHeight};

const RectTransform* parentRectTransform(const Component& c) {
    const Transform* p = c.transform().parent();
    return p ? RectTransform::find(p->gameObject()) : nullptr;
}
}  // namespace

RectTransform& RectTransform::of(GameObject& go) {
    if (auto* rt = find(go)) return *rt;
    return go.AddComponent<RectTransform>();
}

bool RectTransform::isRootCanvas() const {
    return !parentRectTransform(*this) && findExact<Canvas>(gameObject());
}

Rect RectTransform::parentRect() const {
    const RectTransform* p = parentRectTransform(*this);
    return p ? p->rect() : kFullCanvas;
}

Rect RectTransform::rect() const {
    const RectTransform* p = parentRectTransform(*this);
    if (p) return resolveIn(p->rect());
    return findExact<Canvas>(gameObject()) ? kFullCanvas : resolveIn(kFullCanvas);
}

Rect RectTransform::resolveIn(const Rect& parent) const {
    float minX = parent.x + anchorMin.x * parent.width;
    float maxX = parent.x + anchorMax.x * parent.width;
    float minY = parent.y + anchorMin.y * parent.height;
    float maxY = parent.y + anchorMax.y * parent.height;
    // With parent x 100 and width 400, anchors 0 to 1, pivot 0, offset 10 and sizeDelta -30, w is
    // 370 and the left edge is 110.
    float w = maxX - minX + sizeDelta.x;
    float h = maxY - minY + sizeDelta.y;
    float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float py = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

void RectTransform::setRect(float x, float y, float w, float h) {
    anchorMin = anchorMax = {0, 0};
    pivot = {0, 0};
    anchoredPosition = {x, y};
    sizeDelta = {w, h};
}

void RectTransform::stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0, 0};
    anchoredPosition = {left, top};
    sizeDelta = {-(left + right), -(top + bottom)};
}

void RectTransform::setWidth(float w) {
    // Inverts the size formula in resolveIn: width 300 on anchors 0 to 1 in a 400-wide parent
    // stores -100.
    sizeDelta.x = w - (anchorMax.x - anchorMin.x) * parentRect().width;
}

void RectTransform::setHeight(float h) {
    sizeDelta.y = h - (anchorMax.y - anchorMin.y) * parentRect().height;
}

void RectTransform::setTopLeft(float x, float y) {
    Rect parent = parentRect();
    Rect now = resolveIn(parent);
    // The rectangle moves one for one with anchoredPosition, so adding the missing distance works
    // for whatever anchors and pivot are set.
    anchoredPosition.x += (parent.x + x) - now.x;
    anchoredPosition.y += (parent.y + y) - now.y;
}

void SetAsLastSibling(Transform& t) {
    Transform* parent = t.parent();
    if (!parent) return;
    t.setParent(nullptr, false);
    t.setParent(parent, false);
}

}  // namespace pf
