/*
 * Builds styled widget trees by creating an object under a parent, adding its graphic and widget
 * components and wiring the references between them. The colours, font sizes and corner radii
 * taken from theme() are copied into the components, so a later theme change does not reach
 * widgets already built. Most builders go through CreateObject for fixed placement, then stretch
 * inner labels so that they follow their parent's size. The returned references point at
 * components owned by their game objects.
 */
#include "platform/ui/ui_factory.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace pf::ui {

Theme& theme() {
    static Theme t;
    return t;
}

GameObject& CreateObject(std::string name, Transform& parent, Rect r) {
    GameObject& go = GameObject::Create(std::move(name), &parent);
    RectTransform::of(go).setRect(r.x, r.y, r.width, r.height);
    return go;
}

Canvas& CreateCanvas(std::string name, int sortingOrder) {
    GameObject& go = GameObject::Create(std::move(name));
    // With no parent and a Canvas on the object, rect() returns the full reference canvas, so the
    // default anchors and size left here have no effect.
    RectTransform::of(go);
    Canvas& c = go.AddComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
}

Image& CreateImage(Transform& parent, std::string name, Rect r, Color color) {
    Image& img = CreateObject(std::move(name), parent, r).AddComponent<Image>();
    img.color = color;
    return img;
}

Panel& CreatePanel(Transform& parent, std::string name, Rect r) {
    Panel& p = CreateObject(std::move(name), parent, r).AddComponent<Panel>();
    p.color = theme().panel;
    p.cornerRadius = theme().cornerRadius + 4;
    return p;
}

Text& CreateText(Transform& parent, std::string name, std::string text, Rect r, float fontSize, TextAlign align) {
    Text& t = CreateObject(std::move(name), parent, r).AddComponent<Text>();
    t.text = std::move(text);
    // Zero or a negative size selects the theme's size, which is what the default argument relies
    // on.
    t.fontSize = fontSize > 0 ? fontSize : theme().fontSize;
    t.color = theme().text;
    t.alignment = align;
    return t;
}

Button& CreateButton(Transform& parent, std::string name, std::string label, Rect r) {
    // Built before name is moved into CreateObject, since a moved-from string can't be relied on
    // to keep its text.
    std::string labelName = name + ".Label";
    GameObject& go = CreateObject(std::move(name), parent, r);
    Image& bg = go.AddComponent<Image>();
    bg.color = theme().button;
    // Half the height is the largest radius that fits: a 16-high button gets 8 rather than the
    // theme's default 12.
    bg.cornerRadius = std::min(theme().cornerRadius, r.height * 0.5f);
    bg.shadowOffset = 3;
    Button& b = go.AddComponent<Button>();
    b.targetGraphic = &bg;
    // The label size follows the height within limits: 50 gives 21, while 30 gives 12.6 and is
    // raised to 16. std::clamp needs its bounds in order, so theme().fontSize must be at least 16
    // here and in the other builders that clamp.
    Text& t = CreateText(go.transform(), std::move(labelName), std::move(label), {0, 0, r.width, r.height},
                         std::clamp(r.height * 0.42f, 16.0f, theme().fontSize));
    // Replaces the fixed rectangle given above, so the label keeps 8 units free on either side
    // when the button is resized.
    t.rectTransform().stretch(8, 0, 8, 0);
    t.color = theme().buttonText;
    t.bold = true;
    t.wrap = false;
    return b;
}

Toggle& CreateToggle(Transform& parent, std::string name, std::string label, Rect r, bool isOn) {
    std::string base = name;
    GameObject& go = CreateObject(std::move(name), parent, r);
    go.AddComponent<Image>().color = Color::clear();  // makes the label pressable too
    float box = std::min(r.height, 34.0f);
    // The box is centred in the row: a height of 50 gives a 34 box at y 8, holding a 22-wide
    // checkmark inset by 6.
    Image& bg = CreateImage(go.transform(), base + ".Box", {0, (r.height - box) * 0.5f, box, box}, theme().field);
    bg.cornerRadius = 7;
    Image& mark = CreateImage(bg.transform(), base + ".Checkmark", {6, 6, box - 12, box - 12}, theme().accent);
    mark.cornerRadius = 4;
    // Presses on the mark land on the box behind it, and the search upwards from there finds the
    // same Toggle.
    mark.raycastTarget = false;
    Text& t = CreateText(go.transform(), base + ".Label", std::move(label),
                         {box + 12, 0, std::max(0.0f, r.width - box - 12), r.height},
                         std::clamp(r.height * 0.6f, 16.0f, theme().fontSize), TextAlign::MiddleLeft);
    t.wrap = false;
    Toggle& tg = go.AddComponent<Toggle>();
    // Set explicitly, because Selectable::refresh would otherwise choose the row's own clear Image
    // and the tint would not show.
    tg.targetGraphic = &bg;
    tg.checkmark = &mark;
    // Comes after checkmark is assigned, so the mark is shown or hidden at once, and no listener
    // is called.
    tg.setIsOnWithoutNotify(isOn);
    return tg;
}

InputField& CreateInputField(Transform& parent, std::string name, std::string placeholder, Rect r) {
    std::string phName = name + ".Placeholder";
    GameObject& go = CreateObject(std::move(name), parent, r);
    Image& bg = go.AddComponent<Image>();
    bg.color = theme().field;
    bg.cornerRadius = std::min(theme().cornerRadius, r.height * 0.5f);
    InputField& f = go.AddComponent<InputField>();
    f.targetGraphic = &bg;
    f.textStyle.fontSize = std::clamp(r.height * 0.5f, 16.0f, theme().fontSize);
    f.textStyle.color = theme().fieldText;
    Text& ph = CreateText(go.transform(), std::move(phName), std::move(placeholder), {0, 0, r.width, r.height},
                          f.textStyle.fontSize, TextAlign::MiddleLeft);
    // Uses the field's own padding values as they are now; changing them later does not move the
    // placeholder.
    ph.rectTransform().stretch(f.paddingX, f.paddingY, f.paddingX, f.paddingY);
    ph.color = theme().placeholder;
    ph.wrap = false;
    f.placeholder = &ph;
    return f;
}

Dropdown& CreateDropdown(Transform& parent, std::string name, std::vector<std::string> options, Rect r) {
    std::string captionName = name + ".Caption";
    GameObject& go = CreateObject(std::move(name), parent, r);
    Image& bg = go.AddComponent<Image>();
    bg.color = theme().field;
    bg.cornerRadius = std::min(theme().cornerRadius, r.height * 0.5f);
    Dropdown& d = go.AddComponent<Dropdown>();
    d.targetGraphic = &bg;
    // The default normal tint of 0.9 would darken the field colour at rest; full white leaves it
    // as the theme gives it.
    d.colors.normal = {1, 1, 1, 1};
    d.colors.highlighted = {0.95f, 0.96f, 1, 1};
    d.options = std::move(options);
    d.fontSize = std::clamp(r.height * 0.5f, 16.0f, theme().fontSize);
    Text& cap = CreateText(go.transform(), std::move(captionName), "", {0, 0, r.width, r.height}, d.fontSize,
                           TextAlign::MiddleLeft);
    cap.rectTransform().stretch(14, 0, 40, 0);
    cap.color = theme().fieldText;
    cap.wrap = false;
    d.captionText = &cap;
    // Runs last, when the options and the caption are already in place.
    d.setValueWithoutNotify(0);
    return d;
}

ScrollRect& CreateScrollView(Transform& parent, std::string name, Rect r) {
    std::string contentName = name + ".Content";
    GameObject& go = CreateObject(std::move(name), parent, r);
    go.AddComponent<Image>().color = Color::clear();  // wheel and drags land on empty space too
    // The viewport reference stays unset, so ScrollRect::refresh looks for a mask on this same
    // object and finds this one.
    go.AddComponent<RectMask>();
    GameObject& content = GameObject::Create(std::move(contentName), &go.transform());
    RectTransform& crt = RectTransform::of(content);
    crt.anchorMin = {0, 0};
    // Anchors spanning 0 to 1 across and 0 to 0 down make the width follow the view while
    // sizeDelta.y is the whole height. It starts equal to the view's height, so there is nothing
    // to scroll until the content grows.
    crt.anchorMax = {1, 0};
    crt.pivot = {0, 0};
    crt.anchoredPosition = {0, 0};
    crt.sizeDelta = {0, r.height};
    ScrollRect& s = go.AddComponent<ScrollRect>();
    s.content = &crt;
    return s;
}

}  // namespace pf::ui
