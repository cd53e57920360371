#pragma once
// Widgets the pointer can press: the shared press and tint behaviour, buttons and toggles.
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"
#include "platform/ui/ui_event.h"

namespace pf {

// Multipliers applied to the target graphic's colour in each state.
struct ColorBlock {
    Color normal{0.9f, 0.9f, 0.9f, 1};
    Color highlighted{1, 1, 1, 1};
    Color pressed{0.7f, 0.7f, 0.7f, 1};
    Color disabled{0.55f, 0.55f, 0.55f, 0.6f};
};

class Selectable : public UiElement {
public:
    bool interactable = true;
    ColorBlock colors;
    // Tinted by state; the object's own graphic when not set.
    ComponentRef<Graphic> targetGraphic;

    bool isHovered() const { return hovered_; }
    // Held down with the pointer still over it.
    bool isPressed() const { return pressed_ && hovered_; }
    Color currentTint() const;

    void refresh() override;
    void OnDisable() override;
    void describe(nlohmann::json& out) const override;

protected:
    friend class UiSystem;
    virtual void pointerPressed(const PointerEventData&) {}
    // Pressed and released on this widget, which is still interactable.
    virtual void pointerClicked() {}

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    // Fires onClick as a pointer click would, when interactable and active.
    void click();

protected:
    void pointerClicked() override { onClick.Invoke(); }
};

class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    // Shown while on.
    ComponentRef<Graphic> checkmark;

    bool isOn() const { return isOn_; }
    // Fires onValueChanged when the value changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void refresh() override;
    void describe(nlohmann::json& out) const override;

protected:
    void pointerClicked() override { setIsOn(!isOn_); }

private:
    bool isOn_ = false;
};

}  // namespace pf
