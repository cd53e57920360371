/*
 * Turns a touch or mouse release into a screen point, and that point into the object under it. The
 * press animation runs as a routine beside this, and a small component maps the back key to a
 * scene load.
 */
#include "menus/tap_input.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace menus {

using namespace pf;

std::optional<Vector2> tapReleasedThisFrame() {
    if (Input::touchCount() > 0) {
        Touch t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Ended) return t.position;
    }
    if (Input::GetMouseButtonUp(0) && !PointerCapture::pressClaimed()) return Input::mousePosition();
    return std::nullopt;
}

GameObject* tappedObject() {
    auto point = tapReleasedThisFrame();
    if (!point) return nullptr;
    return Picking::PickAtScreen(*point).object;
}

float smoothstep01(float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    return p * p * (3 - 2 * p);
}

// Each half runs p from 0 to 1, so speed 4 takes about 0.25 s per half. The final step may
// overshoot 1, but smoothstep01 clamps it and the scale lands exactly on its target.
Routine pressAnimation(GameObject::Ref object, float speed) {
    if (!object) co_return;
    const Vector3 start = object->transform().localScale();
    const Vector3 small{start.x * 0.85f, start.y * 0.85f, start.z};
    auto lerp = [](const Vector3& a, const Vector3& b, float t) {
        return Vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z};
    };
    for (int half = 0; half < 2; ++half) {
        const Vector3& from = half == 0 ? start : small;
        const Vector3& to = half == 0 ? small : start;
        for (float p = 0; p < 1;) {
            p += Time::deltaTime() * speed;
            // Checked again after each wait, as the object may have been destroyed meanwhile.
            if (!object) co_return;
            object->transform().setLocalScale(lerp(from, to, smoothstep01(p)));
            if (p < 1) co_await nextFrame();
        }
    }
}

void BackKeyLoader::Update() {
    if (!sceneName.empty() && Input::BackPressed()) SceneManager::LoadScene(sceneName);
}

}  // namespace menus
