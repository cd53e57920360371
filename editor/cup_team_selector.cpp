/*
 * Lets the user edit a cup's leagues and seeded teams through three linked row lists. Init copies
 * both selections from the cup. Clicking a league fills the team list, and clicks there or on the
 * selected panel change teamsSelected, from which the marks and the count are redrawn. The edits
 * stay in the two vectors until Save hands their ids to the change tracker, so Init must come
 * first and calling it again drops unsaved edits.
 */
#include "editor/cup_team_selector.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "catalogue/data_import_manager.h"
#include "editor/editor_text.h"

using namespace pf;

namespace editor {

namespace {

// A destroyed row may still be listed under its container, so a walk over the children has to
// filter it out.
bool live(const Transform* t) { return t && !t->gameObject().isDestroyed(); }

}  // namespace

// ---- rows -----------------------------------------------------------------------------------

void CupEditorRow::Init(std::shared_ptr<Texture> texture, const std::string& label, std::function<void()> onClick,
                        bool isSelected) {
    if (image) image->texture = std::move(texture);
    if (text) text->text = label;
    if (button) {
        // Without this, a row initialised twice would run the earlier callback as well as the new
        // one.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(onClick));
    }
    if (isSelected) setSelected();
    else setUnselected();
}

void CupEditorRow::InitTeam(std::shared_ptr<Texture> texture, const std::string& label, std::function<void()> onClick,
                            std::shared_ptr<TeamObject> team, bool isSelected) {
    // Only team rows set this. League rows and the "SelectAll" row leave it null, which is how
    // later walks over the rows tell them apart.
    teamObject = std::move(team);
    Init(std::move(texture), label, std::move(onClick), isSelected);
}

void CupEditorRow::setSelected() {
    if (selected) selected->SetActive(true);
}

void CupEditorRow::setUnselected() {
    if (selected) selected->SetActive(false);
}

// The mark's active flag is the only record of the state, so a row without a mark reports false
// even after setSelected.
bool CupEditorRow::isSelected() const { return selected && selected->activeSelf(); }

// ---- the picker -----------------------------------------------------------------------------

void CupEditorTeamSelector::clear(Transform* container) {
    if (!container) return;
    for (Transform* child : container->children()) GameObject::Destroy(&child->gameObject());
}

// Compares ids rather than pointers, so two objects for the same team count as one. Null entries
// never match.
bool CupEditorTeamSelector::chosen(const TeamObject& team) const {
    return std::any_of(teamsSelected.begin(), teamsSelected.end(),
                       [&](const auto& t) { return t && t->teamId == team.teamId; });
}

void CupEditorTeamSelector::Init(std::shared_ptr<Cup32Teams> c) {
    cup = std::move(c);
    // With no league current, the team list stays empty until a league is clicked. A null cup
    // still gets the league rows, with empty selections.
    currentLeague = nullptr;
    leaguesSelected = cup ? cup->getLeagues() : std::vector<std::shared_ptr<LeagueObject>>{};
    teamsSelected = cup ? cup->getDefaultTeams(false) : std::vector<std::shared_ptr<TeamObject>>{};
    clear(leagueSelector);
    clear(teamSelector);
    if (leagueSelector && leagueRowTemplate)
        for (const auto& league : DataImportManager::Instance().getLeagues()) {
            CupEditorRow& row = leagueRowTemplate(*leagueSelector);
            row.gameObject().setName("CupLeague-" + std::to_string(league->leagueId));
            row.Init(league->getLeagueIcon(), league->getName(true), [this, league] { OnLeagueSelected(league); }, false);
        }
    displaySelectedTeams();
}

void CupEditorTeamSelector::OnLeagueSelected(std::shared_ptr<LeagueObject> league) {
    currentLeague = std::move(league);
    clear(teamSelector);
    if (!currentLeague || !teamSelector || !teamRowTemplate) return;
    CupEditorRow& all = teamRowTemplate(*teamSelector);
    all.gameObject().setName("SelectAll");
    // The callback holds its own copy, so the row keeps acting on the league it was built for
    // after currentLeague changes.
    auto chosenLeague = currentLeague;
    all.Init(currentLeague->getLeagueIcon(), tr("SELECT_ALL"), [this, chosenLeague] { SelectAll(chosenLeague); }, false);
    for (const auto& team : DataImportManager::Instance().getTeamsForLeague(currentLeague->leagueId)) {
        CupEditorRow& row = teamRowTemplate(*teamSelector);
        row.gameObject().setName("CupTeam-" + std::to_string(team->teamId));
        CupEditorRow* rowPtr = &row;
        row.InitTeam(team->getTeamIcon(false, nullptr), team->getName(true),
                     [this, team, rowPtr] { OnTeamSelected(team, *rowPtr); }, team, chosen(*team));
    }
}

void CupEditorTeamSelector::OnTeamSelected(const std::shared_ptr<TeamObject>& team, CupEditorRow& row) {
    if (!team) return;
    // A click toggles the team, and a team added again goes to the end: with ids 4 and 9 chosen,
    // clicking 4 twice leaves 9, 4. Save passes the ids on in that order.
    if (chosen(*team)) {
        std::erase_if(teamsSelected, [&](const auto& t) { return t && t->teamId == team->teamId; });
        row.setUnselected();
    } else {
        teamsSelected.push_back(team);
        row.setSelected();
        // Removing a team later never takes its league away.
        if (currentLeague && std::none_of(leaguesSelected.begin(), leaguesSelected.end(), [&](const auto& l) {
                return l && l->leagueId == currentLeague->leagueId;
            }))
            leaguesSelected.push_back(currentLeague);
    }
    displaySelectedTeams();
}

void CupEditorTeamSelector::SelectAll(const std::shared_ptr<LeagueObject>& league) {
    if (!league) return;
    // Adds without toggling: if 4 is chosen and the league holds 4, 5 and 6, the result is 4, 5, 6
    // with no duplicate.
    for (const auto& team : DataImportManager::Instance().getTeamsForLeague(league->leagueId))
        if (team && !chosen(*team)) teamsSelected.push_back(team);
    if (std::none_of(leaguesSelected.begin(), leaguesSelected.end(),
                     [&](const auto& l) { return l && l->leagueId == league->leagueId; }))
        leaguesSelected.push_back(league);
    displaySelectedTeams();
    // The existing team rows still show their old marks, so the list is rebuilt and each mark is
    // worked out again from teamsSelected.
    OnLeagueSelected(league);
}

void CupEditorTeamSelector::displaySelectedTeams() {
    clear(selectedTeamsPanel);
    if (selectedTeamsPanel && teamRowTemplate)
        for (std::size_t i = 0; i < teamsSelected.size(); ++i) {
            // A copy of the pointer, not a reference into the vector, because the row's callback
            // erases this entry from teamsSelected and goes on using the team.
            const auto team = teamsSelected[i];
            if (!team) continue;
            CupEditorRow& row = teamRowTemplate(*selectedTeamsPanel);
            row.gameObject().setName("Seeded-" + std::to_string(team->teamId));
            CupEditorRow* rowPtr = &row;
            row.InitTeam(team->getTeamIcon(false, nullptr), team->getName(true),
                         [this, team, rowPtr] { OnTeamDeselectedInSelectedRow(team, *rowPtr); }, team, true);
        }
    printSize();
}

// Drops the one clicked row instead of rebuilding the panel, then clears the mark of the same team
// in the league's list. If another league is showing, no id matches and that list stays as it is.
void CupEditorTeamSelector::OnTeamDeselectedInSelectedRow(const std::shared_ptr<TeamObject>& team, CupEditorRow& row) {
    if (!team) return;
    // Must run before printSize, which counts the vector and not the rows.
    std::erase_if(teamsSelected, [&](const auto& t) { return t && t->teamId == team->teamId; });
    printSize();
    GameObject::Destroy(&row.gameObject());
    if (teamSelector)
        for (Transform* child : teamSelector->children())
            if (auto* r = child->gameObject().GetComponent<CupEditorRow>();
                r && r->teamObject && r->teamObject->teamId == team->teamId)
                r->setUnselected();
}

void CupEditorTeamSelector::printSize() {
    if (cupSize) cupSize->text = "(" + std::to_string(teamsSelected.size()) + ")";
}

void CupEditorTeamSelector::Save() {
    if (!cup) return;
    // Null entries are skipped here, so the tracker receives only ids of real objects, in
    // selection order.
    std::vector<std::int32_t> leagues, teams;
    for (const auto& l : leaguesSelected)
        if (l) leagues.push_back(l->leagueId);
    for (const auto& t : teamsSelected)
        if (t) teams.push_back(t->teamId);
    auto& store = DataImportManager::Instance().getTeamChangesTracker();
    store.AddCupLeagueChange(cup->cupId, std::move(leagues));
    store.AddCupDefaultTeamsChange(cup->cupId, std::move(teams));
}

// Snapshot of the picker as JSON. "teams" comes from the vector while "teamRows" reads the marks
// on the rows, so the two can be compared.
nlohmann::json CupEditorTeamSelector::state() const {
    nlohmann::json leagues = nlohmann::json::array(), teams = nlohmann::json::array(), rows = nlohmann::json::array();
    for (const auto& l : leaguesSelected)
        if (l) leagues.push_back(l->leagueId);
    for (const auto& t : teamsSelected)
        if (t) teams.push_back(t->teamId);
    if (teamSelector)
        for (Transform* child : teamSelector->children()) {
            if (!live(child)) continue;
            auto* r = child->gameObject().GetComponent<CupEditorRow>();
            if (!r || !r->teamObject) continue;
            rows.push_back({{"id", r->teamObject->teamId}, {"selected", r->isSelected()}});
        }
    // "league" is JSON null until a league has been clicked.
    return {{"league", currentLeague ? nlohmann::json(currentLeague->leagueId) : nlohmann::json(nullptr)},
            {"leagues", leagues},
            {"teams", teams},
            {"teamRows", rows},
            {"size", cupSize ? cupSize->text : std::string()}};
}

}  // namespace editor
