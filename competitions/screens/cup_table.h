#pragma once
// The cup screen: group tables with their browser, the fixture list, the knockout bracket,
// the start of the player's next match, and at the cup's end the champion and the prize.
#include <memory>
#include <string>
#include <vector>

#include "competitions/cup.h"
#include "competitions/screens/board_parts.h"
#include "platform/core/component.h"

namespace pf {
class AudioSource;
}

class GroupsRankingController : public pf::Component {
public:
    int currentGroup = 0;
    pf::Button* nextGroupButton = nullptr;
    pf::Button* prevGroupButton = nullptr;
    pf::Text* groupName = nullptr;
    RankingController* rankingController = nullptr;
    std::shared_ptr<Cup> cup;

    void wire();
    void loadGroups(const std::shared_ptr<Cup>& shown);
    void loadGroup(int g);
    void nextGroup();
    void prevGroup();
};

class KnockoutMatch : public pf::Component {
public:
    pf::Text* teamA = nullptr;
    pf::Text* teamB = nullptr;
    pf::Text* scoreA = nullptr;
    pf::Text* scoreB = nullptr;
    pf::Image* teamALogo = nullptr;
    pf::Image* teamBLogo = nullptr;
    std::shared_ptr<MatchModel> match;
    std::shared_ptr<Team> champion;

    void Init(const std::shared_ptr<MatchModel>& m);
    void InitChampions(const std::shared_ptr<Team>& team);
    void clear();
};

class Knockout16Controller : public pf::Component {
public:
    enum class RoundType { GroupStage = 0, RoundOf16th = 1, QuarterFinals = 2, SemiFinals = 3, Finals = 4, Champion = 5 };

    std::shared_ptr<Cup> cup;
    pf::Image* cupIcon = nullptr;
    pf::GameObject* roundOf16th = nullptr;    // eight slots as children
    pf::GameObject* quarterFinals = nullptr;  // four
    pf::GameObject* semiFinals = nullptr;     // two
    KnockoutMatch* finals = nullptr;
    KnockoutMatch* champion = nullptr;
    RoundType currentRound = RoundType::GroupStage;
    float columnsWidth = 1200;

    static RoundType roundTypeFor(const Cup& cup);
    static const char* roundTypeName(RoundType t);
    void Init(const std::shared_ptr<Cup>& shown);
    // The slots of a column, in order ("R16", "QF", "SF", "Final", "Champion").
    std::vector<KnockoutMatch*> slots(const std::string& column) const;

private:
    void fill(pf::GameObject* column, int round);
    void layoutColumns();
};

class CupController : public pf::Component {
public:
    static inline std::shared_ptr<Cup> cup;

    GroupsRankingController* groupsRankingController = nullptr;
    FixturesPanelController* fixturesPanelController = nullptr;
    ChampionsPanelController* championsPanelController = nullptr;
    Knockout16Controller* knockout16Controller = nullptr;
    LeagueThemeController* themeController = nullptr;
    pf::Button* startButton = nullptr;
    pf::Button* menuBtn = nullptr;
    pf::Button* deleteLeagueBtn = nullptr;
    pf::Button* confirmDeleteBtn = nullptr;
    pf::Button* showKnockout = nullptr;
    pf::Button* showMatchview = nullptr;
    pf::Button* Simulate = nullptr;
    pf::GameObject* deleteConfirmationPopup = nullptr;
    pf::GameObject* knockoutPhasePanel = nullptr;
    pf::GameObject* matchViewPanel = nullptr;
    pf::GameObject* groupsPanel = nullptr;
    pf::Text* subtitle = nullptr;
    pf::Text* nextUp = nullptr;
    pf::Image* nextUpLogo = nullptr;
    pf::AudioSource* tapSound = nullptr;

    void Start() override;
    // A new cup when a slot asks for one, else the current cup; none sends the player back
    // to the menu.
    static std::shared_ptr<Cup> chooseCup();
    void refresh();
    void onStart();
    void SimulateRound();
    void onSeasonEnd();
    bool cupEnded() const { return cupEnded_; }

private:
    bool cupEnded_ = false;
};

void buildCupTableScene();
