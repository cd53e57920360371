#pragma once
// The cup editor's team picker: the leagues a cup draws on and its seeded teams, chosen from the
// catalogue's leagues, with "Select ALL" for a whole league.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "catalogue/cup32_teams.h"
#include "catalogue/league_object.h"
#include "catalogue/team_object.h"
#include "platform/core/component.h"
#include "platform/ui/ui_factory.h"

namespace editor {

// One row of the picker: an image, a text and the selection mark.
class CupEditorRow : public pf::Component {
public:
    pf::Image* image = nullptr;
    pf::Text* text = nullptr;
    pf::GameObject* selected = nullptr;
    pf::Button* button = nullptr;
    std::shared_ptr<TeamObject> teamObject;

    void Init(std::shared_ptr<pf::Texture> texture, const std::string& text, std::function<void()> onClick,
              bool selected);
    void InitTeam(std::shared_ptr<pf::Texture> texture, const std::string& text, std::function<void()> onClick,
                  std::shared_ptr<TeamObject> teamObject, bool selected);
    void setSelected();
    void setUnselected();
    bool isSelected() const;
};

class CupEditorTeamSelector : public pf::Component {
public:
    std::vector<std::shared_ptr<LeagueObject>> leaguesSelected;
    std::vector<std::shared_ptr<TeamObject>> teamsSelected;
    pf::Transform* leagueSelector = nullptr;
    pf::Transform* teamSelector = nullptr;
    pf::Transform* selectedTeamsPanel = nullptr;
    std::function<CupEditorRow&(pf::Transform&)> leagueRowTemplate;
    std::function<CupEditorRow&(pf::Transform&)> teamRowTemplate;
    std::shared_ptr<LeagueObject> currentLeague;
    std::shared_ptr<Cup32Teams> cup;
    pf::Text* cupSize = nullptr;

    void Init(std::shared_ptr<Cup32Teams> cup);
    void OnLeagueSelected(std::shared_ptr<LeagueObject> league);
    void OnTeamSelected(const std::shared_ptr<TeamObject>& team, CupEditorRow& row);
    void OnTeamDeselectedInSelectedRow(const std::shared_ptr<TeamObject>& team, CupEditorRow& row);
    void SelectAll(const std::shared_ptr<LeagueObject>& league);
    void displaySelectedTeams();
    void printSize();
    // Stores the league list and the seeded-team list of the cup.
    void Save();

    nlohmann::json state() const;

private:
    bool chosen(const TeamObject& team) const;
    void clear(pf::Transform* container);
};

}  // namespace editor
