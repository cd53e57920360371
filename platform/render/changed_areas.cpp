#include "platform/render/changed_areas.h"

#include <algorithm>
#include <cmath>

namespace pf {
namespace {

// Far beyond any canvas, and small enough that sums of bounds never overflow.
constexpr double kFarthest = 1 << 24;

int clampedFloor(float v) { return static_cast<int>(std::clamp(std::floor(double(v)), -kFarthest, kFarthest)); }
int clampedCeil(float v) { return static_cast<int>(std::clamp(std::ceil(double(v)), -kFarthest, kFarthest)); }

}  // namespace

PixelRect pixelsCovering(const Rect& r) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return {};
    return {clampedFloor(r.x), clampedFloor(r.y), clampedCeil(r.x + r.width), clampedCeil(r.y + r.height)};
}

bool meets(const PixelRect& a, const PixelRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void mergeChangedAreas(std::vector<PixelRect>& areas, const std::vector<PixelRect>& wholePictures,
                       std::size_t mostAreas) {
    for (bool grew = true; grew;) {
        grew = false;
        for (const PixelRect& picture : wholePictures)
            for (PixelRect& a : areas)
                if (meets(picture, a) && !contains(a, picture)) {
                    a = unite(a, picture);
                    grew = true;
                }
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j)
                if (meets(areas[i], areas[j]) || areas.size() > mostAreas) {
                    areas[i] = unite(areas[i], areas[j]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    grew = true;
                    j = i;
                }
    }
}

}  // namespace pf
