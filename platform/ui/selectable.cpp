/*
 * Keeps the visible state of pressable widgets in step with their flags. UiSystem, a friend, sets
 * hovered_ and pressed_ and calls pointerClicked; refresh() then turns the flags into a tint on
 * the target graphic. Toggle changes its value through setIsOnWithoutNotify, with setIsOn adding
 * the event.
 */
#include "platform/ui/selectable.h"

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"

namespace pf {

Color Selectable::currentTint() const {
    if (!interactable) return colors.disabled;
    if (isPressed()) return colors.pressed;
    // A press whose pointer has slid off the widget falls through to the normal tint.
    if (hovered_ && !pressed_) return colors.highlighted;
    return colors.normal;
}

void Selectable::refresh() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
    if (Graphic* g = targetGraphic.get()) g->setStateTint(currentTint());
}

void Selectable::OnDisable() {
    hovered_ = pressed_ = false;
    // White is the neutral multiplier, so the graphic keeps its own colour while the widget is
    // disabled.
    if (Graphic* g = targetGraphic.get()) g->setStateTint(Color::white());
}

void Selectable::describe(nlohmann::json& out) const { out["interactable"] = interactable; }

void Button::click() {
    if (interactable && isActiveAndEnabled()) pointerClicked();
}

void Toggle::setIsOn(bool on) {
    // Stops a listener that sets the same value again from looping.
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (Graphic* g = checkmark.get()) g->setEnabled(on);
}

void Toggle::refresh() {
    Selectable::refresh();
    if (Graphic* g = checkmark.get())
        if (g->enabled() != isOn_) g->setEnabled(isOn_);
}

void Toggle::describe(nlohmann::json& out) const {
    Selectable::describe(out);
    out["isOn"] = isOn_;
}

}  // namespace pf
