#pragma once
// The shared look of the menu screens: a dimmed pitch behind dark cards, gold accents.
#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/render/world_renderers.h"

namespace menus::look {

inline constexpr pf::Color kCard = pf::Color(0.06f, 0.09f, 0.15f, 0.92f);
inline constexpr pf::Color kGold = pf::Color::FromBytes(255, 196, 40);
inline constexpr pf::Color kBlue = pf::Color::FromBytes(38, 110, 220);
inline constexpr pf::Color kRed = pf::Color::FromBytes(214, 58, 58);
inline constexpr pf::Color kGreen = pf::Color::FromBytes(40, 170, 100);
inline constexpr pf::Color kSlate = pf::Color::FromBytes(70, 78, 96);
inline constexpr pf::Color kInk = pf::Color::FromBytes(60, 36, 0);

// Camera, dimmed pitch and vignette; the camera shows 2 x halfHeight world units.
void buildBackdrop(float halfHeight);
pf::GameObject& object(const std::string& name, pf::Transform* parent, pf::Vector3 local);
// A rounded plate with a drop shadow; tappable (box collider) when `tappable`.
pf::GameObject& plate(const std::string& name, pf::Transform* parent, pf::Vector3 local, pf::Vector2 size,
                      pf::Color color, bool tappable, int layer = 0);
pf::WorldText& text(pf::Transform& parent, const std::string& name, const std::string& s, pf::Vector3 local,
                    float size, pf::Color color = pf::Color::white(), bool bold = true, int layer = 20);
// A text that follows the selected language ("Menus" table).
pf::WorldText& localized(pf::Transform& parent, const std::string& name, const std::string& key, pf::Vector3 local,
                         float size, pf::Color color = pf::Color::white(), bool bold = true, int layer = 20);
// Keeps a localized text within maxWidth world units on one line, in every language.
pf::WorldText& fit(pf::WorldText& text, float maxWidth);
pf::SpriteRenderer& sprite(pf::Transform& parent, const std::string& name, std::shared_ptr<pf::Texture> tex,
                           pf::Vector3 local, pf::Vector2 size, int layer = 15);
// A round arrow button pointing left (-1) or right (+1).
pf::GameObject& arrow(const std::string& name, pf::Transform* parent, pf::Vector3 local, int direction,
                      int layer = 10);

}  // namespace menus::look
