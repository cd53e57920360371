/*
 * Builds styled canvas elements through the ui factory and returns references, so callers can
 * adjust them further. Reading direction is sampled when an element is built, so a later language
 * change does not reach it. Only place mirrors a rectangle; the other builders use theirs as
 * given.
 */
#include "menus/canvas_look.h"

#include <algorithm>

#include "menus/language_manager.h"
#include "menus/menu_look.h"

using namespace pf;

namespace menus::canvas {

namespace {
constexpr float kWidth = 1280, kHeight = 720;
bool rtl() { return LanguageManager::isRightToLeft(); }
}  // namespace

// In a parent 1280 wide, x 100 with width 200 becomes x 980, which keeps the 100 gap but on the
// other side.
Rect place(Rect r, float parentWidth) {
    if (rtl()) r.x = parentWidth - r.x - r.width;
    return r;
}

Text& label(Transform& parent, const std::string& name, const std::string& text, Rect r, float size, Color color,
            TextAlign align, bool bold) {
    Text& t = ui::CreateText(parent, name, text, r, size, align);
    t.color = color;
    t.bold = bold;
    t.wrap = false;
    t.rightToLeft = rtl();
    return t;
}

Image& logo(Transform& parent, const std::string& name, Rect r, std::shared_ptr<Texture> texture) {
    Image& i = ui::CreateImage(parent, name, r, Color::white());
    i.texture = std::move(texture);
    i.preserveAspect = true;
    i.raycastTarget = false;
    return i;
}

Button& button(Transform& parent, const std::string& name, const std::string& text, Rect r, Color color, float size) {
    Button& b = ui::CreateButton(parent, name, text, r);
    if (auto* bg = b.gameObject().GetComponent<Image>()) {
        bg->color = color;
        // The radius follows the height up to a cap: 30 high gives 12, and 40 or more gives 16.
        bg->cornerRadius = std::min(r.height * 0.4f, 16.0f);
        bg->shadowOffset = 4;
    }
    // The text is looked up by the child name "<name>.Label"; without such a child the button
    // keeps the factory's text style.
    if (Transform* t = b.transform().Find(name + ".Label"))
        if (auto* l = t->gameObject().GetComponent<Text>()) {
            l->fontSize = size;
            l->bold = true;
            l->wrap = false;
            l->color = color == look::kGold ? look::kInk : Color::white();
            l->rightToLeft = rtl();
        }
    return b;
}

Panel& dimmer(Transform& parent, const std::string& name) {
    Panel& p = ui::CreatePanel(parent, name, {0, 0, kWidth, kHeight});
    p.color = Color(0, 0, 0, 0.62f);
    p.cornerRadius = 0;
    return p;
}

}  // namespace menus::canvas
