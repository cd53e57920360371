/*
 * Positions a group's active children as a column, a row or a grid, computed afresh on every
 * refresh(). Columns and rows first measure the children, then resize the group if asked, then
 * read its rectangle again and place each child in it. The grid ignores the children's own sizes
 * and works from cellSize. Children are measured before the resize because the size of one
 * anchored to the group may depend on the group's.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace pf {

namespace {
// Share of the spare width left of the children; alongY() gives the share above them.
float alongX(TextAlign a) {
    switch (a) {
        case TextAlign::UpperCenter: case TextAlign::MiddleCenter: case TextAlign::LowerCenter: return 0.5f;
        case TextAlign::UpperRight: case TextAlign::MiddleRight: case TextAlign::LowerRight: return 1.0f;
        default: return 0.0f;
    }
}
float alongY(TextAlign a) {
    switch (a) {
        case TextAlign::MiddleLeft: case TextAlign::MiddleCenter: case TextAlign::MiddleRight: return 0.5f;
        case TextAlign::LowerLeft: case TextAlign::LowerCenter: case TextAlign::LowerRight: return 1.0f;
        default: return 0.0f;
    }
}

// Places a child at an absolute canvas rectangle, pinned to the group's top-left corner.
void place(RectTransform& child, const Rect& group, float x, float y, float w, float h) {
    // Turns canvas coordinates into an offset from the group's corner.
    child.setRect(x - group.x, y - group.y, w, h);
}
}  // namespace

std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform().children()) {
        GameObject& go = t->gameObject();
        // Hidden children are skipped and leave no gap, as are destroyed ones still listed under
        // the parent.
        if (!go.activeSelf() || go.isDestroyed()) continue;
        if (auto* rt = go.GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

Rect LayoutGroup::innerRect() const { return inset(rectTransform().rect()); }

Rect LayoutGroup::inset(const Rect& r) const {
    return {r.x + padding.left, r.y + padding.top, r.width - padding.left - padding.right,
            r.height - padding.top - padding.bottom};
}

float LayoutGroup::measureRun(const std::vector<RectTransform*>& kids, float spacing, bool vertical,
                              std::vector<Rect>& sizes) const {
    float total = 0;
    const Rect before = rectTransform().rect();
    for (RectTransform* k : kids) {
        // Appended in the order of kids, so callers pass an empty vector and use the same index
        // for both.
        sizes.push_back(k->resolveIn(before));
        total += vertical ? sizes.back().height : sizes.back().width;
    }
    // Three 46-high children with spacing 10 make 138 + 20 = 158. The empty test matters because
    // size() - 1 is unsigned and would wrap.
    if (!kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);
    return total;
}

void VerticalLayoutGroup::refresh() {
    auto kids = layoutChildren();
    std::vector<Rect> sizes;
    const float total = measureRun(kids, spacing, true, sizes);
    if (fitHeight) rectTransform().setHeight(total + padding.top + padding.bottom);

    // Read after setHeight(), which may have changed the rectangle.
    Rect group = rectTransform().rect();
    Rect inner = inset(group);
    // When the children overflow, the spare room counts as zero and they start at the top edge
    // whatever the alignment.
    float y = inner.y + std::max(0.0f, inner.height - total) * alongY(childAlignment);
    for (size_t i = 0; i < kids.size(); ++i) {
        float w = controlChildWidth ? inner.width : sizes[i].width;
        // With controlChildWidth on, w equals the inner width and alignment has no effect across
        // the column.
        float x = inner.x + (inner.width - w) * alongX(childAlignment);
        place(*kids[i], group, x, y, w, sizes[i].height);
        y += sizes[i].height + spacing;
    }
}

void HorizontalLayoutGroup::refresh() {
    auto kids = layoutChildren();
    std::vector<Rect> sizes;
    const float total = measureRun(kids, spacing, false, sizes);
    if (fitWidth) rectTransform().setWidth(total + padding.left + padding.right);

    Rect group = rectTransform().rect();
    Rect inner = inset(group);
    // Children 180 wide in an inner width of 300, centred, start 60 in.
    float x = inner.x + std::max(0.0f, inner.width - total) * alongX(childAlignment);
    for (size_t i = 0; i < kids.size(); ++i) {
        float h = controlChildHeight ? inner.height : sizes[i].height;
        float y = inner.y + (inner.height - h) * alongY(childAlignment);
        place(*kids[i], group, x, y, sizes[i].width, h);
        x += sizes[i].width + spacing;
    }
}

void GridLayoutGroup::refresh() {
    auto kids = layoutChildren();
    const int n = static_cast<int>(kids.size());
    Rect inner = innerRect();
    int cols = std::max(1, columns);
    if (columns <= 0 && cellSize.x + spacing.x > 0)
        cols = std::max(1, static_cast<int>(std::floor((inner.width + spacing.x) / (cellSize.x + spacing.x))));
    // A single short row is aligned by the cells it really has: two cells in a four-column grid
    // centre as a block two wide.
    int used = std::min(cols, std::max(n, 1));
    // Rounds up, so 9 cells in 4 columns take 3 rows; no cells give 0 rows and a height of padding
    // alone.
    int rows = (n + cols - 1) / cols;
    float blockW = used * cellSize.x + (used - 1) * spacing.x;
    float blockH = rows > 0 ? rows * cellSize.y + (rows - 1) * spacing.y : 0;
    if (fitHeight) rectTransform().setHeight(blockH + padding.top + padding.bottom);
    Rect group = rectTransform().rect();
    // Worked out again because fitHeight may have changed the height; the column count stays as
    // chosen from the width.
    inner = inset(group);
    float x0 = inner.x + std::max(0.0f, inner.width - blockW) * alongX(childAlignment);
    float y0 = inner.y + std::max(0.0f, inner.height - blockH) * alongY(childAlignment);
    for (int i = 0; i < n; ++i) {
        // With 4 columns, index 5 lands in column 1 of row 1.
        int col = i % cols, row = i / cols;
        place(*kids[static_cast<size_t>(i)], group, x0 + col * (cellSize.x + spacing.x),
              y0 + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

}  // namespace pf
