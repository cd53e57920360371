#pragma once
// Builders for ready-styled widget trees. Rectangles are (x, y, w, h) from the parent's top-left.
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"

namespace pf::ui {

struct Theme {
    Color accent = Color::FromBytes(40, 200, 120);
    Color button = Color::FromBytes(38, 110, 220);
    Color buttonText = Color::white();
    Color panel = Color(0.07f, 0.09f, 0.13f, 0.94f);
    Color field = Color::FromBytes(244, 246, 250);
    Color fieldText = Color::FromBytes(24, 26, 32);
    Color placeholder = Color::FromBytes(140, 146, 158);
    Color listItem = Color::FromBytes(34, 40, 52);
    Color text = Color::white();
    float cornerRadius = 12;
    float fontSize = 26;
};
// The look new widgets get; change it before building.
Theme& theme();

// An object with a RectTransform placed at `r` under `parent`.
GameObject& CreateObject(std::string name, Transform& parent, Rect r);
// A root object covering the whole reference canvas.
Canvas& CreateCanvas(std::string name, int sortingOrder = 0);

Image& CreateImage(Transform& parent, std::string name, Rect r, Color color);
Panel& CreatePanel(Transform& parent, std::string name, Rect r);
Text& CreateText(Transform& parent, std::string name, std::string text, Rect r, float fontSize = 0,
                 TextAlign align = TextAlign::MiddleCenter);
// A rounded button with a centred label child "<name>.Label".
Button& CreateButton(Transform& parent, std::string name, std::string label, Rect r);
// A box with a checkmark, then the label; the whole row is pressable.
Toggle& CreateToggle(Transform& parent, std::string name, std::string label, Rect r, bool isOn = false);
InputField& CreateInputField(Transform& parent, std::string name, std::string placeholder, Rect r);
Dropdown& CreateDropdown(Transform& parent, std::string name, std::vector<std::string> options, Rect r);
// A clipped view whose content "<name>.Content" spans its width; add a layout group with
// fitHeight (or size the content) to make it scroll.
ScrollRect& CreateScrollView(Transform& parent, std::string name, Rect r);

}  // namespace pf::ui
