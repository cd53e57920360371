/*
 * Restyles the aim once per frame in two independent passes. One turns the aim arrow's x scale
 * back into a power fraction and derives the arrow's size and the helpers' colours from it; the
 * other shows a hint while the pressed unit's pull is below the kick minimum. Start finds the
 * shared aim helpers by tag, while buildAimPowerLook creates the hint and hands over its pointers.
 * A helper that was not found switches off just the part that depends on it.
 */
#include "match/aim_power_look.h"

#include <algorithm>
#include <cmath>

#include "match/match_state.h"
#include "match/player_controller.h"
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
    arrowPlane_ = findTaggedObject("helperArrow");
    shootCircle_ = findTaggedObject("shootCircle");
    arrowBody_ = findTaggedObject("aimArrowBody");
    follower_ = findTaggedObject("mouseHelperBegin");
}

void AimPowerLook::LateUpdate() {
    showPower();
    showShortPull();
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
    // The ring sits on the hint itself and the stub on its child, so this one flag governs both;
    // showShortPull turns it on when needed.
    hint.SetActive(false);
    look.shortPull_ = &hint;
    look.stub_ = &stub;
    look.stubRing_ = &ring;
    return go;
}
