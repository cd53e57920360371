#include "match/autoplay.h"

#include <cmath>

#include "match/match_context.h"
#include "platform/automation/script_runner.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

using namespace pf;
namespace {
constexpr const char* kDriverObject = "Autoplay";

AutoplayDriver* findDriver() {
    GameObject* go = GameObject::Find(kDriverObject);
    return go ? go->GetComponent<AutoplayDriver>() : nullptr;
}
}  // namespace

bool AutoplayDriver::enabled() {
    AutoplayDriver* d = findDriver();
    return d && d->on_;
}

void AutoplayDriver::setEnabled(bool on) {
    AutoplayDriver* d = findDriver();
    if (!d) {
        if (!on) return;
        GameObject& go = GameObject::Create(kDriverObject);
        GameObject::DontDestroyOnLoad(&go);
        d = &go.AddComponent<AutoplayDriver>();
    }
    d->on_ = on;
}

Vector3 AutoplayDriver::pullPoint(Vector3 unit, Vector3 ball, float pull) {
    Vector3 d = ball - unit;
    d.z = 0;
    Vector3 dir = d.normalized();
    if (dir == Vector3{}) dir = {1, 0, 0};
    return {unit.x - dir.x * pull, unit.y - dir.y * pull, unit.z};
}

void AutoplayDriver::Update() {
    if (!on_ || dragging_) return;
    // The running match, if any: the driver outlives every scene and plays only in a match.
    MatchContext* match = GameObject::FindWithTag("GameController") ? MatchContext::find() : nullptr;
    GameObject* ball = match ? GameObject::FindWithTag("ball") : nullptr;
    const MatchState* s = match ? &match->state : nullptr;
    const bool myTurn = s && s->playersTurn && s->canShoot && !s->shootHappened && !s->goalHappened &&
                        !s->gameIsFinished && Time::timeScale() > 0 && ball && !match->teams.playerTeam.empty();
    if (!myTurn) {
        readySince_ = -1;
        return;
    }
    if (readySince_ < 0) readySince_ = Time::time();
    if (Time::time() - readySince_ < kThinkTime) return;

    // The unit nearest the ball among those on our side of it; else the nearest of all. The
    // online guest's side stands at positive x and attacks the other way.
    const Vector3 b = ball->transform().position();
    const float attack = s->guest() ? -1.0f : 1.0f;
    GameObject* best = nullptr;
    float bestScore = 1e9f;
    for (GameObject* u : match->teams.playerTeam) {
        if (!u || u->isDestroyed() || !u->activeInHierarchy()) continue;
        const Vector3 p = u->transform().position();
        float score = Vector3::Distance(p, b) + ((p.x - b.x) * attack < 0 ? 0 : 50);
        if (score < bestScore) {
            bestScore = score;
            best = u;
        }
    }
    if (!best) return;
    const Vector3 from = best->transform().position();
    readySince_ = -1;
    // A penalty straight down the middle is the keeper's; strike the ball off-centre instead.
    Vector3 aim = b;
    if (s->isPenaltyKick) aim.y += (Random::value() > 0.5f ? 1.0f : -1.0f) * kPenaltyOffset;
    StartRoutine(flick(from, pullPoint(from, aim, s->isPenaltyKick ? s->maxDistance : kPull)));
}

Routine AutoplayDriver::flick(Vector3 from, Vector3 to) {
    // The camera is looked up at every step: a scene change may take it away mid-drag.
    auto screen = [](Vector3 w, Vector2 fallback) {
        Camera* cam = Camera::main();
        if (!cam) return fallback;
        Vector3 s = cam->WorldToScreenPoint(w);
        return Vector2{s.x, s.y};
    };
    if (!Camera::main()) co_return;
    dragging_ = true;
    Vector2 last = screen(from, {});
    InputEvents::pointerMove(last);
    InputEvents::pointerDown(last);
    co_await nextFrame();
    for (int k = 1; k <= kDragFrames; ++k) {
        last = screen(Vector3::Lerp(from, to, static_cast<float>(k) / kDragFrames), last);
        InputEvents::pointerMove(last);
        co_await nextFrame();
    }
    InputEvents::pointerUp(last);
    co_await nextFrame();
    dragging_ = false;
}

void installAutoplay(bool enabled) {
    ScriptRunner::AddCommand("autoplay", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() == 1 && (args[0] == "on" || args[0] == "off")) {
            AutoplayDriver::setEnabled(args[0] == "on");
            return "";
        }
        return "usage: autoplay on|off";
    });
    AutoplayDriver::setEnabled(enabled);
}
