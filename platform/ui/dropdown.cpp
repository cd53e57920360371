/*
 * Builds the option list from fresh interface objects each time it opens and destroys them when it
 * closes. show() makes a transparent blocker canvas one order below the list, then the list with a
 * button per option. A press on the blocker runs hide(), while a click on an item runs choose(),
 * which closes the list before changing the value. list_ doubles as the open flag, and value_ is
 * an index that refresh() pulls back into range because options can be edited directly.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/camera/screen.h"
#include "platform/ui/ui_factory.h"

namespace pf {

namespace {
// Closes the list when a press lands anywhere outside it.
class PressCatcher : public Component, public IPointerHandler {
public:
    ComponentRef<Dropdown> owner;
    void OnPointerDown(const PointerEventData&) override {
        if (Dropdown* d = owner.get()) d->hide();
    }
};

// Resetting the handle makes isExpanded() false at once, even though the object itself lives a
// little longer.
void destroyNow(GameObject::Ref& ref) {
    if (GameObject* go = ref.get()) {
        go->SetActive(false);  // gone from drawing and hits at once, not at the end of the frame
        GameObject::Destroy(go);
    }
    ref = {};
}

int clampIndex(int index, size_t count) {
    // The empty case comes first because std::clamp needs a lower bound no greater than the upper
    // one. With three options, 7 becomes 2 and -1 becomes 0.
    return count == 0 ? 0 : std::clamp(index, 0, static_cast<int>(count) - 1);
}
}  // namespace

void Dropdown::setValue(int index) {
    int before = value_;
    setValueWithoutNotify(index);
    // Compared after clamping, so asking for index 9 of three options while 2 is chosen notifies
    // nobody.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::setValueWithoutNotify(int index) {
    value_ = clampIndex(index, options.size());
    if (Text* t = captionText.get()) t->text = caption();
}

std::string Dropdown::caption() const {
    return value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)] : "";
}

void Dropdown::refresh() {
    Selectable::refresh();
    // Runs without notifying: shortening options can move the value silently.
    value_ = clampIndex(value_, options.size());
    if (Text* t = captionText.get()) t->text = caption();
}

void Dropdown::pointerClicked() {
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::choose(int index) {
    // Closing first means onValueChanged listeners run with the list already gone.
    hide();
    setValue(index);
}

void Dropdown::show() {
    // Opening twice would overwrite list_ and blocker_ and leave the first pair with no handle to
    // close it.
    if (isExpanded() || options.empty() || !isActiveAndEnabled()) return;
    const std::string& base = gameObject().name();
    const ui::Theme& th = ui::theme();
    Rect self = rectTransform().rect();

    Canvas& blocker = ui::CreateCanvas(base + ".Blocker", listSortingOrder - 1);
    // At zero alpha the image draws nothing but is still a raycast target, so presses land on it
    // and reach the PressCatcher.
    blocker.gameObject().AddComponent<Image>().color = Color::clear();
    blocker.gameObject().AddComponent<PressCatcher>().owner = this;
    blocker_ = blocker.gameObject().ref();

    const float pad = 4;
    // With the default sizes three options need 3 * 46 + 8 = 146; ten need 468, which is cut to
    // 320 and scrolled.
    float contentH = static_cast<float>(options.size()) * itemHeight + 2 * pad;
    float listH = std::min(contentH, maxListHeight);
    // Below the dropdown when it fits on the canvas, above it otherwise.
    float y = self.height + 4;
    // y is relative to the dropdown. At self.y 600 and height 50, a 146 list would end at 800,
    // past 720, so y becomes -150. If it fits on neither side it stays below.
    if (self.y + y + listH > Screen::kReferenceHeight && self.y - 4 - listH >= 0) y = -4 - listH;

    GameObject& listGo = ui::CreateObject(base + ".List", transform(), {0, y, self.width, listH});
    listGo.AddComponent<Canvas>().sortingOrder = listSortingOrder;
    Panel& bg = listGo.AddComponent<Panel>();
    bg.color = th.listItem;
    bg.cornerRadius = 10;
    bg.shadowOffset = 4;
    listGo.AddComponent<RectMask>();
    ScrollRect& scroll = listGo.AddComponent<ScrollRect>();
    GameObject& content = GameObject::Create(base + ".Content", &listGo.transform());
    RectTransform& crt = RectTransform::of(content);
    crt.anchorMin = {0, 0};
    crt.anchorMax = {1, 0};
    crt.pivot = {0, 0};
    crt.anchoredPosition = {0, 0};
    crt.sizeDelta = {0, contentH};
    auto& column = content.AddComponent<VerticalLayoutGroup>();
    column.padding = {pad, pad, pad, pad};
    column.fitHeight = true;
    scroll.content = &crt;
    list_ = listGo.ref();

    RectTransform* chosen = nullptr;
    for (size_t i = 0; i < options.size(); ++i) {
        Button& item = ui::CreateButton(content.transform(), base + ".Item" + std::to_string(i), options[i],
                                        {0, 0, self.width - 2 * pad, itemHeight});
        auto* img = item.gameObject().GetComponent<Image>();
        bool current = static_cast<int>(i) == value_;
        img->color = current ? th.button : th.listItem;
        img->shadowOffset = 0;
        img->cornerRadius = 8;
        if (auto* label = item.gameObject().GetComponentInChildren<Text>()) {
            label->alignment = TextAlign::MiddleLeft;
            label->fontSize = fontSize;
            label->bold = current;
        }
        // The listener holds a reference it can test, not a bare pointer, so a click after the
        // dropdown is gone does nothing.
        ComponentRef<Dropdown> self_ref(this);
        int index = static_cast<int>(i);
        item.onClick.AddListener([self_ref, index] {
            if (Dropdown* d = self_ref.get()) d->choose(index);
        });
        if (current) chosen = &item.rectTransform();
    }
    // Lay the list out now so the chosen option can be scrolled into view before it is seen.
    column.refresh();
    if (chosen) scroll.scrollIntoView(*chosen);
}

void Dropdown::hide() {
    destroyNow(list_);
    destroyNow(blocker_);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The blocker is not created under this object, so it has to be removed explicitly or it would
    // go on catching presses.
    hide();
}

void Dropdown::drawAfterChildren(DrawContext& ctx) {
    Rect r = rectTransform().rect();
    Color c = MultiplyColors(ui::theme().fieldText, interactable ? Color::white() : colors.disabled);
    float cx = r.x + r.width - 22, cy = r.y + r.height * 0.5f, s = 6;
    // A chevron pointing down, or up while the list is open.
    float dir = isExpanded() ? -1.0f : 1.0f;
    ctx.line({cx - s, cy - dir * s * 0.5f}, {cx, cy + dir * s * 0.5f}, 2.5f, c);
    ctx.line({cx, cy + dir * s * 0.5f}, {cx + s, cy - dir * s * 0.5f}, 2.5f, c);
}

void Dropdown::describe(nlohmann::json& out) const {
    Selectable::describe(out);
    out["value"] = value_;
    out["text"] = caption();
}

}  // namespace pf
