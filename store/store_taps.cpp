/*
 * Finds which object a finished tap landed on and plays the shrink-and-return animation for it.
 * The two are independent: the caller polls tappedObject each frame, starts pressAnimation as a
 * routine, and can use the `canTap` flag to hold off further taps meanwhile.
 */
#include "store/store_taps.h"

#include <optional>

#include "platform/camera/camera.h"
#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace store {

using namespace pf;

GameObject* tappedObject() {
    std::optional<Vector2> point;
    if (Input::touchCount() > 0) {
        Touch t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Ended) point = t.position;
    }
    // The mouse is consulted only when no touch has ended, so a touch takes precedence.
    if (!point && Input::GetMouseButtonUp(0) && !PointerCapture::pressClaimed()) point = Input::mousePosition();
    if (!point) return nullptr;
    return Picking::PickAtScreen(*point).object;
}

Routine pressAnimation(GameObject::Ref object, float speed, bool* canTap) {
    if (!object) co_return;
    // The flag is written again after later frames, so it must outlive the routine.
    if (canTap) *canTap = false;
    const Vector3 start = object->transform().localScale();
    const Vector3 small{start.x * 0.85f, start.y * 0.85f, start.z};
    for (int half = 0; half < 2; ++half) {
        const Vector3 from = half == 0 ? start : small;
        const Vector3 to = half == 0 ? small : start;
        for (float p = 0; p < 1;) {
            p += Time::deltaTime() * speed;
            // The object may be destroyed while the routine waits for a frame, so it is checked
            // again before its transform is used.
            if (!object) co_return;
            const float s = SmoothStep01(p);
            object->transform().setLocalScale({from.x + (to.x - from.x) * s, from.y + (to.y - from.y) * s, start.z});
            // The step that completes a half doesn't wait, so the way back begins in the same
            // frame. At speed 5 each half takes about 0.2 seconds.
            if (p < 1) co_await nextFrame();
        }
    }
    if (canTap) *canTap = true;
}

}  // namespace store
