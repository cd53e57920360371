#include "store/shop_look.h"

#include "platform/camera/camera.h"
#include "platform/files/assets.h"
#include "platform/render/texture.h"
#include "platform/l10n/localization.h"
#include "platform/physics/collider.h"
#include "platform/text/text_layout.h"

using namespace pf;

namespace shopLook {

std::string tr(const char* key, const char* english) { return Localization::GetDisplayString("Shop", key, english); }

float readingSide() { return Localization::IsRightToLeft() ? -1.0f : 1.0f; }

// Leaves the dimensions to the caller, since those that matter depend on the kind: a size for a
// plate, a radius for a disc, end points for a line.
ShapeRenderer& shape(GameObject& go, ShapeKind kind, Color color, int order) {
    auto& s = go.AddComponent<ShapeRenderer>();
    s.kind = kind;
    s.color = color;
    s.sortingOrder = order;
    return s;
}

// The position is relative to the parent; buildFrame() passes no parent and gives places on the
// screen directly.
ShapeRenderer& plate(Transform* parent, const std::string& name, Vector3 at, Vector2 size, float corner, Color color,
                     int order) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().setLocalPosition(at);
    auto& s = shape(go, ShapeKind::RoundedRect, color, order);
    s.size = size;
    s.cornerRadius = corner;
    return s;
}

WorldText& label(Transform* parent, const std::string& name, const std::string& text, Vector3 at, float size,
                 Color color, int order, bool bold) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().setLocalPosition(at);
    auto& t = go.AddComponent<WorldText>();
    t.text = text;
    t.fontSize = size;
    t.bold = bold;
    t.color = color;
    t.sortingOrder = order;
    t.rightToLeft = Localization::IsRightToLeft();
    return t;
}

void fitLine(WorldText& text, float maxWidth) {
    TextStyle style;
    style.fontSize = text.fontSize * 72;
    style.bold = text.bold;
    style.rightToLeft = text.rightToLeft;
    float width = TextLayout::layout(text.text, 0, style, 2.0f)->size().x / 72;
    if (width > maxWidth) text.fontSize *= maxWidth * 0.94f / width;
}

// Uses three sorting orders, from order to order + 2, so anything drawn on top of the coin needs
// at least order + 3. The face covers 86% of the radius and leaves the darker disc showing as a
// rim.
GameObject& coin(Transform* parent, Vector3 at, float radius, int order) {
    GameObject& go = GameObject::Create("Coin", parent);
    go.transform().setLocalPosition(at);
    shape(go, ShapeKind::Disc, kGoldDark, order).radius = radius;
    GameObject& face = GameObject::Create("Face", &go.transform());
    shape(face, ShapeKind::Disc, kGold, order + 1).radius = radius * 0.86f;
    GameObject& ring = GameObject::Create("Ring", &go.transform());
    auto& r = shape(ring, ShapeKind::Ring, kGoldDark, order + 2);
    r.radius = radius * 0.62f;
    r.thickness = radius * 0.1f;
    return go;
}

SpriteRenderer& banknote(Transform* parent, Vector3 at, float width, int order) {
    return picture(parent, "Banknote", Texture::LoadFromFile(assetPath("Icons/banknote.png")), at, {width, width}, order);
}

SpriteRenderer& picture(Transform* parent, const std::string& name, std::shared_ptr<Texture> texture, Vector3 at,
                        Vector2 size, int order) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().setLocalPosition(at);
    auto& s = go.AddComponent<SpriteRenderer>();
    s.texture = std::move(texture);
    s.size = size;
    s.sortingOrder = order;
    return s;
}

void buildBackdrop() {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    // Half the visible height, so the view runs from y = -5 to 5; the halfway line below spans
    // exactly that.
    camera.orthographicSize = 5;
    camera.backgroundColor = kBackground;

    GameObject& lines = GameObject::Create("Backdrop");
    // Order -20 keeps the markings behind the top bar, which is drawn at -5, and the cards and
    // labels above it.
    auto& circle = shape(lines, ShapeKind::Ring, Color(1, 1, 1, 0.05f), -20);
    circle.radius = 2.4f;
    circle.thickness = 0.06f;
    GameObject& halfway = GameObject::Create("Halfway", &lines.transform());
    auto& line = shape(halfway, ShapeKind::Line, Color(1, 1, 1, 0.05f), -20);
    line.from = {0, -5};
    line.to = {0, 5};
    line.thickness = 0.06f;
}

WorldText& buildFrame(const std::string& title) {
    const float side = readingSide();
    buildBackdrop();
    plate(nullptr, "TopBar", {0, 4.35f, 0}, {17.6f, 1.0f}, 0.3f, kBar, -5);
    fitLine(label(nullptr, "Title", title, {0, 4.35f, 0}, 0.56f, kGold, 10), 8.5f);

    GameObject& back = GameObject::Create("Btn-Back");
    back.transform().setPosition({-7.45f * side, 4.35f, 0});
    auto& backPlate = shape(back, ShapeKind::RoundedRect, kSlate, 0);
    backPlate.size = {2.2f, 0.72f};
    backPlate.cornerRadius = 0.3f;
    back.AddComponent<BoxCollider>().setSize({2.2f, 0.72f, 0.1f});
    fitLine(label(&back.transform(), "Label", tr("BACK", "Back"), {0, 0, 0}, 0.34f, Color::white(), 10), 2.0f);

    plate(nullptr, "BalancePlate", {7.0f * side, 4.35f, 0}, {2.9f, 0.72f}, 0.3f, Color::FromBytes(34, 44, 64), 0);
    banknote(nullptr, {5.95f * side, 4.35f, 0}, 0.66f, 5);
    // The number starts beside the notes, however many digits it has.
    auto& money = label(nullptr, "MoneyText", "0", {6.35f * side, 4.35f, 0}, 0.4f, kGold, 10);
    money.align = side > 0 ? TextAlign::MiddleLeft : TextAlign::MiddleRight;
    return money;
}

}  // namespace shopLook
