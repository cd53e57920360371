#include "match/aim_power_look.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "match/match_state.h"
#include "match/pitch_builder.h"
#include "match/player_controller.h"
#include "platform/automation/state_registry.h"
#include "platform/core/time.h"
#include "platform/l10n/localization.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

// The pointing arrow in its own space (its object is scaled by -7.5): it starts clear of the
// disc and reaches from a short stub at the weakest kick to its full length at the cap.
constexpr float kArrowStart = 0.15f, kArrowShortest = 0.09f, kArrowGrowth = 0.23f;
// In these pairs the first value applies at fraction 0 and the growth is added in full at 1, so
// the shaft thickens from 0.02 to 0.035.
constexpr float kShaftMin = 0.02f, kShaftGrowth = 0.015f;
constexpr float kHeadMin = 0.06f, kHeadGrowth = 0.03f;

// Alpha of each aim part, as the pitch builder made them.
constexpr float kArrowAlpha = 0.95f, kPlaneAlpha = 0.55f, kCircleAlpha = 0.45f;

// The short-pull hint, world units from the disc's centre.
constexpr float kStubFrom = 1.05f, kStubMin = 0.4f, kStubGrowth = 0.4f;
constexpr float kHintRingRadius = 1.32f, kHintRingWidth = 0.05f;
constexpr Color kHintGrey{0.86f, 0.88f, 0.92f, 0.75f};
constexpr int kOrderUnder = 4, kOrderOver = 14;

// The gauge: segments on a circle round the disc, from no power at the top, clockwise, to the
// cap; the kicks under kShotPower are passes and light blue.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kGaugeRadius = 1.62f, kSegmentRadius = 0.11f;
constexpr Color kPassBlue = Color::FromBytes(96, 180, 255), kUnlit{1, 1, 1, 0.22f};
constexpr float kCapRingRadius = 1.9f, kCapRingWidth = 0.09f;
constexpr float kWordAbove = 2.3f, kWordSize = 0.5f;
// The dotted line: round dots from the disc's edge, fading towards the end of the slide.
constexpr float kPathStart = 1.25f, kPathSpacing = 0.75f, kDotRadius = 0.09f;

const Color kWeak = Color::FromBytes(90, 220, 110), kMiddle = Color::FromBytes(255, 214, 64),
            kStrong = Color::FromBytes(244, 64, 52);

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The given alpha replaces the colour's own, so each part keeps its transparency whatever is mixed
// in.
void tint(GameObject* go, Color c, float alpha) {
    if (!go) return;
    if (auto* s = go->GetComponent<ShapeRenderer>()) s->color = {c.r, c.g, c.b, alpha};
}

}  // namespace

Color AimPowerLook::powerColour(float fraction) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    // Two ramps that meet at the middle colour without a jump: 0.25 is halfway from weak to
    // middle, 0.75 halfway from middle to strong.
    return f < 0.5f ? mix(kWeak, kMiddle, f * 2) : mix(kMiddle, kStrong, f * 2 - 1);
}

float AimPowerLook::kickPower(float pull) {
    // The release's rule: power per unit of capped pull, then the cut of hard kicks.
    const float pwr = std::min(std::fabs(pull), MatchState::kMaxDistance) * playerController::kPowerPerUnit;
    float power = pwr * std::fabs(playerController::kKickFactor);
    if (power >= playerController::kCutFrom) power *= playerController::kCut;
    return power;
}

float AimPowerLook::slideDistance(float power) {
    // Speed falls by drag x v + friction each second: it stops after ln(1 + drag v0 / friction) / drag.
    const float v0 = power / pitch::kUnitMass, drag = pitch::kUnitDrag, friction = pitch::kUnitSlidingFriction;
    if (v0 <= 0) return 0;
    const float t = std::log(1 + drag * v0 / friction) / drag;
    return (v0 - friction * t) / drag;
}

// Inverts the aim's formula: a scale of 7.6 or -7.6 gives exp2(1) = 2 and so a pull of 2. The
// result is the position between the shortest kick and the cap, not pull divided by cap.
float AimPowerLook::fractionFromArrowScale(float scale) {
    // The aim scales its arrow by log2(pull / 2 + 1) x 6.6 + 1.
    const float pull = (std::exp2((std::fabs(scale) - 1) / 6.6f) - 1) * 2;
    const float cap = MatchState::kMaxDistance;
    const float shortest = playerController::kMinPull;
    // Guards the division below; with no range between the two limits, any pull counts as full
    // power.
    if (!(cap > shortest)) return 1;
    return std::clamp((pull - shortest) / (cap - shortest), 0.0f, 1.0f);
}

void AimPowerLook::Start() {
    StateRegistry::Register("aim", [this] { return stateSnapshot(); });
    arrowPlane_ = findTaggedObject("helperArrow");
    shootCircle_ = findTaggedObject("shootCircle");
    arrowBody_ = findTaggedObject("aimArrowBody");
    follower_ = findTaggedObject("mouseHelperBegin");
}

void AimPowerLook::OnDestroy() { StateRegistry::Unregister("aim"); }

void AimPowerLook::LateUpdate() {
    showPower();
    showShortPull();
    showGaugeAndPath();
}

nlohmann::json AimPowerLook::stateSnapshot() const {
    const bool shown = gauge_ && gauge_->activeSelf();
    return {{"shown", shown},
            {"power", shown ? shownPower_ : 0.0f},
            {"kick", !shown ? "none" : shownFull_ ? "full" : shownShot_ ? "shot" : "pass"},
            {"pathLength", shown ? shownPath_ : 0.0f},
            {"dots", shown ? shownDots_ : 0}};
}

void AimPowerLook::hideGaugeAndPath() {
    if (gauge_ && gauge_->activeSelf()) gauge_->SetActive(false);
    if (path_ && path_->activeSelf()) path_->SetActive(false);
}

void AimPowerLook::showGaugeAndPath() {
    if (!gauge_ || !path_) return;
    GameObject* pressed = Picking::pressedObject();
    auto* pc = pressed && Input::GetMouseButton(0) ? pressed->GetComponent<playerController>() : nullptr;
    // Only while this device's own pull would kick: the flick control shows its arrow then.
    const bool aiming = pc && arrowBody_ && arrowBody_->activeSelf() && follower_ &&
                        pc->currentDistance >= playerController::kMinPull;
    if (!aiming) return hideGaugeAndPath();

    const Vector3 unit = pressed->transform().position();
    Vector3 pull = follower_->transform().position() - unit;
    pull.z = 0;
    const float length = pull.magnitude();
    if (length < 1e-4f) return hideGaugeAndPath();
    const Vector2 heading{-pull.x / length, -pull.y / length};
    const float power = kickPower(pc->currentDistance);
    const bool full = pc->currentDistance >= MatchState::kMaxDistance;
    const bool shot = power > playerController::kShotPower;
    const Color colour = powerColour(fractionFromArrowScale(arrowPlane_ ? arrowPlane_->transform().localScale().x : 1));

    gauge_->transform().setPosition({unit.x, unit.y, unit.z - 0.04f});
    const float highest = kickPower(MatchState::kMaxDistance);
    const int lit = static_cast<int>(std::ceil(power / highest * kGaugeSegments - 1e-3f));
    for (int i = 0; i < kGaugeSegments; ++i) {
        const float segmentPower = (static_cast<float>(i) + 0.5f) / kGaugeSegments * highest;
        const Color on = segmentPower <= playerController::kShotPower ? kPassBlue : colour;
        segments_[size_t(i)]->color = i < lit ? Color{on.r, on.g, on.b, 0.95f} : kUnlit;
    }
    // At the cap the ring beats, so full power reads at a glance.
    capRing_->gameObject().SetActive(full);
    if (full) capRing_->color = {1, 1, 1, 0.45f + 0.35f * std::sin(Time::time() * 12)};
    word_->text = Localization::GetDisplayString("Match", full ? "AIM_FULL" : shot ? "AIM_SHOT" : "AIM_PASS",
                                                 full ? "FULL POWER" : shot ? "SHOT" : "PASS");
    word_->color = full ? Color::white() : shot ? colour : kPassBlue;
    if (!gauge_->activeSelf()) gauge_->SetActive(true);

    // Dots along the slide, stopped where the disc would meet the pitch's edge.
    const float slide = slideDistance(power);
    path_->transform().setPosition({unit.x, unit.y, unit.z - 0.02f});
    int shownDots = 0;
    for (int i = 0; i < kPathDots; ++i) {
        const float along = kPathStart + kPathSpacing * static_cast<float>(i);
        const Vector2 at{unit.x + heading.x * along, unit.y + heading.y * along};
        const bool onPitch = std::fabs(at.x) < pitch::kGoalLineX && at.y > pitch::kBottom && at.y < pitch::kTop;
        ShapeRenderer* dot = dots_[size_t(i)];
        const bool show = along <= kPathStart + slide && onPitch && shownDots == i;
        dot->gameObject().SetActive(show);
        if (!show) continue;
        ++shownDots;
        dot->gameObject().transform().setLocalPosition({heading.x * along, heading.y * along, 0});
        const float fade = 1 - 0.75f * along / (kPathStart + slide + 1e-3f);
        dot->color = {1, 1, 1, 0.85f * fade};
    }
    if (!path_->activeSelf()) path_->SetActive(true);
    shownPower_ = power;
    shownShot_ = shot;
    shownFull_ = full;
    shownPath_ = slide;
    shownDots_ = shownDots;
}

void AimPowerLook::showPower() {
    if (!arrowBody_ || !arrowBody_->activeSelf() || !arrowPlane_) return;
    const float f = fractionFromArrowScale(arrowPlane_->transform().localScale().x);
    const Color c = powerColour(f);
    if (auto* body = arrowBody_->GetComponent<ShapeRenderer>()) {
        body->from = {kArrowStart, 0};
        body->to = {kArrowStart + kArrowShortest + kArrowGrowth * f, 0};
        body->thickness = kShaftMin + kShaftGrowth * f;
        body->headWidth = kHeadMin + kHeadGrowth * f;
        body->color = {c.r, c.g, c.b, kArrowAlpha};
    }
    tint(arrowPlane_, mix(Color::white(), c, 0.3f), kPlaneAlpha);
    tint(shootCircle_, mix(Color::white(), c, 0.3f), kCircleAlpha);
}

void AimPowerLook::showShortPull() {
    if (!shortPull_) return;
    GameObject* pressed = Picking::pressedObject();
    auto* pc = pressed && Input::GetMouseButton(0) ? pressed->GetComponent<playerController>() : nullptr;
    // The flick control measures the pull only while the unit may play; a pull it has not
    // measured stays at zero.
    const bool mayPlay = pc && pc->selectionCircle && pc->selectionCircle->activeSelf();
    // The lower bound ignores a press that has hardly moved, and the upper one drops the hint as
    // soon as the pull reaches the minimum.
    const bool tooShort = mayPlay && pc->currentDistance > 0.02f && pc->currentDistance < playerController::kMinPull;
    if (!tooShort || !follower_) {
        if (shortPull_->activeSelf()) shortPull_->SetActive(false);
        return;
    }
    // pressed cannot be null here: tooShort needs pc, which was read from pressed.
    const Vector3 unit = pressed->transform().position();
    Vector3 pull = follower_->transform().position() - unit;
    pull.z = 0;
    const float length = pull.magnitude();
    // The kick points opposite to the drag: a pull of (-3, -4) has length 5 and gives (0.6, 0.8).
    // A pull of almost no length falls back to +x instead of dividing by zero.
    const Vector2 kick = length > 1e-5f ? Vector2{-pull.x / length, -pull.y / length} : Vector2{1, 0};
    shortPull_->transform().setPosition({unit.x, unit.y, unit.z - 0.03f});
    if (stub_) {
        stub_->from = kick * kStubFrom;
        // At half the minimum pull the stub is 0.4 + 0.2 = 0.6 long, so its tip lies 1.65 from the
        // centre.
        stub_->to = kick * (kStubFrom + kStubMin + kStubGrowth * pc->currentDistance / playerController::kMinPull);
    }
    if (!shortPull_->activeSelf()) shortPull_->SetActive(true);
}

GameObject& buildAimPowerLook() {
    Engine::ConstructionScope scope;
    GameObject& go = GameObject::Create("AimPowerLook");
    auto& look = go.AddComponent<AimPowerLook>();
    GameObject& hint = GameObject::Create("ShortPull", &go.transform());
    auto& ring = hint.AddComponent<ShapeRenderer>();
    ring.kind = ShapeKind::Ring;
    ring.radius = kHintRingRadius;
    ring.thickness = kHintRingWidth;
    ring.color = {kHintGrey.r, kHintGrey.g, kHintGrey.b, 0.5f};
    ring.sortingOrder = kOrderUnder;
    GameObject& stubObject = GameObject::Create("ShortPullStub", &hint.transform());
    auto& stub = stubObject.AddComponent<ShapeRenderer>();
    stub.kind = ShapeKind::Arrow;
    stub.color = kHintGrey;
    stub.thickness = 0.14f;
    stub.headWidth = 0.34f;
    stub.sortingOrder = kOrderOver;
    hint.SetActive(false);

    GameObject& gauge = GameObject::Create("AimGauge", &go.transform());
    for (int i = 0; i < AimPowerLook::kGaugeSegments; ++i) {
        // Clockwise from the top, so the gauge fills as a clock's hand turns.
        const float a = kPi / 2 - 2 * kPi * (static_cast<float>(i) + 0.5f) / AimPowerLook::kGaugeSegments;
        GameObject& seg = GameObject::Create("Segment-" + std::to_string(i + 1), &gauge.transform());
        seg.transform().setLocalPosition({kGaugeRadius * std::cos(a), kGaugeRadius * std::sin(a), 0});
        auto& disc = seg.AddComponent<ShapeRenderer>();
        disc.kind = ShapeKind::Disc;
        disc.radius = kSegmentRadius;
        disc.color = kUnlit;
        disc.sortingOrder = kOrderOver;
        look.segments_.push_back(&disc);
    }
    {
        // Where a pass turns into a shot.
        const float a =
            kPi / 2 - 2 * kPi * playerController::kShotPower / AimPowerLook::kickPower(MatchState::kMaxDistance);
        GameObject& mark = GameObject::Create("ShotMark", &gauge.transform());
        auto& line = mark.AddComponent<ShapeRenderer>();
        line.kind = ShapeKind::Line;
        line.from = {(kGaugeRadius - 0.22f) * std::cos(a), (kGaugeRadius - 0.22f) * std::sin(a)};
        line.to = {(kGaugeRadius + 0.22f) * std::cos(a), (kGaugeRadius + 0.22f) * std::sin(a)};
        line.thickness = 0.06f;
        line.color = Color::white();
        line.sortingOrder = kOrderOver + 1;
        look.thresholdMark_ = &line;
    }
    GameObject& capRing = GameObject::Create("CapRing", &gauge.transform());
    auto& cap = capRing.AddComponent<ShapeRenderer>();
    cap.kind = ShapeKind::Ring;
    cap.radius = kCapRingRadius;
    cap.thickness = kCapRingWidth;
    cap.sortingOrder = kOrderOver;
    look.capRing_ = &cap;
    GameObject& word = GameObject::Create("AimWord", &gauge.transform());
    word.transform().setLocalPosition({0, kWordAbove, 0});
    auto& text = word.AddComponent<WorldText>();
    text.fontSize = kWordSize;
    text.bold = true;
    text.sortingOrder = kOrderOver + 2;
    look.word_ = &text;
    gauge.SetActive(false);
    look.gauge_ = &gauge;

    GameObject& path = GameObject::Create("AimPath", &go.transform());
    for (int i = 0; i < AimPowerLook::kPathDots; ++i) {
        GameObject& dotObject = GameObject::Create("Dot-" + std::to_string(i + 1), &path.transform());
        auto& dot = dotObject.AddComponent<ShapeRenderer>();
        dot.kind = ShapeKind::Disc;
        dot.radius = kDotRadius;
        dot.sortingOrder = kOrderUnder;
        look.dots_.push_back(&dot);
    }
    path.SetActive(false);
    look.path_ = &path;
    look.shortPull_ = &hint;
    look.stub_ = &stub;
    look.stubRing_ = &ring;
    return go;
}
