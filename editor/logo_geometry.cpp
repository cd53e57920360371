/*
 * Sizes, zooms and cuts the logo panel's picture with plain arithmetic; no state is kept between
 * calls, so a result depends on the arguments alone.
 */
#include "editor/logo_geometry.h"

#include <algorithm>
#include <cmath>

namespace editor {

pf::Vector2 fittedSize(int pixelWidth, int pixelHeight, float longSide) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return {0, 0};
    const float r = float(pixelWidth) / float(pixelHeight);
    // 1600x900 gives r = 1.78 and a size of 800x450; 600x1200 gives r = 0.5 and 400x800.
    return r > 1 ? pf::Vector2{longSide, longSide / r} : pf::Vector2{longSide * r, longSide};
}

float zoomedScale(float scale, float increment, float minScale, float maxScale) {
    return std::clamp(scale + increment, minScale, maxScale);
}

void whitenTransparent(pf::Texture& picture) {
    std::uint8_t* p = picture.data();
    for (std::size_t i = 0; i + 3 < picture.byteSize(); i += 4)
        if (p[i + 3] == 0) p[i] = p[i + 1] = p[i + 2] = p[i + 3] = 255;
    picture.Apply();
}

std::shared_ptr<pf::Texture> extractAdjusted(const pf::Texture& picture, const AdjusterGeometry& g) {
    auto out = pf::Texture::Create(kLogoSize, kLogoSize);
    const float W = g.width * g.scaleX, H = g.height * g.scaleY;
    const int TW = picture.width(), TH = picture.height();
    if (W <= 0 || H <= 0 || TW <= 0 || TH <= 0) return out;
    const std::uint32_t* src = picture.pixels32();
    std::uint32_t* dst = out->pixels32();
    const float cx = g.x0 + g.viewWidth / 2, cy = g.y0 + g.viewHeight / 2;
    for (int i = 0; i < kLogoSize; ++i) {
        // Works backwards from each logo pixel to a source pixel, so enlarging leaves no gaps.
        // With a 1600x900 picture centred as 800x450 at scale 1, row 175 gives v = 0, row 624
        // gives 898, and row 625 gives 900, which is outside and stays clear.
        const float v = (float(i) + H / 2 - cy) / H * float(TH);
        if (!(v >= 0 && v < float(TH))) continue;
        const int row = int(v);
        for (int j = 0; j < kLogoSize; ++j) {
            const float u = (float(j) + W / 2 - cx) / W * float(TW);
            if (u >= 0 && u < float(TW)) dst[i * kLogoSize + j] = src[row * TW + int(u)];
        }
    }
    out->Apply();
    return out;
}

}  // namespace editor
