#pragma once
// A button showing the chosen option; pressing it opens a list of the options over everything.
#include <string>
#include <vector>

#include "platform/ui/selectable.h"

namespace pf {

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    // Shows the chosen option.
    ComponentRef<Text> captionText;
    UiEvent<int> onValueChanged;

    float itemHeight = 46;
    float maxListHeight = 320;
    float fontSize = 24;
    // The open list is a canvas layer of this order (its press blocker one below).
    int listSortingOrder = 30000;

    int value() const { return value_; }
    // Clamped to the options; notifies onValueChanged when it changes.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    std::string caption() const;

    // The list: a child object "<name>.List" holding "<name>.Item<i>" buttons.
    void show();
    void hide();
    bool isExpanded() const { return static_cast<bool>(list_); }

    void refresh() override;
    void drawAfterChildren(DrawContext& ctx) override;
    void describe(nlohmann::json& out) const override;
    void OnDisable() override;

protected:
    void pointerClicked() override;

private:
    void choose(int index);
    int value_ = 0;
    GameObject::Ref list_;
    GameObject::Ref blocker_;
};

}  // namespace pf
