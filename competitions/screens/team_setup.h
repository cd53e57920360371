#pragma once
// What the league and cup setup screens share: a league-and-team arrow browser kept in step
// with the list picker, and the picker popup itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/league_object.h"
#include "catalogue/team_object.h"
#include "menus/selection_controller.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace pf {
class AudioSource;
class SpriteRenderer;
class WorldText;
}  // namespace pf

// A setup screen's controller: the picked ids, the picker and the arrow browser.
class TeamSetupController : public pf::Component {
public:
    std::vector<std::shared_ptr<LeagueObject>> leagueList;
    std::int32_t leagueId = 0, teamId = 0;
    SelectionController* selectionController = nullptr;
    int leagueCounter = 0, p1TeamCounter = 0;
    std::shared_ptr<LeagueObject> currentLeague;
    pf::GameObject* leagueSelect = nullptr;  // the league display
    pf::SpriteRenderer* leagueIcon = nullptr;
    pf::WorldText* leagueName = nullptr;
    pf::GameObject* p1Team = nullptr;  // the team display
    pf::SpriteRenderer* p1TeamLogo = nullptr;
    pf::WorldText* p1LabelText = nullptr;
    pf::GameObject* pickerPanel = nullptr;
    bool canTap = true;
    float buttonAnimationSpeed = 11;
    pf::AudioSource* tapSound = nullptr;

    void Update() override;
    // Taps of the browser and the picker button; the screen adds its own names.
    virtual bool handleTap(const std::string& name, pf::GameObject* object);
    void onPicked(std::int32_t league, std::int32_t team);
    void openPicker();
    void closePicker();
    bool pickerOpen() const;
    // The name-sorted teams of the browsed league.
    std::vector<std::shared_ptr<TeamObject>> browsedTeams() const;
    // Opens the browser on a league and team (indices 0 when not found).
    void browseTo(std::int32_t league, std::int32_t team);

protected:
    void pressFeedback(pf::GameObject* object);
    void stepTeam(int delta);
    void stepLeague(int delta);
    void showBrowser();
    pf::Routine pickFavourites();
    pf::Routine animate(pf::GameObject::Ref object);
};

namespace comps {
// The picker popup ("p1-Picker") over a setup screen; "p1-PickerDone" closes it.
SelectionController& buildTeamPicker(TeamSetupController& owner, const std::string& titleKey);
// The league display with "l1-TBL"/"l1-TBR", the team display with "p1-TBL"/"p1-TBR" and the
// "p1-List" button, inside `group`.
void buildTeamBrowser(pf::Transform& group, TeamSetupController& owner);
}  // namespace comps
