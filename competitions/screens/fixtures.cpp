/*
 * Shows fixtures one round at a time. FixturesPanelController keeps its own copy of the rounds and
 * the index on show; both populate calls and the paging buttons change that state and end in show,
 * which replaces the rows through rowTemplate. A row is a MatchPanelController, which fills itself
 * from a match and then takes its colours from the current theme.
 */
#include "competitions/screens/fixtures.h"

#include "catalogue/global_game_settings.h"
#include "competitions/screens/competition_themes.h"
#include "competitions/screens/screen_look.h"

using namespace pf;
namespace lk = comps::look;

void MatchPanelController::populate(const std::shared_ptr<MatchModel>& m) {
    match = m;
    // Without a match or either team the row keeps its old contents, and applyTheme is not
    // reached.
    if (!m || !m->teamA || !m->teamB) return;
    if (teamATextMesh) lk::setFitted(*teamATextMesh, m->teamA->getName(), nameSize, 1.0f);
    if (teamBTextMesh) lk::setFitted(*teamBTextMesh, m->teamB->getName(), nameSize, 1.0f);
    if (scoreATextMesh) scoreATextMesh->text = m->finished ? std::to_string(m->scoreA) : "";
    if (scoreBTextMesh) scoreBTextMesh->text = m->finished ? std::to_string(m->scoreB) : "";
    if (teamAImage) teamAImage->texture = m->teamA->getTeamTexture();
    if (teamBImage) teamBImage->texture = m->teamB->getTeamTexture();
    applyTheme();

}

void MatchPanelController::applyTheme() {
    auto theme = CompetitionTheme::currentTheme;
    if (!theme) return;
    for (Text* t : {teamATextMesh, teamBTextMesh})
        if (t) t->color = comps::themeColor(theme->fixtureTextColor);
    for (Text* t : {scoreATextMesh, scoreBTextMesh})
        if (t) t->color = comps::themeColor(theme->fixtureCenterTextColor);
    // Counts on three backgrounds in order: 0 and 2 take the main fixture look, 1 the centre look.
    // With another number the backgrounds are left alone.
    if (images.size() == 3) {
        for (size_t i : {size_t(0), size_t(2)})
            if (images[i]) {
                lk::setBarColor(*images[i], comps::themeColor(theme->fixtureBgColor));
                if (theme->scoreMainBg) images[i]->texture = theme->scoreMainBg;
            }
        if (images[1]) {
            lk::setBarColor(*images[1], comps::themeColor(theme->fixtureCenterColor));
            if (theme->scoreSecondaryBg) images[1]->texture = theme->scoreSecondaryBg;
        }
    }
}

RoundLabel fixtureRoundLabel(bool isLeague, int roundNb, int totalRound, int nbOfRoundGroup) {
    // With nbOfRoundGroup 3 and totalRound 6, round 2 is ROUND 3, round 3 is ROUND_16 and round 6
    // is FINAL. A number of 0 tells labelText to add none.
    if (isLeague || roundNb < nbOfRoundGroup) return {"ROUND", roundNb + 1};
    switch (totalRound - roundNb) {
        case 4: return {"ROUND", 32};
        case 3: return {"ROUND_16", 0};
        case 2: return {"QUARTER_FINALS", 0};
        case 1: return {"SEMI_FINALS", 0};
        default: return {"FINAL", 0};
    }
}

void FixturesPanelController::wire() {
    if (nextRound) nextRound->onClick.AddListener([this] { showNext(); });
    if (prevRound) prevRound->onClick.AddListener([this] { showPrevious(); });
}

void FixturesPanelController::populateLeague(const std::vector<Round>& list, int round) {
    rounds = list;
    roundNb = round;
    isLeague = true;
    show();
}

void FixturesPanelController::populate(const std::vector<Round>& list, int round, int total, int groupRounds) {
    // The list is copied, so a later change in the cup shows up after the next populate.
    rounds = list;
    roundNb = round;
    totalRound = total;
    nbOfRoundGroup = groupRounds;
    isLeague = false;
    show();
}

void FixturesPanelController::showNext() {
    if (rounds.empty() || roundNb >= int(rounds.size()) - 1) return;
    ++roundNb;
    show();
}

void FixturesPanelController::showPrevious() {
    if (rounds.empty() || roundNb <= 0) return;
    --roundNb;
    show();
}

std::string FixturesPanelController::labelText() const {
    const RoundLabel l = fixtureRoundLabel(isLeague, roundNb, totalRound, nbOfRoundGroup);
    std::string s = lk::trLanguage(l.key);
    if (l.number > 0) s += " " + std::to_string(l.number);
    return s;
}

void FixturesPanelController::show() {
    if (roundLabel) roundLabel->text = labelText();
    if (prevRound) prevRound->interactable = roundNb > 0;
    // size() is cast before subtracting, so an empty list gives -1 and the button is off at round
    // 0; unsigned, it would wrap to a huge value.
    if (nextRound) nextRound->interactable = roundNb < int(rounds.size()) - 1;
    if (!contentPanel || !rowTemplate) return;
    // The children are copied first, so the loop does not depend on a list that Destroy may
    // change.
    for (Transform* child : std::vector<Transform*>(contentPanel->children())) GameObject::Destroy(&child->gameObject());
    if (roundNb < 0 || roundNb >= int(rounds.size())) return;
    int k = 0;
    for (const auto& m : rounds[size_t(roundNb)].roundMatches) {
        MatchPanelController& row = rowTemplate(*contentPanel);
        row.gameObject().setName("Fixture-" + std::to_string(k++));
        row.populate(m);
    }
}

std::vector<MatchPanelController*> FixturesPanelController::rows() const {
    std::vector<MatchPanelController*> out;
    if (!contentPanel) return out;
    // A destroyed row can still be among the children, so it is filtered out here.
    for (Transform* child : contentPanel->children())
        if (!child->gameObject().isDestroyed())
            if (auto* r = child->gameObject().GetComponent<MatchPanelController>()) out.push_back(r);
    return out;
}
