#pragma once
// The editor screens' building blocks: cards, labels, buttons, popups and lists in one look,
// mirrored for right-to-left reading.
#include <memory>
#include <string>

#include "menus/canvas_look.h"
#include "platform/core/math.h"
#include "platform/ui/ui_factory.h"

namespace editor::widgets {

inline constexpr float kWidth = 1280, kHeight = 720;
extern const pf::Color kRow;
extern const pf::Color kMuted;

using menus::canvas::label;
using menus::canvas::place;
pf::Text& wrapped(pf::Transform& parent, const std::string& name, const std::string& text, pf::Rect r, float size);
pf::Image& card(pf::Transform& parent, const std::string& name, pf::Rect r);
pf::Image& card(pf::Transform& parent, const std::string& name, pf::Rect r, pf::Color color);
using menus::canvas::dimmer;
using menus::canvas::logo;
inline pf::Button& button(pf::Transform& parent, const std::string& name, const std::string& text, pf::Rect r,
                          pf::Color color, float size = 22) {
    return menus::canvas::button(parent, name, text, r, color, size);
}
// A vertical scrolled list; returns the content rows are added to.
pf::Transform& scrollList(pf::Transform& parent, const std::string& name, pf::Rect r, float spacing);

}  // namespace editor::widgets
