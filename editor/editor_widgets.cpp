#include "editor/editor_widgets.h"

#include <algorithm>

#include "editor/editor_text.h"
#include "menus/menu_look.h"
#include "platform/ui/rect_transform.h"

using namespace pf;
namespace mlk = menus::look;

namespace editor::widgets {

const pf::Color kRow = Color::FromBytes(30, 38, 54);
const pf::Color kMuted = Color(1, 1, 1, 0.7f);

// `r` inside a parent `parentWidth` wide, mirrored for right-to-left reading.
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

Text& wrapped(Transform& parent, const std::string& name, const std::string& text, Rect r, float size) {
    Text& t = label(parent, name, text, r, size);
    t.wrap = true;
    return t;
}

Image& card(Transform& parent, const std::string& name, Rect r, Color color) {
    Image& i = ui::CreateImage(parent, name, r, color);
    i.cornerRadius = 14;
    i.shadowOffset = 4;
    i.raycastTarget = false;
    return i;
}

Image& card(Transform& parent, const std::string& name, Rect r) { return card(parent, name, r, mlk::kCard); }

Image& logo(Transform& parent, const std::string& name, Rect r, std::shared_ptr<Texture> texture) {
    Image& i = ui::CreateImage(parent, name, r, Color::white());
    i.texture = std::move(texture);
    i.preserveAspect = true;
    i.raycastTarget = false;
    return i;
}

Button& button(Transform& parent, const std::string& name, const std::string& text, Rect r, Color color,
               float size) {
    Button& b = ui::CreateButton(parent, name, text, r);
    if (auto* bg = b.gameObject().GetComponent<Image>()) {
        bg->color = color;
        bg->cornerRadius = std::min(r.height * 0.4f, 16.0f);
        bg->shadowOffset = 4;
    }
    if (Transform* t = b.transform().Find(name + ".Label"))
        if (auto* l = t->gameObject().GetComponent<Text>()) {
            l->fontSize = size;
            l->bold = true;
            l->wrap = false;
            l->color = color == mlk::kGold ? mlk::kInk : Color::white();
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

Transform& scrollList(Transform& parent, const std::string& name, Rect r, float spacing) {
    ScrollRect& view = ui::CreateScrollView(parent, name, r);
    auto& layout = view.content->gameObject().AddComponent<VerticalLayoutGroup>();
    layout.spacing = spacing;
    layout.fitHeight = true;
    layout.padding = {6, 16, 6, 6};
    return view.content->transform();
}

}  // namespace editor::widgets
