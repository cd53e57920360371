#pragma once
// The interface look of the competition screens: the menus' dark cards and gold accents on
// the 1280x720 canvas, mirrored for right-to-left languages, with names fitted to their box.
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/team_object.h"
#include "menus/canvas_look.h"
#include "menus/menu_look.h"
#include "platform/ui/ui_factory.h"

namespace comps::look {

inline constexpr float kWidth = 1280, kHeight = 720;
inline constexpr pf::Color kCard = menus::look::kCard;
inline constexpr pf::Color kGold = menus::look::kGold;
inline constexpr pf::Color kInk = menus::look::kInk;
inline constexpr pf::Color kGreen = menus::look::kGreen;
inline constexpr pf::Color kRed = menus::look::kRed;
inline constexpr pf::Color kBlue = menus::look::kBlue;
inline constexpr pf::Color kSlate = menus::look::kSlate;
inline constexpr pf::Color kRow = pf::Color::FromBytes(30, 38, 54);
inline constexpr pf::Color kMuted = pf::Color(1, 1, 1, 0.65f);

// The stored language applied, then whether the layout reads right to left.
bool applyStoredLanguage();
bool rtl();
using menus::canvas::place;
// The reading start and end of a label(): right and left when the layout reads right to left.
pf::TextAlign start();
pf::TextAlign end();

// A text of the competition screens ("Competitions" table), ready to draw.
std::string tr(std::string_view key);
// A text of the shared "Language" table (round and group names), ready to draw.
std::string trLanguage(std::string_view key);

pf::Image& card(pf::Transform& parent, const std::string& name, pf::Rect r, pf::Color color = kCard,
                float corner = 14, float shadow = 4);
// A wide rounded bar (a table or fixture row): a plain middle between two rounded ends,
// coloured together through setBarColor.
pf::Image& bar(pf::Transform& parent, const std::string& name, pf::Rect r, pf::Color color, float corner);
// The colour of a bar (or of a plain image).
void setBarColor(pf::Image& image, pf::Color color);
using menus::canvas::dimmer;
using menus::canvas::label;
using menus::canvas::logo;
inline pf::Button& button(pf::Transform& parent, const std::string& name, const std::string& text, pf::Rect r,
                          pf::Color color, float size = 24) {
    return menus::canvas::button(parent, name, text, r, color, size);
}

// The "default" logo, for a slot whose team is not known yet or has no logo of its own.
std::shared_ptr<pf::Texture> defaultLogo();
// A catalogue team's logo, else the "default" one.
std::shared_ptr<pf::Texture> teamLogo(TeamObject& team);

// Sets the text, shrinking the size (down to `minScale` of `size`) and then ellipsing until it
// fits its rectangle on one line.
void setFitted(pf::Text& text, const std::string& value, float size, float minScale = 0.6f);

}  // namespace comps::look
