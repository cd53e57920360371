#pragma once
// Building blocks the canvas screens share (competitions, content editors): labels, logos,
// buttons and popup backdrops in the menus' colours, mirrored for right-to-left reading.
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/ui/ui_factory.h"

namespace menus::canvas {

// `r` placed inside a parent `parentWidth` wide, mirrored when the layout reads right to left.
pf::Rect place(pf::Rect r, float parentWidth);
// One line of text that never wraps, in the layout's reading direction.
pf::Text& label(pf::Transform& parent, const std::string& name, const std::string& text, pf::Rect r, float size,
                pf::Color color = pf::Color::white(), pf::TextAlign align = pf::TextAlign::MiddleCenter,
                bool bold = true);
// A logo kept in proportion and drawn through the texture's own pixels.
pf::Image& logo(pf::Transform& parent, const std::string& name, pf::Rect r, std::shared_ptr<pf::Texture> texture);
// A rounded button in the menus' colours with a bold label; dark ink on gold.
pf::Button& button(pf::Transform& parent, const std::string& name, const std::string& text, pf::Rect r,
                   pf::Color color, float size);
// A dimmed full-screen layer that swallows presses, for popups.
pf::Panel& dimmer(pf::Transform& parent, const std::string& name);

}  // namespace menus::canvas
