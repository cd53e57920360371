#pragma once
// The arithmetic of the logo panel: how an imported picture is sized, zoomed and cut to the
// 800x800 logo the player sees through the frame.
#include <memory>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace editor {

inline constexpr int kLogoSize = 800;

// Where the picture stands in the adjuster: its rectangle's size and scale, its anchored
// position (offset of its centre from the view's centre, y down) and the view's size.
struct AdjusterGeometry {
    float width = 0, height = 0;
    float scaleX = 1, scaleY = 1;
    float x0 = 0, y0 = 0;
    float viewWidth = kLogoSize, viewHeight = kLogoSize;
};

// The picture's size in panel units: its longer side becomes `longSide`.
pf::Vector2 fittedSize(int pixelWidth, int pixelHeight, float longSide = kLogoSize);
// The zoom after `increment`, kept within [minScale, maxScale].
float zoomedScale(float scale, float increment, float minScale, float maxScale);
// Fully transparent pixels become opaque white, so see-through parts of a picture end up white.
void whitenTransparent(pf::Texture& picture);
// The 800x800 cut of the picture as placed; pixels the picture does not cover stay transparent.
std::shared_ptr<pf::Texture> extractAdjusted(const pf::Texture& picture, const AdjusterGeometry& g);

}  // namespace editor
