#pragma once
// The challenge board: entry-fee matches against the CPU, paid from and into the money
// balance. Each challenge is a rule of LeagueManager; the match uses the teams, formations
// and difficulty last chosen on the match configuration screen.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace pf {
class AudioSource;
}

struct LeagueSettings {
    int prize = 100;
    int entryFee = 50;
    int duration = 120;  // seconds
};

class LeagueManager {
public:
    static constexpr int totalLeagues = 9;
    static LeagueSettings GetLeaguesSettings(int id);
};

class LeagueProperties : public pf::Component {
public:
    int leagueID = 1;
    int leagueEntryfee = 50;
    int leaguePrize = 100;
    int leagueDuration = 120;
    pf::Text* feeText = nullptr;
    pf::Text* prizeText = nullptr;
    pf::Text* durationText = nullptr;

    void Start() override;
};

class LeagueController : public pf::Component {
public:
    pf::Text* balanceText = nullptr;
    pf::Button* backButton = nullptr;
    pf::AudioSource* tapSound = nullptr;
    pf::AudioSource* checkoutSound = nullptr;
    int shownBalance = 0;
    bool loading = false;
    // The board's buttons; those the balance cannot pay for are shown disabled.
    std::vector<std::pair<pf::Button*, LeagueProperties*>> challenges;

    void Start() override;
    void Update() override;
    // False (nothing happens) when the balance is below the fee or a challenge is starting.
    bool LoadLeague(const LeagueProperties& properties);
    void GoBack();
    void showAffordable();

private:
    pf::Routine start(int from, int to);
    pf::Routine backAfter(float seconds);
};

// The challenge now being played ("IsLeague" 1), read by the match glue: its length in
// seconds, or none outside a challenge.
std::optional<int> challengeDuration();
// At the end of a match: pays "LeaguePrize" into the money balance when a challenge was won,
// and clears "IsLeague" either way. Nothing outside a challenge.
void challengeMatchOver(int playerGoals, int opponentGoals);

void buildChallengesScene();
// "Btn-Challenges" on the match configuration screen, opening the board.
void buildChallengesButton();
