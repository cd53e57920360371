#include "match/penalty/penalty_scene.h"

#include <string>

#include "match/ball_manager.h"
#include "match/content/match_content.h"
#include "match/game_scene.h"
#include "match/hud/score_board_controller.h"
#include "match/match_context.h"
#include "match/match_scene_names.h"
#include "match/penalty/goal_keeper_controller.h"
#include "match/penalty/penalty_controller.h"
#include "match/pitch_builder.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/l10n/localization.h"
#include "platform/physics/collider.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

namespace layers = match_content::layers;

// The result board in the top corner of the empty half, clear of the kicker, the ball, both
// goals and the pull of a kick (world units).
constexpr float kBoardX = -8.7f, kBoardY = 4.55f;
constexpr float kBoardWidth = 9.6f, kBoardHeight = 4.7f;
constexpr float kLightRadius = 0.34f, kLightPitch = 0.86f;
constexpr float kRowAY = 0.6f, kRowBY = -0.55f;
constexpr float kNameX = -1.85f, kNameWidth = 3.9f;  // a row's team name, before its lights
constexpr float kClockTabHalfWidth = 2.9f;  // room for "KICK 10 OF 10" in every language

const Color kInk = Color(0.04f, 0.06f, 0.1f, 0.9f);
const Color kGold = Color::FromBytes(255, 196, 40);
const Color kMuted = Color(0.78f, 0.83f, 0.92f, 1);

std::string tr(const char* key, const char* english) { return Localization::GetDisplayString("Penalty", key, english); }

// Sets what the shapes have in common and returns the renderer, so that the caller can fill in
// what its kind needs, such as radius, size or end points. The position is relative to the parent.
ShapeRenderer& shape(Transform& parent, const std::string& name, ShapeKind kind, Vector3 local, Color color, int layer) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().setLocalPosition(local);
    auto& s = go.AddComponent<ShapeRenderer>();
    s.kind = kind;
    s.color = color;
    s.sortingLayer = layer;
    return s;
}

WorldText& text(Transform& parent, const std::string& name, const std::string& value, Vector3 local, float size,
                Color color, int layer) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().setLocalPosition(local);
    auto& t = go.AddComponent<WorldText>();
    t.text = value;
    t.fontSize = size;
    t.color = color;
    t.bold = true;
    t.sortingLayer = layer;
    return t;
}

// One side's row: its colour mark and name on the reading side, then five lights in kick order.
std::vector<ShapeRenderer*> lightRow(Transform& board, const char* name, float y, bool rtl, Color side,
                                     WorldText*& caption) {
    const int layer = layers::kHud - 8;
    const float dir = rtl ? -1.0f : 1.0f;
    caption = &text(board, std::string(name) + "Name", "", {kNameX * dir, y, 0}, 0.4f, Color::white(), layer + 3);
    const float markX = kBoardWidth / 2 - 0.45f;
    shape(board, std::string(name) + "Mark", ShapeKind::Disc, {-markX * dir, y, 0}, side, layer + 2).radius = 0.16f;
    const float lastX = kBoardWidth / 2 - 0.55f - kLightRadius;
    std::vector<ShapeRenderer*> lights;
    for (int k = 0; k < PenaltyController::kKicksPerSide; ++k) {
        const float x = (lastX - static_cast<float>(PenaltyController::kKicksPerSide - 1 - k) * kLightPitch) * dir;
        const std::string id = std::string(name) + "Light-" + std::to_string(k + 1);
        auto& rim = shape(board, id + "-Rim", ShapeKind::Ring, {x, y, 0}, Color(1, 1, 1, 0.35f), layer + 3);
        rim.radius = kLightRadius + 0.06f;
        rim.thickness = 0.06f;
        auto& light = shape(board, id, ShapeKind::Disc, {x, y, 0}, Color::white(), layer + 2);
        light.radius = kLightRadius;
        lights.push_back(&light);
    }
    return lights;
}

void buildBoard(PenaltyController& series) {
    const int layer = layers::kHud - 8;
    const bool rtl = Localization::IsRightToLeft();
    GameObject& board = GameObject::Create("PenaltyBoard");
    board.transform().setPosition({kBoardX, kBoardY, -0.9f});
    Transform& b = board.transform();
    auto& plate = board.AddComponent<ShapeRenderer>();
    plate.kind = ShapeKind::RoundedRect;
    plate.size = {kBoardWidth, kBoardHeight};
    plate.cornerRadius = 0.45f;
    plate.color = kInk;
    plate.sortingLayer = layer;
    series.boardPlate = &plate;
    auto& rim = shape(b, "Rim", ShapeKind::RoundedRect, {0, 0, 0}, Color(1, 1, 1, 0.1f), layer + 1);
    rim.size = {kBoardWidth - 0.2f, kBoardHeight - 0.2f};
    rim.cornerRadius = 0.38f;
    const float headerY = kBoardHeight / 2 - 0.6f;
    auto& header = shape(b, "Header", ShapeKind::RoundedRect, {0, headerY, 0}, Color::FromBytes(34, 44, 84), layer + 2);
    header.size = {kBoardWidth - 0.4f, 0.85f};
    header.cornerRadius = 0.32f;
    WorldText& title = text(b, "Title", tr("TITLE", "PENALTY SHOOT-OUT"), {0, headerY, 0}, 0.44f, kGold, layer + 4);
    match_content::fitText(title, kBoardWidth - 0.8f);
    WorldText* nameA = nullptr;
    WorldText* nameB = nullptr;
    series.player1Lights = lightRow(b, "A", kRowAY, rtl, match_content::kBarColorA, nameA);
    series.player2Lights = lightRow(b, "B", kRowBY, rtl, match_content::kBarColorB, nameB);
    series.sideAName = nameA;
    series.sideBName = nameB;
    series.nameWidth = kNameWidth;
    auto& divider = shape(b, "Divider", ShapeKind::RoundedRect, {0, -1.2f, 0}, Color(1, 1, 1, 0.12f), layer + 2);
    divider.size = {kBoardWidth - 1.0f, 0.04f};
    WorldText& turn = text(b, "Turn", "", {0, -1.72f, 0}, 0.34f, Color::white(), layer + 4);
    turn.boxWidth = kBoardWidth - 0.6f;
    series.turnText = &turn;
}

// Up and down arrows beside side A's keeper spot with a word: drag the keeper.
void buildKeeperHint(Vector3 keeperSpot) {
    const int layer = layers::kHud - 6;
    GameObject& hint = GameObject::Create("PenaltyHelperArrow");
    // The keeper finds the hint by this tag, so the two have to match.
    hint.setTag("PenaltyHelperArrow");
    hint.transform().setPosition({keeperSpot.x - 2.1f, keeperSpot.y, -0.9f});
    for (float dir : {1.0f, -1.0f}) {
        auto& arrow = shape(hint.transform(), dir > 0 ? "Up" : "Down", ShapeKind::Arrow, {0, 0, 0}, kGold, layer);
        // The arrows start 0.7 from the centre and the pill reaches 0.475 up and down, so they do
        // not touch.
        arrow.from = {0, dir * 0.7f};
        arrow.to = {0, dir * 2.6f};
        arrow.thickness = 0.22f;
        arrow.headWidth = 0.75f;
    }
    auto& pill = shape(hint.transform(), "Pill", ShapeKind::RoundedRect, {0, 0, 0}, kInk, layer);
    pill.size = {2.4f, 0.95f};
    pill.cornerRadius = 0.45f;
    text(hint.transform(), "Label", tr("DRAG", "DRAG"), {0, 0, 0}, 0.42f, kGold, layer + 2);
    // Hidden until side A's keeper shows it on a kick it has to keep.
    hint.SetActive(false);
}

// The goal at negative x takes no kick: an unseen board across its mouth keeps the ball out,
// and the goal looks as the other one does.
void closeOtherGoal() {
    GameObject& wall = GameObject::Create("ClosedGoal");
    const float x = -(pitch::kGoalLineX + pitch::kNetDepth / 2);
    const float y = (pitch::kMouthTop + pitch::kMouthBottom) / 2;
    wall.transform().setPosition({x, y, pitch::kTableZ});
    auto& box = wall.AddComponent<BoxCollider>();
    box.setSize({pitch::kNetDepth, pitch::kMouthTop - pitch::kMouthBottom + 2 * pitch::kPostRadius, 1});
    box.setBounciness(pitch::kWallBounciness);
}

// The pause page without its formation choosers: Restart and Menu move up under Resume and
// the card ends below the hint.
void closeUpPausePage() {
    GameObject* page = GameObject::Find("pausePlane");
    if (!page) return;
    Transform& t = page->transform();
    auto moveTo = [&](const char* name, float y) {
        if (Transform* child = t.Find(name)) {
            const Vector3 p = child->localPosition();
            child->setLocalPosition({p.x, y, p.z});
        }
    };
    moveTo("RestartBtn", 1.55f);
    moveTo("MenuBtn", -0.25f);
    moveTo("Hint", -1.8f);
    if (Transform* card = t.Find("Card"))
        if (auto* plate = card->gameObject().GetComponent<ShapeRenderer>()) {
            const float top = 7.2f, bottom = -2.8f;
            plate->size.y = top - bottom;
            moveTo("Card", (top + bottom) / 2);
        }
}

}  // namespace

void buildPenaltyScene(const MatchServices& services) {
    // The series must be on the controller before the match wakes: the launch asks it for the spots.
    Engine::ConstructionScope scope;
    buildGameScene(services);

    // One disc a side: the first of each set kicks and keeps goal in turn.
    for (const char* tag : {unit_tags::kPlayer, unit_tags::kPlayer2, unit_tags::kOpponent}) {
        auto units = GameObject::FindGameObjectsWithTag(tag);
        for (size_t i = 1; i < units.size(); ++i) GameObject::Destroy(units[i]);
        if (!units.empty()) units[0]->AddComponent<GoalKeeperController>();
    }

    // Both triggers in the goal at positive x; the series opens the one of the side kicking.
    GameObject* opponentTrigger = GameObject::FindWithTag("opponentGoalTrigger");
    GameObject* playerTrigger = GameObject::FindWithTag("playerGoalTrigger");
    if (opponentTrigger && playerTrigger) playerTrigger->transform().setPosition(opponentTrigger->transform().position());
    closeOtherGoal();

    GameObject* controller = GameObject::FindWithTag("GameController");
    MatchContext* match = controller ? controller->GetComponent<MatchContext>() : nullptr;
    if (!controller || !match) return;
    auto& series = controller->AddComponent<PenaltyController>();
    series.playerGoalTrigger = playerTrigger;
    series.opponentGoalTrigger = opponentTrigger;
    match->penalties = &series;

    // A ball that leaves the pitch comes back to its penalty spot.
    if (GameObject* ball = GameObject::FindWithTag("ball"))
        if (auto* manager = ball->GetComponent<BallManager>()) {
            manager->ballStartingPosition = match->state.penaltyKickBallPosition;
            ball->transform().setPosition(match->state.penaltyKickBallPosition);
        }
    // One disc on its spot has no formation to change from the pause page, which closes up.
    for (const char* name : {"P1-newFormationButton", "P2-newFormationButton", "FormationCaption"})
        if (GameObject* go = GameObject::Find(name)) go->SetActive(false);
    closeUpPausePage();
    // No shot clock in a shoot-out.
    for (GameObject* bar : {match->scene.p1TimeBar, match->scene.p2TimeBar})
        if (bar) bar->SetActive(false);

    buildBoard(series);
    buildKeeperHint(match->state.penaltyKickGKPosition);

    // The clock stands at 90 minutes in a shoot-out; its plate counts the kicks instead.
    if (GameObject* scoreBoard = GameObject::Find("ScoreBoard"))
        if (auto* board = scoreBoard->GetComponent<ScoreBoardController>()) {
            board->clockWidth = match_content::widenClockTab(*scoreBoard, kClockTabHalfWidth);
            board->clockCaption = [&series] { return series.kickCaption(); };
        }
}

void registerPenaltyScene(const MatchServices& services) {
    // The builder holds `services` by reference and runs when the scene is loaded, so `services`
    // has to outlive the registration.
    SceneManager::Register(kPenaltyScene, [&services] { buildPenaltyScene(services); });
}
