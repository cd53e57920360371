#pragma once
// Where an interface object sits: anchors inside the parent's rectangle plus an offset and a size.
// Everything is in reference-canvas units with y measured from the top.
#include <typeinfo>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace pf {

class RectTransform final : public Component {
public:
    // Fractions (0..1) of the parent rectangle; (0,0) is its top-left corner.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // The point of this rectangle (0..1) that anchoredPosition places.
    Vector2 pivot{0.5f, 0.5f};
    // Offset of the pivot from its anchor reference point.
    Vector2 anchoredPosition;
    // Size added to the anchor span (the whole size when both anchors coincide).
    Vector2 sizeDelta{100, 100};

    // The object's RectTransform, added when it has none.
    static RectTransform& of(GameObject& go);
    // The object's RectTransform or nullptr.
    static RectTransform* find(const GameObject& go) { return findExact<RectTransform>(go); }

    // A component of exactly type T (a final class): cheaper than GetComponent on hot paths.
    template <class T>
    static T* findExact(const GameObject& go) {
        for (auto& c : go.components())
            if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
        return nullptr;
    }

    // The resolved rectangle on the reference canvas. A root canvas covers the whole canvas.
    Rect rect() const;
    // The rectangle this one takes inside a parent rectangle.
    Rect resolveIn(const Rect& parent) const;
    // The rectangle children are laid out in.
    Rect parentRect() const;

    // Fixed placement: x, y from the parent's top-left corner, w x h.
    void setRect(float x, float y, float w, float h);
    // Stretches over the parent, inset by the given margins.
    void stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // Resizes while keeping the anchors; works for stretched and fixed anchors alike.
    void setWidth(float w);
    void setHeight(float h);
    // Moves the rectangle so its top-left corner lands at (x, y) in the parent, keeping its size.
    void setTopLeft(float x, float y);

    bool isRootCanvas() const;
};

// Moves `t` to the end of its parent's children, so it is drawn over its siblings.
void SetAsLastSibling(Transform& t);

}  // namespace pf
