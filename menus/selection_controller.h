#pragma once
// A team picker: a scrolling list of leagues, then the chosen league's teams. The owner hears
// of every team choice through its callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/league_object.h"
#include "catalogue/selected_team.h"
#include "catalogue/team_object.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class SelectionController;

class SelectionButton : public pf::Component {
public:
    static constexpr pf::Color kNotChosen{1, 1, 1, 0.58f};
    static constexpr pf::Color kChosenLeague{0.85f, 0.67f, 0.2f, 1};
    static constexpr pf::Color kChosenTeam{0, 0.65f, 0.82f, 1};

    pf::ComponentRef<pf::Text> nameText;
    pf::ComponentRef<pf::Image> image;      // the background the state colours
    pf::ComponentRef<pf::Image> logo;       // league icon or team logo
    std::int32_t leagueId = 0;
    std::int32_t teamId = 0;
    SelectionController* selectionController = nullptr;

    void initLeague(const std::shared_ptr<LeagueObject>& league, SelectionController* controller);
    void initTeam(const std::shared_ptr<TeamObject>& team, SelectionController* controller);
    void onSelectLeague();
    void onSelectTeam();
    void deselect();
    // What a press on the button does (league or team).
    void press();

private:
    bool isLeague_ = true;
};

class SelectionController : public pf::Component {
public:
    using Callback = std::function<void(std::int32_t leagueId, std::int32_t teamId)>;

    pf::Transform* leagueSelectionPanel = nullptr;
    pf::Transform* teamSelectionPanel = nullptr;
    // Builds one list entry under a parent; the entry carries a SelectionButton.
    std::function<pf::GameObject&(pf::Transform& parent)> buttonTemplate;
    pf::ComponentRef<SelectedTeam> selectedTeam;
    pf::GameObject* wcToggle = nullptr;
    std::int32_t selectedLeague = 0;
    std::int32_t selectedTeamId = 0;
    Callback callback;
    std::vector<std::shared_ptr<LeagueObject>> leagues;
    bool isOnline = false;

    void init(Callback cb, bool leagueWithMoreThanOneTeam, bool online);
    void initCup(Callback cb, const std::string& title, std::int32_t cupId);
    void onSelectLeague(std::int32_t leagueId, bool allowCustomTeams);
    void onSelectTeam(std::int32_t teamId);
    void deselectLeagues();
    void deselectTeams();
    void select(std::int32_t leagueId, std::int32_t teamId);
    void selectFavA();
    void selectFavB();
    void saveFavA();
    void saveFavB();

    std::vector<SelectionButton*> leagueButtons() const;
    std::vector<SelectionButton*> teamButtons() const;

    void Awake() override;
    void PopulateLeagues(bool leagueWithMoreThanOneTeam);
    void populateForCup(std::int32_t cupId);

private:
    void clear(pf::Transform* panel);
    SelectionButton& addButton(pf::Transform* panel);
};
