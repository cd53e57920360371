/*
 * Looks up unit spots in a constant table and moves units to given targets over several frames.
 * Both glides are coroutines that stop the body, switch the collider off, write one eased position
 * per frame until progress reaches 1, then switch the collider back on. They hold raw unit
 * pointers across frames, so the units have to outlive the glide.
 */
#include "match/formation_manager.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

struct Spot {
    float x, y;
};

// x and the y offset from yFixer, per formation and unit.
constexpr Spot kTable[FormationManager::formationCount][FormationManager::unitsPerSide] = {
    {{-14, 0}, {-10, 5}, {-10, -5}, {-4.5f, 2}, {-4.5f, -2}},
    {{-14, 0}, {-9.5f, 0}, {-7, 3.5f}, {-7, -3.5f}, {-3, 0}},
    {{-14, 0}, {-11, 3.5f}, {-11, -3.5f}, {-6, 0}, {-3, 0}},
    {{-14, 0}, {-11, 5.5f}, {-11, 2}, {-11, -2}, {-11, -5.5f}},
    {{-14, 0}, {-12.5f, 2.5f}, {-9, 4.5f}, {-5, 5.5f}, {-1.5f, 5.5f}},
};

void setCollidersEnabled(GameObject* unit, bool on) {
    if (auto* c = unit->GetComponent<Collider>()) c->setEnabled(on);
}

// A unit still rolling when the glide takes it over would slide off its spot afterwards.
void stopBody(GameObject* unit) {
    if (auto* body = unit->GetComponent<Rigidbody>()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
}

}  // namespace

Vector3 FormationManager::getPositionInFormation(int formationIndex, int unitIndex) {
    if (formationIndex < 0 || formationIndex >= formationCount || unitIndex < 0 || unitIndex >= unitsPerSide)
        return {0, 0, 0};
    const Spot& s = kTable[formationIndex][unitIndex];
    // The table's y is an offset: formation 0, unit 1 is {-10, 5} and comes out as (-10, 4.25,
    // -0.5).
    return {s.x, yFixer + s.y, fixedZ};
}

Routine FormationManager::glideUnits(std::vector<GameObject*> units, std::vector<Vector3> targets, float speed) {
    std::vector<Vector3> starts;
    starts.reserve(units.size());
    for (GameObject* u : units) {
        starts.push_back(u->transform().position());
        stopBody(u);
        setCollidersEnabled(u, false);
    }
    float t = 0;
    while (true) {
        // Speed counts whole glides per second: at speed 2 a glide takes about half a second.
        t += Time::deltaTime() * speed;
        const float s = SmoothStep01(t);
        // A unit without a target keeps its place, but it is still stopped and has its collider
        // off for the whole glide.
        for (size_t i = 0; i < units.size() && i < targets.size(); ++i) {
            const Vector3& a = starts[i];
            const Vector3& b = targets[i];
            units[i]->transform().setPosition({a.x * (1 - s) + b.x * s, a.y * (1 - s) + b.y * s, fixedZ});
        }
        // Tested after the write, so the step that takes t to 1 or past it is still applied.
        if (t >= 1) break;
        co_await nextFrame();
    }
    for (GameObject* u : units) setCollidersEnabled(u, true);
}

Routine FormationManager::glideUnit(GameObject* unit, Vector3 target, float speed) {
    if (!unit) co_return;
    stopBody(unit);
    log::info(unit->name() + " position is fixed.");
    const Vector3 start = unit->transform().position();
    setCollidersEnabled(unit, false);
    float t = 0;
    while (true) {
        t += Time::deltaTime() * speed;
        const float s = SmoothStep01(t);
        // z keeps its starting value here, while glideUnits puts its units at fixedZ.
        unit->transform().setPosition({start.x * (1 - s) + target.x * s, start.y * (1 - s) + target.y * s, start.z});
        if (t >= 1) break;
        co_await nextFrame();
    }
    setCollidersEnabled(unit, true);
}
