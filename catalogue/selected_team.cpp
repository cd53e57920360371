/*
 * Shows a picked team's name and icon; a null team leaves both widgets unchanged.
 */
#include "catalogue/selected_team.h"

void SelectedTeam::onSelect(const std::shared_ptr<TeamObject>& team) {
    if (!team) return;
    if (auto* t = text.get()) t->text = team->getName(true);
    if (auto* i = image.get()) i->texture = team->getTeamIcon(false, nullptr);
}
