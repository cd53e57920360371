#pragma once
// The fixture list of one round with its browser and label, and one fixture row.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "competitions/match_model.h"
#include "competitions/round.h"
#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class MatchPanelController : public pf::Component {
public:
    pf::Text* teamATextMesh = nullptr;
    pf::Text* teamBTextMesh = nullptr;
    pf::Text* scoreATextMesh = nullptr;
    pf::Text* scoreBTextMesh = nullptr;
    pf::Image* teamAImage = nullptr;
    pf::Image* teamBImage = nullptr;
    std::vector<pf::Image*> images;  // left, centre, right
    float nameSize = 19;
    std::shared_ptr<MatchModel> match;

    void populate(const std::shared_ptr<MatchModel>& m);
    // The current theme's fixture colours; nothing without one.
    void applyTheme();
};

// The label of a shown round. Leagues, and cup rounds before `nbOfRoundGroup`, count rounds
// from 1; later cup rounds are named by their distance to the final `totalRound`.
// Returns the string-table key and the number after it (0 for none).
struct RoundLabel {
    std::string key;
    int number = 0;
};
RoundLabel fixtureRoundLabel(bool isLeague, int roundNb, int totalRound, int nbOfRoundGroup);

class FixturesPanelController : public pf::Component {
public:
    std::vector<Round> rounds;
    int roundNb = 0;
    int totalRound = 9;
    int nbOfRoundGroup = 0;
    bool isLeague = true;
    pf::Button* nextRound = nullptr;
    pf::Button* prevRound = nullptr;
    pf::Text* roundLabel = nullptr;
    pf::Transform* contentPanel = nullptr;
    std::function<MatchPanelController&(pf::Transform& parent)> rowTemplate;

    // Connects the buttons; call once after they are set.
    void wire();
    void populateLeague(const std::vector<Round>& list, int round);
    void populate(const std::vector<Round>& list, int round, int total, int groupRounds);
    void showNext();
    void showPrevious();
    // The label as shown.
    std::string labelText() const;
    std::vector<MatchPanelController*> rows() const;

private:
    void show();
};
