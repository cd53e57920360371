#pragma once
// The next-match screen of a league or cup: both teams, the competition badge, and the
// formation, duration, pitch, play style and difficulty of the coming match.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace pf {
class AudioSource;
class SpriteRenderer;
class Texture;
class WorldText;
}  // namespace pf
class StadiumChooser;
class RingChooser;

class LeagueNextMatchController : public pf::Component {
public:
    struct TeamDisplay {
        pf::SpriteRenderer* logo = nullptr;
        pf::WorldText* name = nullptr;
    };

    std::int32_t league1Selector = 0, team1Selector = 0, league2Selector = 0, team2Selector = 0;
    std::vector<std::string> availableFormations;
    std::vector<std::string> availableTimes;
    std::vector<std::shared_ptr<pf::Texture>> availableFields;
    // Index 0 is the normal style, every other index the crazy one.
    std::vector<std::string> availableModes{"STYLE_NORMAL", "STYLE_CRAZY"};
    int p1FormationCounter = 0, timeCounter = 0, selectedFieldIndex = 0, modeSelector = 0;
    int selectedDifficulty = 0;
    bool canTap = true;
    float buttonAnimationSpeed = 11;
    StadiumChooser* stadiumSelector = nullptr;
    RingChooser* ringSelector = nullptr;

    pf::AudioSource* tapSound = nullptr;
    TeamDisplay player, opponent;
    pf::SpriteRenderer* badge = nullptr;
    pf::SpriteRenderer* fieldIcon = nullptr;
    pf::WorldText* formationText = nullptr;
    pf::WorldText* durationText = nullptr;
    pf::WorldText* modeText = nullptr;
    pf::WorldText* difficultyText = nullptr;
    pf::WorldText* fieldText = nullptr;

    void Start() override;
    void Update() override;
    bool handleTap(const std::string& objectName, pf::GameObject* object);
    void startMatch();
    // Whether the badge shows a competition (league or cup logo).
    bool hasBadge() const { return hasBadge_; }

private:
    pf::Routine tapAnimation(pf::GameObject::Ref object);
    void showLabels();
    bool hasBadge_ = false;
};

void buildNextMatchScene();
