#pragma once
// The look of the shop and coin-pack screens: a dark screen with faint pitch markings, cards,
// banknotes and a top bar with the way back and the money balance. World units; the camera
// shows 10 of them from top to bottom.
#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/render/world_renderers.h"

namespace shopLook {

inline constexpr pf::Color kBackground = pf::Color::FromBytes(10, 16, 26);
inline constexpr pf::Color kBar = pf::Color::FromBytes(16, 24, 38);
inline constexpr pf::Color kCard = pf::Color::FromBytes(22, 32, 50);
inline constexpr pf::Color kCardInUse = pf::Color::FromBytes(22, 70, 52);
inline constexpr pf::Color kGold = pf::Color::FromBytes(255, 196, 40);
inline constexpr pf::Color kGoldDark = pf::Color::FromBytes(196, 132, 16);
inline constexpr pf::Color kSlate = pf::Color::FromBytes(70, 78, 96);
inline constexpr pf::Color kGreen = pf::Color::FromBytes(40, 170, 100);

// "Shop" string table, with the English text when the key is missing.
std::string tr(const char* key, const char* english);
// Right to left the screens read from the other side: -1, else 1.
float readingSide();

pf::ShapeRenderer& shape(pf::GameObject& go, pf::ShapeKind kind, pf::Color color, int order);
pf::ShapeRenderer& plate(pf::Transform* parent, const std::string& name, pf::Vector3 at, pf::Vector2 size, float corner,
                         pf::Color color, int order);
pf::WorldText& label(pf::Transform* parent, const std::string& name, const std::string& text, pf::Vector3 at, float size,
                     pf::Color color, int order, bool bold = true);
// Shrinks a one-line text to fit `maxWidth` world units.
void fitLine(pf::WorldText& text, float maxWidth);
// The gold coin of the coin balance ("coin").
pf::GameObject& coin(pf::Transform* parent, pf::Vector3 at, float radius, int order);
// The banknotes of the money balance ("PlayerMoney"), `width` world units wide.
pf::SpriteRenderer& banknote(pf::Transform* parent, pf::Vector3 at, float width, int order);
pf::SpriteRenderer& picture(pf::Transform* parent, const std::string& name, std::shared_ptr<pf::Texture> texture,
                            pf::Vector3 at, pf::Vector2 size, int order);

// The camera and the faint pitch markings behind everything.
void buildBackdrop();
// Camera and backdrop, and the top bar: title, "Btn-Back" (tappable) and the money balance,
// whose text is returned.
pf::WorldText& buildFrame(const std::string& title);

}  // namespace shopLook
