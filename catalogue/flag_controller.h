#pragma once
// Shows a country flag on the image element of its object; with `playerFlag` it follows the
// player's country ("userCountry") as the account service learns it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class FlagController : public pf::Component {
public:
    bool playerFlag = false;
    bool editable = false;
    pf::ComponentRef<pf::Button> editButton;  // clears the country; may be absent
    std::string playerCountry;
    // The element showing the flag; the object's own Image when not set.
    pf::ComponentRef<pf::Image> image;

    void displayFlag(std::string_view country);

    void Start() override;
    void Update() override;

private:
    pf::Image* target();
};
