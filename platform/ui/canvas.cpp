/*
 * Passes a canvas's enable and disable events to the shared UiSystem, on which Awake calls
 * install.
 */
#include "platform/ui/canvas.h"

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pf {

void Canvas::Awake() {
    RectTransform::of(gameObject());
    UiSystem::get().install();
}

void Canvas::OnEnable() { UiSystem::get().canvasEnabled(this); }
void Canvas::OnDisable() { UiSystem::get().canvasDisabled(this); }

}  // namespace pf
