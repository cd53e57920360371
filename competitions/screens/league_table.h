#pragma once
// The league table screen: the season's table and fixtures, the start of the next match, and
// at the season's end the champion, the prize and the slot freed.
#include <memory>

#include "competitions/league.h"
#include "competitions/screens/board_parts.h"
#include "platform/core/component.h"

namespace pf {
class AudioSource;
}

class LigueController : public pf::Component {
public:
    std::shared_ptr<League> league;
    RankingController* rankingController = nullptr;
    FixturesPanelController* fixturesPanelController = nullptr;
    ChampionsPanelController* championsPanelController = nullptr;
    LeagueThemeController* themeController = nullptr;
    pf::Button* startButton = nullptr;
    pf::Button* menuBtn = nullptr;
    pf::Button* deleteLeagueBtn = nullptr;
    pf::Button* confirmDeleteBtn = nullptr;
    pf::GameObject* deleteConfirmationPopup = nullptr;
    pf::Text* subtitle = nullptr;
    pf::Text* standing = nullptr;
    bool canTap = true;
    float buttonAnimationSpeed = 11;
    pf::AudioSource* tapSound = nullptr;

    void Start() override;
    void Update() override;

    // The season this screen shows: the current one, or a new one when a slot asks for it.
    static std::shared_ptr<League> chooseSeason();
    void refresh();
    void onStart();
    void onSeasonEnd();
    // Whether the season end has been run on this screen.
    bool seasonEnded() const { return seasonEnded_; }

private:
    bool seasonEnded_ = false;
};

void buildLeagueTableScene();
