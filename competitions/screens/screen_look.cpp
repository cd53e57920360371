#include "competitions/screens/screen_look.h"

#include "catalogue/texture_util.h"
#include "menus/language_manager.h"
#include "platform/l10n/localization.h"
#include "platform/prefs/player_prefs.h"
#include "platform/text/text_fit.h"
#include "platform/text/text_layout.h"
#include "platform/ui/rect_transform.h"

using namespace pf;

namespace comps::look {

// A missing or unknown stored language leaves the current locale as it is. The direction is read
// last so that it reflects any change just made.
bool applyStoredLanguage() {
    if (PlayerPrefs::HasKey("language2"))
        if (const Locale* l = Localization::FindLocale(PlayerPrefs::GetString("language2", "en")))
            Localization::SetSelectedLocale(*l);
    return rtl();
}

bool rtl() { return LanguageManager::isRightToLeft(); }

// Alignment is physical in the renderer, so the reading start is the right edge in Arabic.
TextAlign start() { return rtl() ? TextAlign::MiddleRight : TextAlign::MiddleLeft; }
TextAlign end() { return rtl() ? TextAlign::MiddleLeft : TextAlign::MiddleRight; }

std::string tr(std::string_view key) { return Localization::GetDisplayString("Competitions", key, key); }
std::string trLanguage(std::string_view key) { return Localization::GetDisplayString("Language", key, key); }

Image& card(Transform& parent, const std::string& name, Rect r, Color color, float corner, float shadow) {
    Image& i = ui::CreateImage(parent, name, r, color);
    i.cornerRadius = corner;
    i.shadowOffset = shadow;
    i.raycastTarget = false;
    // With a corner of 14 the limit is 3 * 14 + 60 = 102: a 300 high card is split, a 40 high one
    // stays a single image.
    if (r.height < 3 * corner + 60 || corner <= 0) return i;
    // A tall rounded card is drawn as a plain opaque middle between two rounded caps: the
    // software renderer fills plain rectangles many times faster than rounded shapes.
    const Color solid(color.r * color.a + 0.03f * (1 - color.a), color.g * color.a + 0.04f * (1 - color.a),
                      color.b * color.a + 0.06f * (1 - color.a), 1);
    i.color = Color(0, 0, 0, 0);
    if (shadow > 0) {
        Image& s = ui::CreateImage(i.transform(), "Shadow", {0, r.height - 2 * corner + shadow, r.width, 2 * corner},
                                   Color(0, 0, 0, 0.3f));
        s.cornerRadius = corner;
        s.raycastTarget = false;
    }
    // The middle overlaps the caps to cover their inner rounded corners. For height 300 and corner
    // 14 the top spans 0 to 30, the middle 14 to 286 and the bottom 270 to 300.
    Image& top = ui::CreateImage(i.transform(), "CapTop", {0, 0, r.width, 2 * corner + 2}, solid);
    top.cornerRadius = corner;
    Image& bottom = ui::CreateImage(i.transform(), "CapBottom", {0, r.height - 2 * corner - 2, r.width, 2 * corner + 2}, solid);
    bottom.cornerRadius = corner;
    Image& middle = ui::CreateImage(i.transform(), "Middle", {0, corner, r.width, r.height - 2 * corner}, solid);
    for (Image* piece : {&top, &bottom, &middle}) piece->raycastTarget = false;
    return i;
}

Image& bar(Transform& parent, const std::string& name, Rect r, Color color, float corner) {
    Image& i = ui::CreateImage(parent, name, r, Color(0, 0, 0, 0));
    i.raycastTarget = false;
    Image& left = ui::CreateImage(i.transform(), "BarLeft", {0, 0, 2 * corner + 2, r.height}, color);
    Image& right = ui::CreateImage(i.transform(), "BarRight", {r.width - 2 * corner - 2, 0, 2 * corner + 2, r.height}, color);
    Image& middle = ui::CreateImage(i.transform(), "BarMiddle", {corner, 0, r.width - 2 * corner, r.height}, color);
    left.cornerRadius = right.cornerRadius = corner;
    for (Image* piece : {&left, &right, &middle}) piece->raycastTarget = false;
    return i;
}

void setBarColor(Image& image, Color color) {
    bool pieces = false;
    // These names must match the ones bar() gives its pieces; an image without them is coloured
    // directly.
    for (const char* part : {"BarLeft", "BarRight", "BarMiddle"})
        if (Transform* t = image.transform().Find(part))
            if (auto* piece = t->gameObject().GetComponent<Image>()) {
                piece->color = color;
                pieces = true;
            }
    if (!pieces) image.color = color;
}

std::shared_ptr<Texture> defaultLogo() {
    // Shared by every slot on screen while any shows it, read again after.
    static std::weak_ptr<Texture> shared;
    auto logo = shared.lock();
    if (!logo) shared = logo = TextureUtil::LoadTexture("default");
    return logo;
}

std::shared_ptr<Texture> teamLogo(TeamObject& team) {
    if (auto icon = team.getTeamIcon(false, nullptr)) return icon;
    if (auto sprite = team.GetSprite()) return sprite->texture;
    return defaultLogo();
}

void setFitted(Text& text, const std::string& value, float size, float minScale) {
    text.text = value;
    text.fontSize = size;
    auto* rt = RectTransform::find(text.gameObject());
    if (!rt || value.empty()) return;
    const float room = rt->rect().width - 4;
    if (room <= 0) return;
    float width = TextLayout::measure(value, 0, text.style()).x;
    if (width <= room) return;
    text.fontSize = std::max(size * minScale, size * room / width);
    width = TextLayout::measure(value, 0, text.style()).x;
    if (width <= room) return;
    // Still too long: cut whole characters from the reading end (text is kept in reading
    // order, so that is the back in either direction) and mark the cut.
    text.text = ellipsized(value, room, text.style());
}

}  // namespace comps::look
