#pragma once
// The look the lobby and matchmaking screens share: the dimmed pitch, dark cards, and a player's
// card with country flag, name, team badge and team name.
#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace pf {
class Texture;
}

namespace pitchflick::online::look {

inline constexpr float kWidth = 1280, kHeight = 720;

// A string of the "Online" table in the interface language; `english` when missing.
std::string tr(const char* key, const char* english);
bool rtl();
// `r` mirrored across the canvas for right-to-left reading.
pf::Rect place(pf::Rect r);

// Camera, dimmed pitch and the canvas the screen's widgets live on.
pf::Transform& buildScreen(const std::string& canvasName);

pf::Text& label(pf::Transform& parent, const std::string& name, const std::string& text, pf::Rect r, float size,
                pf::Color color = pf::Color::white(), bool bold = true);
pf::Image& card(pf::Transform& parent, const std::string& name, pf::Rect r);
pf::Button& button(pf::Transform& parent, const std::string& name, const std::string& caption, pf::Rect r,
                   pf::Color color);

// The team's badge, or none for an unknown team.
std::shared_ptr<pf::Texture> teamBadge(int teamId);
std::string teamName(int teamId);
std::shared_ptr<pf::Texture> countryFlag(const std::string& country);

// One player's card; fill() shows a player, the empty card waits for one.
struct PlayerCard {
    pf::Image* panel = nullptr;
    pf::Image* flag = nullptr;
    pf::Text* name = nullptr;
    pf::Image* badge = nullptr;
    pf::Text* team = nullptr;
    void fill(const std::string& playerName, const std::string& country, int teamId);
    void showPlayer(bool visible);
};
PlayerCard buildPlayerCard(pf::Transform& parent, const std::string& name, pf::Rect r);

// A strip of ten avatars stacked top to bottom, for the searching animation.
std::shared_ptr<pf::Texture> avatarStrip();

}  // namespace pitchflick::online::look
