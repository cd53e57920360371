#include "match/player_ai.h"

#include <nlohmann/json.hpp>

#include <string>

#include "match/formation_manager.h"
#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

constexpr Color kSideAColour{0.16f, 0.42f, 0.92f, 1};
constexpr Color kSideBColour{0.88f, 0.2f, 0.22f, 1};
// Tint for the selection ring of side B's units, not for their discs.
constexpr Color kSideBMark{0, 1, 0, 1};

// Throws if the value is not an array, has fewer than three elements or holds a non-number.
Vector3 readVec(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

// Starts at 1 because 0 means no team yet.
int randomTeamId() { return Random::Range(1, 32); }

// Replaces the list with the tagged objects in the order found. Numbers start at 1 while formation
// spots start at 0, so "PlayerUnit-1" takes spot 0.
void lineUp(std::vector<GameObject*>& team, const char* tag, const char* prefix) {
    team = GameObject::FindGameObjectsWithTag(tag);
    int n = 1;
    for (GameObject* unit : team) {
        unit->setName(prefix + std::to_string(n));
        if (auto* pc = unit->GetComponent<playerController>()) pc->unitIndex = n;
        ++n;
    }
}

}  // namespace

void PlayerAI::Awake() { match_ = &MatchContext::require(); }

void PlayerAI::Start() { init(); }

// A GlobalGameManager on the tagged controller decides if there is one; otherwise the room does,
// and with no room the answer is false.
bool PlayerAI::onlineHost() const {
    if (GameObject* gc = GameObject::FindWithTag("GameController"))
        if (gc->GetComponent<GlobalGameManager>()) return match_->state.isServer;
    MatchRoom* room = match_->services().room;
    return room && room->isMasterClient();
}

void PlayerAI::init() {
    MatchState& s = match_->state;
    MatchTeams& teams = match_->teams;
    aimArrow = findTaggedObject("aimArrow");
    aimArrowBody = findTaggedObject("aimArrowBody");
    shootCircle = findTaggedObject("shootCircle");
    helperArrow = findTaggedObject("helperArrow");
    aimPivot = findTaggedObject("aimPivot");

    canChangeFormation = true;
    s.playerFormation = match_->settings.playerFormation;
    lineUp(teams.playerTeam, unit_tags::kPlayer, "PlayerUnit-");
    dressUnits(*match_, teams.playerTeam, getPlayerATeamId(), true);

    const bool online = s.gameMode == GameMode::Online;
    const bool twoSides = s.gameMode == GameMode::TwoPlayers || online;
    // Emptied first, so a match against the CPU keeps no side B units.
    teams.player2Team.clear();
    if (twoSides) {
        s.player2Formation = match_->settings.player2Formation;
        // -1 means no flag is known, which sends findPlayerBTeamId on to the room or the settings.
        s.player2Flag = -1;
        if (MatchRoom* room = match_->services().room; online && room)
            if (auto f = room->otherPlayerProperty("Formation"); f && f->is_number_integer())
                s.player2Formation = f->get<int>();
        lineUp(teams.player2Team, unit_tags::kPlayer2, "Player2Unit-");
        dressUnits(*match_, teams.player2Team, getPlayerBTeamId(s.player2Flag), false);
        // Child 0 is the selection ring, the first child buildUnits creates.
        for (GameObject* unit : teams.player2Team)
            if (Transform* mark = unit->transform().GetChild(0))
                if (auto* shape = mark->gameObject().GetComponent<ShapeRenderer>()) shape->color = kSideBMark;
    }

    const bool penalty = s.isPenaltyKick;
    // The host's own team stands as in the table and the guest's own team is mirrored to +x. With
    // side B given the opposite sign, both screens show each team at the same end.
    const bool host = online && onlineHost();
    if (penalty)
        StartRoutine(goToPosition(teams.playerTeam, s.playerDestination, 1));
    else
        StartRoutine(changeFormation(teams.playerTeam, s.playerFormation, 1, online && !host ? -1.0f : 1.0f));
    if (twoSides) {
        if (penalty)
            StartRoutine(goToPosition(teams.player2Team, s.AIDestination, 1));
        else
            StartRoutine(changeFormation(teams.player2Team, s.player2Formation, 1, online && !host ? 1.0f : -1.0f));
    }
    // Cleared once the glides are started; changeFormation sets it again when its units have
    // arrived, whereas goToPosition leaves it alone.
    canChangeFormation = false;
}

// ---- teams -------------------------------------------------------------------------------------

int PlayerAI::findPlayerATeamId() {
    const MatchSettings& settings = match_->settings;
    // Online and against the stand-in the lobby drew the team and published it as "Flag": the
    // other device plays against that team, and the cards showed it.
    if (MatchRoom* room = match_->services().room; room && (settings.online() || settings.fakeOnlineWithBot))
        if (auto flag = room->localPlayerProperty("Flag"); flag && flag->is_number_integer() && flag->get<int>() > 0)
            return flag->get<int>();
    if (settings.teamId) return *settings.teamId;
    if (settings.playerFlag) return 1;
    return randomTeamId();
}

int PlayerAI::findPlayerBTeamId(int flag) {
    // A known flag is used directly. Online the answer comes from the room alone, never from the
    // local settings.
    if (flag != -1) return flag;
    if (match_->state.gameMode == GameMode::Online) return getOnlineOppTeamId();
    const MatchSettings& settings = match_->settings;
    if (settings.teamId2) return *settings.teamId2;
    if (settings.player2Flag) return 1;
    return randomTeamId();
}

int PlayerAI::getPlayerATeamId() {
    // Caching matters because the id may be random: a second draw could give another team.
    if (playerATeamId == 0) playerATeamId = existingTeam(*match_, findPlayerATeamId());
    return playerATeamId;
}

int PlayerAI::getPlayerBTeamId(int flag) {
    if (playerBTeamId != 0) return playerBTeamId;
    const int found = findPlayerBTeamId(flag);
    // Online the other player's team may not be known yet: look again next time.
    if (found == 0 && flag == -1 && match_->state.gameMode == GameMode::Online) return 0;
    playerBTeamId = existingTeam(*match_, found);
    return playerBTeamId;
}

int PlayerAI::existingTeam(const MatchContext& match, int teamId) {
    // Id 0 (or below) names no team, like an id the catalogue lacks: both get a random one,
    // kept, so the discs and the score board show the same team.
    const auto& exists = match.services().teamExists;
    if (teamId > 0 && (!exists || exists(teamId))) return teamId;
    return randomTeamId();
}

int PlayerAI::getOnlineOppTeamId() {
    MatchRoom* room = match_->services().room;
    if (!room) return 0;
    auto flag = room->otherPlayerProperty("Flag");
    if (!flag || !flag->is_number_integer()) return 0;
    const int id = flag->get<int>();
    // Only the guest records the flag in the match state; the host just returns it.
    if (!onlineHost()) match_->state.player2Flag = id;
    return id;
}

void PlayerAI::dressUnits(const MatchContext& match, const std::vector<GameObject*>& units, int teamId, bool sideA) {
    // The program's catalogue takes over completely when present, and only side A is handed the
    // match's ring.
    if (const auto& dress = match.services().dressUnits) {
        dress(units, teamId, sideA, sideA ? match.state.ring.get() : nullptr);
        return;
    }
    for (GameObject* unit : units)
        if (auto* shape = unit->GetComponent<ShapeRenderer>()) shape->color = sideA ? kSideAColour : kSideBColour;
}

// ---- moves -------------------------------------------------------------------------------------

Routine PlayerAI::changeFormation(std::vector<GameObject*> team, int formationIndex, float speed, float dir) {
    // `team` is taken by value, so the routine keeps its own list while suspended.
    const bool oneVsOne = match_->settings.oneVsOne;
    std::vector<Vector3> targets;
    for (size_t i = 0; i < team.size(); ++i) {
        if (oneVsOne) {
            // Every unit gets the same spot here: x -3.6 for dir 1, x 3.6 for dir -1.
            targets.push_back({-3.6f * dir, -0.86f, FormationManager::fixedZ});
        } else {
            Vector3 p = FormationManager::getPositionInFormation(formationIndex, static_cast<int>(i));
            targets.push_back({p.x * dir, p.y, FormationManager::fixedZ});
        }
    }
    // The routine resumes only after the glide, so the flag below marks arrival.
    co_await FormationManager::glideUnits(team, targets, speed);
    canChangeFormation = true;
}

Routine PlayerAI::goToPosition(std::vector<GameObject*> units, Vector3 pos, float speed) {
    // front() on an empty list would be undefined behaviour. Only the first unit moves; the others
    // stay put.
    if (units.empty()) co_return;
    co_await FormationManager::glideUnit(units.front(), pos, speed);
}

// ---- online aim display ------------------------------------------------------------------------

void PlayerAI::onShowArrowMessage(const nlohmann::json& payload) {
    // All seven vectors are read before any object is touched, so a malformed payload throws with
    // the display unchanged.
    const Vector3 planePos = readVec(payload.at(0)), planeRot = readVec(payload.at(1)),
                  planeScale = readVec(payload.at(2)), circlePos = readVec(payload.at(3)),
                  circleScale = readVec(payload.at(4)), arrowRot = readVec(payload.at(5)),
                  arrowScale = readVec(payload.at(6));
    for (GameObject* go : {helperArrow, shootCircle, aimArrowBody})
        if (go) go->SetActive(true);
    if (helperArrow) {
        helperArrow->transform().setPosition(planePos);
        helperArrow->transform().setEulerAngles(planeRot);
        helperArrow->transform().setLocalScale(planeScale);
    }
    if (shootCircle) {
        shootCircle->transform().setPosition(circlePos);
        shootCircle->transform().setLocalScale(circleScale);
    }
    // The pivot follows the disc being aimed; the remote one sits under the arrow plane.
    if (aimPivot) aimPivot->transform().setPosition(planePos - Vector3{0, 0, 0.05f});
    // Runs after the pivot has moved; otherwise the arrow would sit at the previous message's
    // position.
    if (aimArrow) {
        if (aimPivot) aimArrow->transform().setPosition(aimPivot->transform().position());
        aimArrow->transform().setEulerAngles(arrowRot);
        aimArrow->transform().setLocalScale(arrowScale);
    }
}

void PlayerAI::onHideArrowMessage() {
    // Pivot and arrow parent draw nothing themselves, so they stay active and keep their last
    // transforms.
    for (GameObject* go : {helperArrow, shootCircle, aimArrowBody})
        if (go) go->SetActive(false);
}
