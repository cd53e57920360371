#pragma once
// The editor screens' building blocks: cards, labels, buttons, popups and lists in one look,
// mirrored for right-to-left reading.
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/ui/ui_factory.h"

namespace editor::widgets {

inline constexpr float kWidth = 1280, kHeight = 720;
extern const pf::Color kRow;
extern const pf::Color kMuted;

// `r` inside a parent `parentWidth` wide, mirrored for right-to-left reading.
pf::Rect place(pf::Rect r, float parentWidth);
pf::Text& label(pf::Transform& parent, const std::string& name, const std::string& text, pf::Rect r, float size,
                pf::Color color = pf::Color::white(), pf::TextAlign align = pf::TextAlign::MiddleCenter,
                bool bold = true);
pf::Text& wrapped(pf::Transform& parent, const std::string& name, const std::string& text, pf::Rect r, float size);
pf::Image& card(pf::Transform& parent, const std::string& name, pf::Rect r);
pf::Image& card(pf::Transform& parent, const std::string& name, pf::Rect r, pf::Color color);
pf::Image& logo(pf::Transform& parent, const std::string& name, pf::Rect r, std::shared_ptr<pf::Texture> texture);
pf::Button& button(pf::Transform& parent, const std::string& name, const std::string& text, pf::Rect r,
                   pf::Color color, float size = 22);
// A full-screen dark backdrop that takes every press behind a popup.
pf::Panel& dimmer(pf::Transform& parent, const std::string& name);
// A vertical scrolled list; returns the content rows are added to.
pf::Transform& scrollList(pf::Transform& parent, const std::string& name, pf::Rect r, float spacing);

}  // namespace editor::widgets
