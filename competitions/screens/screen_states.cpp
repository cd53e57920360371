// "print state slots|table|fixtures|bracket": what the competition screens show right now.
#include "competitions/screens/screen_states.h"

#include "competitions/screens/cup_table.h"
#include "competitions/screens/league_table.h"
#include "competitions/screens/save_slots.h"
#include "platform/automation/state_registry.h"
#include "platform/core/game_object.h"

using Json = nlohmann::json;
using namespace pf;

namespace {

// Tries the four object names in this order and returns the first component of type T it meets. A
// name that is missing, or whose object lacks the component, does not end the search, so null
// means that none of the four carries one.
template <class T>
T* live() {
    for (const char* name : {"LigueController", "CupController", "GroupsPanel", "knockoutPhasePanel"})
        if (GameObject* go = GameObject::Find(name))
            if (auto* c = go->GetComponent<T>()) return c;
    return nullptr;
}

// Position and badge are in the row whether or not it has a team, with an empty badge written as
// JSON null. The team fields are left out entirely for a row without a team, so a reader must test
// for the key first.
Json rowJson(const RankController& r) {
    Json row{{"position", r.position}, {"badge", r.badge.empty() ? Json() : Json(r.badge)}};
    if (r.team) {
        row["teamId"] = r.team->teamId;
        // The name is the text on the row's label, not a name looked up from the team.
        row["name"] = r.teamName ? r.teamName->text : "";
        row["player"] = r.team->playerTeam;
        row["played"] = r.team->played;
        row["win"] = r.team->win;
        row["draw"] = r.team->draw;
        row["lost"] = r.team->lost;
        row["goalScored"] = r.team->goalScored;
        row["goalCon"] = r.team->goalCon;
        row["goalDifference"] = r.team->getGoalDifference();
        row["points"] = r.team->getPoint();
    }
    return row;
}

// A side that is not known yet is written as team id 0. Scores appear only for a finished match,
// which keeps a finished 0-0 distinct from a match still to be played.
Json fixtureJson(const MatchModel& m) {
    Json f{{"teamA", m.teamA ? m.teamA->teamId : 0}, {"teamB", m.teamB ? m.teamB->teamId : 0}, {"finished", m.finished}};
    if (m.finished) {
        f["scoreA"] = m.scoreA;
        f["scoreB"] = m.scoreB;
    }
    return f;
}

}  // namespace

Json slotsState() {
    SavePopupController* p = SavePopupController::current();
    if (!p || !p->panel || !p->panel->activeInHierarchy()) return {{"open", false}};
    Json rows = Json::array();
    // The slot number is the index in the controller's list, so it counts from 0.
    for (size_t i = 0; i < p->saveGameControllers.size(); ++i) {
        const SaveGameController& s = *p->saveGameControllers[i];
        rows.push_back({{"slot", int(i)},
                        {"filled", s.filled},
                        {"competitionId", s.competitionId},
                        {"teamId", s.teamId},
                        {"name", s.name ? s.name->text : ""}});
    }
    return {{"open", true}, {"kind", p->showingLeagues ? "league" : "cup"}, {"rows", rows}};
}

Json tableState() {
    RankingController* ranking = nullptr;
    std::string screen;
    // -1 stands for "no group". It keeps the group key out of the league's output, while group 0
    // still passes the test below.
    int group = -1;
    // The league controller wins if there is one, even when its ranking is null; the groups are
    // then not tried and the answer is shown false.
    if (auto* l = live<LigueController>()) {
        ranking = l->rankingController;
        screen = "league";
    } else if (auto* g = live<GroupsRankingController>(); g && g->gameObject().activeInHierarchy()) {
        ranking = g->rankingController;
        screen = "cup";
        group = g->currentGroup;
    }
    if (!ranking) return {{"shown", false}};
    Json rows = Json::array();
    for (RankController* r : ranking->rows()) rows.push_back(rowJson(*r));
    Json out{{"shown", true}, {"screen", screen}, {"rows", rows}};
    if (group >= 0) out["group"] = group;
    if (auto* g = live<GroupsRankingController>(); g && g->groupName) out["groupName"] = g->groupName->text;
    return out;
}

Json fixturesState() {
    FixturesPanelController* f = nullptr;
    if (auto* l = live<LigueController>()) f = l->fixturesPanelController;
    else if (auto* c = live<CupController>()) f = c->fixturesPanelController;
    if (!f) return {{"shown", false}};
    Json rows = Json::array();
    // Rows without a match are skipped, so an index in this array need not be the row's index on
    // the panel.
    for (MatchPanelController* r : f->rows())
        if (r->match) rows.push_back(fixtureJson(*r->match));
    return {{"shown", true}, {"round", f->roundNb}, {"label", f->labelText()}, {"fixtures", rows}};
}

Json bracketState() {
    auto* c = live<CupController>();
    Knockout16Controller* k = c ? c->knockout16Controller : nullptr;
    // Without a knockout controller or its cup only shown is returned. With both, the whole record
    // is built even while the bracket is hidden, and shown then tells the two apart.
    if (!k || !k->cup) return {{"shown", false}};
    Json columns = Json::object();
    for (const char* col : {"R16", "QF", "SF", "Final"}) {
        Json filled = Json::array();
        for (KnockoutMatch* m : k->slots(col))
            if (m->match && m->gameObject().activeInHierarchy()) filled.push_back(fixtureJson(*m->match));
        // Stored even when empty, so the four column keys are present whatever the round.
        columns[col] = filled;
    }
    // Stays JSON null until a champion is set and its object is active.
    Json champion = nullptr;
    if (k->champion && k->champion->champion && k->champion->gameObject().activeInHierarchy())
        champion = k->champion->champion->teamId;
    return {{"shown", k->gameObject().activeInHierarchy()},
            {"stage", Knockout16Controller::roundTypeName(k->currentRound)},
            {"hasRoundOf16", k->roundOf16th && k->roundOf16th->activeSelf()},
            {"hasQuarterFinals", k->quarterFinals && k->quarterFinals->activeSelf()},
            {"columns", columns},
            {"champion", champion}};
}

// Hands over the functions themselves, not their results, so a state is built at the time it is
// asked for.
void registerScreenStates() {
    StateRegistry::Register("slots", slotsState);
    StateRegistry::Register("table", tableState);
    StateRegistry::Register("fixtures", fixturesState);
    StateRegistry::Register("bracket", bracketState);
}
