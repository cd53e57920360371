#pragma once
// Changed areas of a frame as whole-pixel rectangles, so growing and merging them is exact.

#include <cstddef>
#include <vector>

#include "platform/core/math.h"

namespace pf {

// Half-open pixel bounds: [left, right) x [top, bottom).
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelRect&) const = default;
};

// The smallest pixel rectangle holding `r`; coordinates far off any canvas are clamped.
PixelRect pixelsCovering(const Rect& r);
bool meets(const PixelRect& a, const PixelRect& b);
bool contains(const PixelRect& outer, const PixelRect& inner);
PixelRect unite(const PixelRect& a, const PixelRect& b);

// Grows every area that cuts one of `wholePictures` until it holds the picture, and merges
// areas that overlap, or any two while more than `mostAreas` remain. Ends after finitely many
// rounds: each round either grows an integer bound or removes an area.
void mergeChangedAreas(std::vector<PixelRect>& areas, const std::vector<PixelRect>& wholePictures,
                       std::size_t mostAreas);

}  // namespace pf
