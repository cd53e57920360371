#pragma once
// The chosen team in a team picker: its display name and its logo.
#include <memory>

#include "catalogue/team_object.h"
#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

class SelectedTeam : public pf::Component {
public:
    pf::ComponentRef<pf::Text> text;
    pf::ComponentRef<pf::Image> image;

    void onSelect(const std::shared_ptr<TeamObject>& team);
};
