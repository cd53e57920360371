/*
 * Builds the shared pieces of the menu screens as world-space objects. Each helper after the
 * backdrop creates a named object, attaches its components and returns a reference, so callers can
 * nest more under it or adjust it. Names matter, because the menu resolves taps by object name.
 * Plates and arrows use two sorting layers, the given one and the next, so content placed on them
 * needs a higher layer still.
 */
#include "menus/menu_look.h"

#include "catalogue/global_game_settings.h"
#include "menus/language_manager.h"
#include "platform/camera/camera.h"
#include "platform/physics/collider.h"

using namespace pf;

namespace menus::look {

void buildBackdrop(float halfHeight) {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = halfHeight;
    camera.backgroundColor = Color::FromBytes(12, 18, 28);

    // Sized for a 16:9 view: a halfHeight of 10 gives a pitch 20 high and about 35.6 wide.
    const float h = halfHeight * 2, w = h * 16 / 9;
    GameObject& bg = GameObject::Create("Backdrop");
    bg.transform().setPosition({0, 0, 5});
    auto& pitch = bg.AddComponent<SpriteRenderer>();
    auto& settings = GlobalGameSettings::Instance();
    // Without fields the texture stays unset, while size, tint and shade are still applied.
    if (!settings.availableFields.empty()) pitch.texture = settings.availableFields.front().fieldRealImage;
    pitch.size = {w, h};
    pitch.color = Color(0.55f, 0.6f, 0.55f, 1);
    // The pitch at -100 and the shade at -99 stay beneath the menu's plates, the lowest of which
    // uses -20.
    pitch.sortingLayer = -100;
    auto& shade = GameObject::Create("Shade", &bg.transform()).AddComponent<ShapeRenderer>();
    shade.kind = ShapeKind::RoundedRect;
    shade.size = {w, h};
    shade.cornerRadius = 0;
    shade.color = Color(0.02f, 0.04f, 0.08f, 0.55f);
    shade.sortingLayer = -99;
}

GameObject& object(const std::string& name, Transform* parent, Vector3 local) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().setLocalPosition(local);
    return go;
}

GameObject& plate(const std::string& name, Transform* parent, Vector3 local, Vector2 size, Color color,
                  bool tappable, int layer) {
    GameObject& go = object(name, parent, local);
    auto& shadow = GameObject::Create("Shadow", &go.transform());
    shadow.transform().setLocalPosition({0.12f, -0.16f, 0});
    auto& s = shadow.AddComponent<ShapeRenderer>();
    s.kind = ShapeKind::RoundedRect;
    s.size = size;
    // A fifth of the shorter side: a plate of 4.0 by 1.4 gets corners of 0.28. The shadow uses the
    // same radius so that its outline matches the face.
    s.cornerRadius = std::min(size.x, size.y) * 0.2f;
    s.color = Color(0, 0, 0, 0.45f);
    s.sortingLayer = layer;
    auto& r = go.AddComponent<ShapeRenderer>();
    r.kind = ShapeKind::RoundedRect;
    r.size = size;
    r.cornerRadius = std::min(size.x, size.y) * 0.2f;
    r.color = color;
    r.sortingLayer = layer + 1;
    if (tappable) go.AddComponent<BoxCollider>().setSize({size.x, size.y, 1});
    return go;
}

WorldText& text(Transform& parent, const std::string& name, const std::string& s, Vector3 local, float size,
                Color color, bool bold, int layer) {
    GameObject& go = object(name, &parent, local);
    auto& t = go.AddComponent<WorldText>();
    t.text = s;
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.sortingLayer = layer;
    // Read once, at creation, so the language must be selected before a screen is built.
    t.rightToLeft = LanguageManager::isRightToLeft();
    return t;
}

WorldText& localized(Transform& parent, const std::string& name, const std::string& key, Vector3 local, float size,
                     Color color, bool bold, int layer) {
    WorldText& t = text(parent, name, "", local, size, color, bold, layer);
    auto& l = t.gameObject().AddComponent<LocalizedLabel>();
    l.key = key;
    l.worldText = &t;
    // Needs the key and the target text set first, since the text was created empty.
    l.refresh();
    return t;
}

WorldText& fit(WorldText& t, float maxWidth) {
    // For a localized text the limit is stored on its label, so later refreshes have it too. A
    // plain text is fitted here from its current font size.
    if (auto* l = t.gameObject().GetComponent<LocalizedLabel>()) {
        l->maxWidth = maxWidth;
        l->refresh();
    } else {
        fitToWidth(t, t.fontSize, maxWidth);
    }
    return t;
}

SpriteRenderer& sprite(Transform& parent, const std::string& name, std::shared_ptr<Texture> tex, Vector3 local,
                       Vector2 size, int layer) {
    GameObject& go = object(name, &parent, local);
    auto& s = go.AddComponent<SpriteRenderer>();
    // Callers may pass a null texture and assign one later, as the menu's language flag does.
    s.texture = std::move(tex);
    s.size = size;
    s.sortingLayer = layer;
    return s;
}

GameObject& arrow(const std::string& name, Transform* parent, Vector3 local, int direction, int layer) {
    GameObject& go = object(name, parent, local);
    auto& disc = go.AddComponent<ShapeRenderer>();
    disc.radius = 0.62f;
    disc.color = kGold;
    disc.sortingLayer = layer;
    auto& a = GameObject::Create("Arrow", &go.transform()).AddComponent<ShapeRenderer>();
    a.kind = ShapeKind::Arrow;
    // direction flips both ends: -1 runs the shaft from 0.28 to -0.3, so the head is on the left.
    a.from = {-0.28f * direction, 0};
    a.to = {0.3f * direction, 0};
    a.thickness = 0.16f;
    a.headWidth = 0.52f;
    a.color = kInk;
    a.sortingLayer = layer + 1;
    // Slightly larger than the 0.62 disc, so a tap just outside the edge still counts.
    go.AddComponent<CircleCollider>().setRadius(0.7f);
    return go;
}

}  // namespace menus::look
