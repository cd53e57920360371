#pragma once
// Key-colour compositing of a picture under a frame image: the frame's bright-green area cuts the
// picture out, the frame's drawing is laid over it by the frame's alpha, and every other pixel
// becomes opaque. Used for logos saved in the editor and for unit rings.
#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "platform/render/texture.h"

class FrameMerge {
public:
    static constexpr pf::Color kKeyColor{0.4f, 1.0f, 0.0f, 1.0f};  // (102, 255, 0) in 8-bit
    static constexpr float kKeyDistance = 0.2f;

    // A new size x size texture. Pixels of both images are read from the top-left corner; an image
    // smaller than the output repeats its edge pixels. Throws std::invalid_argument for a missing
    // image or a size below 1, so callers can log their own error line and keep the plain picture.
    static std::shared_ptr<pf::Texture> merge(const std::shared_ptr<pf::Texture>& picture,
                                              const std::shared_ptr<pf::Texture>& frame, int size);

    // The frame pixel (8-bit RGBA) lies closer than kKeyDistance to the key colour.
    static bool isKey(std::uint32_t framePixel);
    // One output pixel from a picture pixel and a frame pixel (8-bit RGBA in memory order).
    static std::uint32_t mergePixel(std::uint32_t picturePixel, std::uint32_t framePixel);
};
