#pragma once
// Shared bits of the match art builders: sprite and text objects, and cached plain textures.
#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/render/draw_context.h"

namespace pf {
class Texture;
class SpriteRenderer;
class WorldText;
}  // namespace pf

namespace match_content {

// Canvas pixels per world unit with the match camera (720 / 21), and the density the crisp
// art is drawn at: twice that, so it stays sharp on a high-density window.
inline constexpr float kCanvasPerUnit = 720.0f / 21.0f;
inline constexpr float kArtPerUnit = 2 * kCanvasPerUnit;

// A white pixel, for tinted rectangles and bars.
std::shared_ptr<pf::Texture> whiteTexture();

// An object under `parent` at a local position carrying one sprite.
pf::SpriteRenderer& addSprite(const std::string& name, pf::Transform* parent, pf::Vector3 localPos,
                              std::shared_ptr<pf::Texture> texture, pf::Vector2 size, int layer, int order = 0,
                              pf::Color color = pf::Color::white());
// Numbers spelled exactly (their bits), for the recipes pictures are cached under.
std::string recipeOf(float v);
std::string recipeOf(pf::Color c);

pf::WorldText& addText(const std::string& name, pf::Transform* parent, pf::Vector3 localPos, float fontSize,
                       pf::Color color, int layer, int order, bool bold = true,
                       pf::TextAlign align = pf::TextAlign::MiddleCenter);

}  // namespace match_content
