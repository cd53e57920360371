#pragma once
// The champion panel at the end of a season or a cup: the champion's logo and name and the
// prize, which is paid in coins as it is shown.
#include <memory>

#include "competitions/team.h"
#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class ChampionsPanelController : public pf::Component {
public:
    pf::GameObject* championsPanel = nullptr;
    pf::Image* playerTeamImage = nullptr;
    pf::Text* championName = nullptr;
    pf::Text* coin = nullptr;
    pf::Button* closeButton = nullptr;

    std::shared_ptr<Team> champion;
    int prize = 0;

    // Connects the buttons; call once after they are set.
    void wire();
    void showChampion(const std::shared_ptr<Team>& team, int coins);
};
