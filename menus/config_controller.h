#pragma once
// The match configuration screen: a team per side from the list pickers, formations,
// duration, pitch and CPU difficulty; the start writes the launch settings of the match.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/selection_controller.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pf {
class AudioSource;
class SpriteRenderer;
class Texture;
class WorldText;
}  // namespace pf

class StadiumChooser;
class RingChooser;

// The name analytics gives a "GameMode" value.
std::string gameModeName(std::int32_t gameMode);
// i wrapped into 0..count-1 (0 for an empty list).
int wrapIndex(int i, int count);

class ConfigController : public pf::Component {
public:
    // One arrow browser's display: an icon and a name.
    struct Display {
        pf::GameObject* object = nullptr;
        pf::SpriteRenderer* icon = nullptr;
        pf::WorldText* name = nullptr;
    };

    std::vector<std::string> availableFormations;
    std::vector<std::string> availableTimes;
    std::vector<std::shared_ptr<pf::Texture>> availableFields;
    int p1FormationCounter = 0, p2FormationCounter = 0;
    int timeCounter = 0;
    int selectedFieldIndex = 0;
    int selectedDifficulty = 0;
    bool quickTurns = true;  // "quickTurns": a turn passes once the pitch rests
    std::int32_t selectedLeagueA = 0, selectedTeamA = 0, selectedLeagueB = 0, selectedTeamB = 0;
    int league1Selector = 0, team1Selector = 0, league2Selector = 0, team2Selector = 0;
    int isOnlineMode = 0;
    std::string gameMode = "U";
    bool canTap = true;
    float buttonAnimationSpeed = 11;
    SelectionController* teamASelectionController = nullptr;
    SelectionController* teamBSelectionController = nullptr;
    StadiumChooser* stadiumSelector = nullptr;
    RingChooser* ringSelector = nullptr;

    // Scene references.
    pf::AudioSource* tapSound = nullptr;
    Display league1, team1, league2, team2;
    pf::WorldText* p1FormationText = nullptr;
    pf::WorldText* p2FormationText = nullptr;
    pf::WorldText* durationText = nullptr;
    pf::WorldText* difficultyText = nullptr;
    pf::WorldText* quickTurnsText = nullptr;  // the switch's "On" / "Off"
    pf::WorldText* p1Heading = nullptr;
    pf::SpriteRenderer* fieldIcon = nullptr;
    pf::WorldText* fieldName = nullptr;
    // The mode the menu picked, over the screen.
    pf::WorldText* modeTitle = nullptr;
    // Shown only where they mean something: no formations one against one, no CPU level for
    // two players.
    std::vector<pf::GameObject*> formationSelectors;
    pf::GameObject* difficultySelector = nullptr;
    pf::GameObject* p1TeamSelector = nullptr;
    pf::GameObject* p1FormationSelector = nullptr;
    // Hidden online: side B's selectors, its picker, duration, pitch and difficulty.
    std::vector<pf::GameObject*> offlineOnly;
    pf::Vector3 onlineTeamSelectorPosition{0, 5.7f, -1};
    pf::Vector3 onlineFormationSelectorPosition{0, -5.04f, -1};
    pf::GameObject* pickerPanelA = nullptr;
    pf::GameObject* pickerPanelB = nullptr;
    // A list picker open over the screen takes the taps.
    bool pickerOpen = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The "Menus" key of the title for the stored mode flags.
    static const char* modeTitleKey();

    bool handleTap(const std::string& objectName, pf::GameObject* object);
    void onSelectTeamA(std::int32_t leagueId, std::int32_t teamId);
    void onSelectTeamB(std::int32_t leagueId, std::int32_t teamId);
    void startMatch();
    // Opens a side's list picker (1 or 2) over the screen, or closes it.
    void openPicker(int side);
    void closePicker();

private:
    pf::Routine tapAnimation(pf::GameObject::Ref object);
    pf::Routine delayedPress(float seconds, std::vector<pf::GameObject*> objects);
    pf::Routine loadAfter(float seconds, std::string scene);
    pf::Routine selectFavourites();
    void stepTeam(int side, int delta);
    void stepLeague(int side, int delta);
    void showBrowser(int side);
    void chooseBrowsed(int side);
    void syncBrowser(int side, std::int32_t leagueId, std::int32_t teamId);
    std::vector<std::shared_ptr<LeagueObject>> browserLeagues(int side) const;
    std::vector<std::shared_ptr<TeamObject>> browserTeams(int side, std::int32_t leagueId) const;
    void showLabels();
    void applyModeLayout();
    void keepSidesApart();
    bool syncing_ = false;
};
