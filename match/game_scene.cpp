#include "match/game_scene.h"

#include "catalogue/global_game_settings.h"
#include "match/content/match_content.h"
#include "match/global_game_manager.h"
#include "match/pitch_builder.h"
#include "platform/audio/audio_clip.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/files/assets.h"
#include "platform/physics/collider.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

// The camera sees the pitch with the score board above it; depth 10 lands on the table (z = -0.5).
constexpr Vector3 kCameraPosition{0, 0.3f, -10.5f};
constexpr float kCameraHalfHeight = 10.6f;

std::shared_ptr<AudioClip> sound(const char* name) {
    return AudioClip::Get(assetPath(std::string("sounds/") + name + ".wav"));
}

const FieldObject* chooseLook(const GlobalGameSettings& settings) {
    const auto& looks = settings.availableFields;
    if (looks.empty()) return nullptr;
    int index = PlayerPrefs::GetInt("GameField", 0);
    if (PlayerPrefs::GetInt("IsTournament", 0) == 1) index = Random::Range(0, static_cast<int>(looks.size()));
    if (index < 0 || index >= static_cast<int>(looks.size())) index = 0;
    return &looks[static_cast<size_t>(index)];
}

WorldText& label(Transform& parent, const char* name, const std::string& text, Vector3 local, float size) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().setLocalPosition(local);
    auto& t = go.AddComponent<WorldText>();
    t.text = text;
    t.fontSize = size;
    t.bold = true;
    t.sortingLayer = match_content::layers::kBanner + 10;
    return t;
}

// A tappable plate on the result panel; the pause and summary screens act on its name.
GameObject& panelButton(Transform& parent, const char* name, const char* caption, Vector3 local, Color color) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().setLocalPosition(local);
    auto& plate = go.AddComponent<ShapeRenderer>();
    plate.kind = ShapeKind::RoundedRect;
    plate.size = {5.2f, 1.4f};
    plate.cornerRadius = 0.35f;
    plate.color = color;
    plate.sortingLayer = match_content::layers::kBanner + 5;
    go.AddComponent<BoxCollider>().setSize({5.2f, 1.4f, 1});
    label(go.transform(), "Label", caption, {0, 0, 0}, 0.6f);
    return go;
}

// The end-of-match panel: result picture, coins, and the ways out.
void buildStatusPanel(GlobalGameManager& gm) {
    GameObject& panel = GameObject::Create("gameStatusPlane");
    panel.transform().setPosition({0, -0.9f, -3});
    auto& shade = panel.AddComponent<ShapeRenderer>();
    shade.kind = ShapeKind::RoundedRect;
    shade.size = {17, 15.6f};
    shade.cornerRadius = 0.8f;
    shade.color = Color(0.04f, 0.06f, 0.1f, 0.9f);
    shade.sortingLayer = match_content::layers::kBanner;

    GameObject& picture = GameObject::Create("StatusPicture", &panel.transform());
    picture.transform().setLocalPosition({0, 2.4f, 0});
    auto& sprite = picture.AddComponent<SpriteRenderer>();
    sprite.size = {10, 10};
    sprite.sortingLayer = match_content::layers::kBanner + 2;

    GameObject& coins = GameObject::Create("coinPanel", &panel.transform());
    coins.transform().setLocalPosition({0, -3.2f, 0});
    auto& coinBg = coins.AddComponent<ShapeRenderer>();
    coinBg.kind = ShapeKind::RoundedRect;
    coinBg.size = {4.2f, 1.1f};
    coinBg.cornerRadius = 0.5f;
    coinBg.color = Color::FromBytes(255, 196, 40);
    coinBg.sortingLayer = match_content::layers::kBanner + 3;
    WorldText& coinText = label(coins.transform(), "coinText", "+0", {0, 0, 0}, 0.7f);
    coinText.color = Color::FromBytes(60, 36, 0);
    coins.SetActive(false);

    gm.restartButton = &panelButton(panel.transform(), "RestartBtn", "RESTART", {-2.9f, -5.6f, 0},
                                    Color::FromBytes(38, 110, 220));
    gm.menuBtn = &panelButton(panel.transform(), "MenuBtn", "MENU", {2.9f, -5.6f, 0}, Color::FromBytes(70, 78, 96));
    gm.summaryBtn = &panelButton(panel.transform(), "SummaryBtn", "SUMMARY", {2.9f, -7.3f, 0},
                                 Color::FromBytes(70, 78, 96));
    gm.continueTournamentBtn = &panelButton(panel.transform(), "ContinueTournamentBtn", "CONTINUE", {-2.9f, -7.3f, 0},
                                            Color::FromBytes(40, 170, 100));

    gm.gameStatusPlane = &panel;
    gm.statusPicture = &picture;
    gm.statusModes = match_content::makeStatusPictures();
    gm.coinPanel = &coins;
    gm.coinText = &coinText;
}

void buildDisconnectedPanel(GlobalGameManager& gm) {
    GameObject& panel = GameObject::Create("disconnectedPlane");
    panel.transform().setPosition({0, 0, -3});
    auto& shade = panel.AddComponent<ShapeRenderer>();
    shade.kind = ShapeKind::RoundedRect;
    shade.size = {16, 6};
    shade.cornerRadius = 0.8f;
    shade.color = Color(0.04f, 0.06f, 0.1f, 0.92f);
    shade.sortingLayer = match_content::layers::kBanner;
    label(panel.transform(), "Message", "CONNECTION LOST", {0, 0.8f, 0}, 1.0f);
    panelButton(panel.transform(), "MenuBtn", "MENU", {0, -1.4f, 0}, Color::FromBytes(70, 78, 96));
    panel.SetActive(false);
    gm.disconnectedPlane = &panel;
}

}  // namespace

void buildGameScene() {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition(kCameraPosition);
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = kCameraHalfHeight;
    camera.backgroundColor = Color::FromBytes(12, 18, 28);

    auto& settings = GlobalGameSettings::Instance();
    const FieldObject* look = chooseLook(settings);

    GameObject& stadium = match_content::buildStadium();
    if (look) match_content::buildPitchSurface(*look);
    buildMatchContent(PitchOptions{look && look->hasBumpers});

    match_content::HudFrame hud = match_content::buildHudFrame();
    GameObject& bar1 = match_content::buildTimeBar(hud.root ? &hud.root->transform() : nullptr, hud.barA,
                                                   match_content::kBarColorA, "p1TimeBar");
    GameObject& bar2 = match_content::buildTimeBar(hud.root ? &hud.root->transform() : nullptr, hud.barB,
                                                   match_content::kBarColorB, "p2TimeBar");

    GameObject& controllerObject = GameObject::Create("_GameController");
    controllerObject.setTag("GameController");
    auto& gm = controllerObject.AddComponent<GlobalGameManager>();
    gm.timeText = hud.clock;
    gm.playerScoreText = hud.scoreA;
    gm.opponentScoreText = hud.scoreB;
    gm.playerNameText = hud.teamAName;
    gm.opponentNameText = hud.teamBName;
    gm.p1TimeBar = &bar1;
    gm.p2TimeBar = &bar2;
    gm.defaultStadium = &stadium;
    gm.goalPlane = [banner = match_content::goalBannerPrefab()]() -> GameObject& { return Instantiate(banner); };
    gm.startWistle = sound("whistle_start");
    gm.finishWistle = sound("whistle_final");
    gm.goalSfx = {sound("goal_1"), sound("goal_2")};
    gm.goalHappenedSfx = {sound("goal_crowd_1"), sound("goal_crowd_2")};
    gm.crowdChants = {sound("chant_1"), sound("chant_2"), sound("chant_3")};
    buildStatusPanel(gm);
    buildDisconnectedPanel(gm);
}
