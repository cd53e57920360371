#pragma once
// A picture to show on an image element: a texture, the part of it to show, and its pivot.
#include <memory>
#include <optional>

#include "platform/core/math.h"
#include "platform/render/texture.h"

struct Sprite {
    std::shared_ptr<pf::Texture> texture;
    pf::Rect rect;                      // in pixels of the texture
    pf::Vector2 pivot{0.5f, 0.5f};      // 0..1 of the rectangle

    // The whole texture, pivot at its centre; none without a texture.
    static std::optional<Sprite> Whole(std::shared_ptr<pf::Texture> texture) {
        if (!texture) return std::nullopt;
        Sprite s;
        s.rect = {0, 0, float(texture->width()), float(texture->height())};
        s.texture = std::move(texture);
        return s;
    }
};
