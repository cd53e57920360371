#pragma once
// Groups that place their active children every pass and can size themselves to fit them.
#include <vector>

#include "platform/ui/graphic.h"

namespace pf {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public UiElement {
public:
    Padding padding;
    // Where children sit when they take less room than the group.
    TextAlign childAlignment = TextAlign::UpperLeft;

protected:
    std::vector<RectTransform*> layoutChildren() const;
    Rect innerRect() const;
    Rect inset(const Rect& r) const;
    // Each child's rectangle in the group as it stands now, and the length of the run they make
    // along one axis, spacing included.
    float measureRun(const std::vector<RectTransform*>& kids, float spacing, bool vertical,
                     std::vector<Rect>& sizes) const;
};

// A column. With fitHeight the group's height follows its children (content of a scroll view).
class VerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Children take the whole inner width; otherwise they keep their own width.
    bool controlChildWidth = true;
    bool fitHeight = false;
    void refresh() override;
};

// A row; fitWidth sizes the group to its children.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool controlChildHeight = true;
    bool fitWidth = false;
    void refresh() override;
};

// Rows of equal cells, left to right, top to bottom.
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    // Cells per row; 0 fits as many as the width allows.
    int columns = 0;
    bool fitHeight = false;
    void refresh() override;
};

}  // namespace pf
