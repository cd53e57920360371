/*
 * Builds wrapped labels, cards and scrolled lists from the shared menu and UI factories, fixing
 * their styling here so that callers pass little more than parent, name and place.
 */
#include "editor/editor_widgets.h"

#include "menus/menu_look.h"
#include "platform/ui/rect_transform.h"

using namespace pf;
namespace mlk = menus::look;

namespace editor::widgets {

const pf::Color kRow = Color::FromBytes(30, 38, 54);
const pf::Color kMuted = Color(1, 1, 1, 0.7f);

Text& wrapped(Transform& parent, const std::string& name, const std::string& text, Rect r, float size) {
    Text& t = label(parent, name, text, r, size);
    t.wrap = true;
    return t;
}

Image& card(Transform& parent, const std::string& name, Rect r, Color color) {
    Image& i = ui::CreateImage(parent, name, r, color);
    i.cornerRadius = 14;
    i.shadowOffset = 4;
    // A card is only a backdrop, so it must not take pointer hits meant for other elements.
    i.raycastTarget = false;
    return i;
}

Image& card(Transform& parent, const std::string& name, Rect r) { return card(parent, name, r, mlk::kCard); }

Transform& scrollList(Transform& parent, const std::string& name, Rect r, float spacing) {
    ScrollRect& view = ui::CreateScrollView(parent, name, r);
    auto& layout = view.content->gameObject().AddComponent<VerticalLayoutGroup>();
    layout.spacing = spacing;
    layout.fitHeight = true;
    layout.padding = {6, 16, 6, 6};
    // Rows have to go under the content, not the view, for the layout group to stack them.
    return view.content->transform();
}

}  // namespace editor::widgets
