#pragma once
// Routes the pointer and keyboard to interface widgets and draws every canvas over the world.
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_context.h"
#include "platform/ui/pointer.h"
#include "platform/ui/ui_event.h"

namespace pf {

class Canvas;
class Graphic;
class InputField;
class Selectable;

class UiSystem : public EngineSystem {
public:
    // Early in the input phase, so widgets see presses before the world and game systems.
    static constexpr int kOrder = -1000;
    // Pointer travel (canvas units) after which a drag handler takes a press from its widget.
    static constexpr float kDragThreshold = 8;

    static UiSystem& get();
    // Joins the frame loop, the renderer's interface pass and the automation's tap lookup;
    // every Canvas calls it when it wakes.
    void install();

    void inputPhase() override;

    // Lays out groups, clamps scroll views and applies state tints; run before routing and drawing.
    void refresh();
    // Every active canvas, lowest sortingOrder first.
    void draw(DrawContext& ctx);
    // The top-most raycast target at a canvas point.
    Graphic* raycast(Vector2 canvasPoint);

    // Whether the pointer was over an interface raycast target this frame.
    bool pointerOverUi() const { return pointerOverUi_; }
    InputField* focusedField() const;
    // True while a text field takes the keyboard, so game shortcuts can stand aside.
    bool isEditingText() const { return focusedField() != nullptr; }
    // Moves keyboard focus; the field losing it ends its edit.
    void setFocus(InputField* field);

    // Canvases in draw order (lowest sortingOrder first, then creation order).
    std::vector<Canvas*> canvases() const;
    void canvasEnabled(Canvas* canvas);
    void canvasDisabled(Canvas* canvas);

private:
    UiSystem() = default;
    void press(Vector2 p);
    void drag(Vector2 p);
    void release(Vector2 p);
    void endPress();
    void scroll(Vector2 p, Vector2 wheel);
    void updateHover(Graphic* hit);

    bool installed_ = false;
    std::vector<Canvas*> canvases_;

    bool pressActive_ = false;
    bool pointerOverUi_ = false;
    Vector2 pressPosition_, lastPosition_;
    ComponentRef<Selectable> pressed_;
    ComponentRef<Component> pressHandler_;  // an IPointerHandler
    ComponentRef<Selectable> hovered_;
    ComponentRef<InputField> focused_;
};

// The renderer's interface pass (installed by install()): draws all canvases after the world.
void drawInterface(DrawContext& ctx);

// Window-pixel centre of a UI object's rectangle, or nullopt when it has no RectTransform or
// is not under an active Canvas.
std::optional<Vector2> uiScreenPointOf(const GameObject& go);

}  // namespace pf
