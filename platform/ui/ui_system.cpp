/*
 * Runs the interface for all enabled canvases: layout refresh, drawing, hit testing, and the
 * routing of pointer, wheel and keyboard input. Each canvas is a layer, walked from its own
 * object, and walks stop at nested canvases because those are visited separately. inputPhase
 * refreshes, finds the top graphic under the pointer, then searches upwards from it for the widget
 * or handler that should react. A press is remembered in pressed_ and pressHandler_ from press()
 * through drag() to release(). These, the hover and the focus are weak references, so a widget
 * destroyed in between reads as null.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/automation/object_lookup.h"
#include "platform/camera/screen.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"

namespace pf {

namespace detail {
void reportListenerFailure(const char* what) { log::errorf("Exception in an interface listener: {}", what); }
}  // namespace detail

namespace {

constexpr Rect kFullCanvas{0, 0, Screen::kReferenceWidth, Screen::kReferenceHeight};

// A Canvas component, even a disabled one, starts a layer of its own.
bool startsLayer(const GameObject& go) { return RectTransform::findExact<Canvas>(go) != nullptr; }

// Testing activeSelf alone is enough, because walks start at active canvases and don't go below a
// hidden node.
bool visible(const GameObject& go) { return go.activeSelf() && !go.isDestroyed(); }

std::vector<UiElement*> elementsOf(const GameObject& go) {
    std::vector<UiElement*> out;
    for (auto& c : go.components())
        if (auto* e = dynamic_cast<UiElement*>(c.get()); e && e->enabled()) out.push_back(e);
    return out;
}

bool masks(const GameObject& go) {
    auto* m = RectTransform::findExact<RectMask>(go);
    return m && m->enabled();
}

// The rectangle of a node whose parent's rectangle is known (walks stay linear in depth).
Rect childRect(const GameObject& go, const Rect& parent) {
    const RectTransform* rt = RectTransform::find(go);
    // An object without a RectTransform counts as the full canvas, which matches what
    // RectTransform::rect() assumes for its children.
    return rt ? rt->resolveIn(parent) : kFullCanvas;
}

Rect layerRect(const GameObject& go) {
    const RectTransform* rt = RectTransform::find(go);
    return rt ? rt->rect() : kFullCanvas;
}

void refreshNode(GameObject& go, bool root) {
    if (!visible(go) || (!root && startsLayer(go))) return;
    // A copy of the list, so a refresh that adds or removes children does not disturb the loop.
    // Children go first, so a parent's refresh sees their updated state.
    auto children = go.transform().children();
    for (Transform* child : children) refreshNode(child->gameObject(), false);
    for (UiElement* e : elementsOf(go)) Engine::guarded(*e, "refresh", [&] { e->refresh(); });
}

void drawNode(GameObject& go, DrawContext& ctx, const Rect& r, bool root) {
    if (!visible(go) || (!root && startsLayer(go))) return;
    auto elements = elementsOf(go);
    for (UiElement* e : elements) Engine::guarded(*e, "draw", [&] { e->draw(ctx); });
    // The clip covers the children only: the object's own draw comes before it and
    // drawAfterChildren after it, which keeps scrollbars on top and outside the object's own mask.
    bool clip = masks(go);
    if (clip) ctx.pushClip(r);
    for (Transform* child : go.transform().children()) {
        GameObject& c = child->gameObject();
        drawNode(c, ctx, childRect(c, r), false);
    }
    if (clip) ctx.popClip();
    for (UiElement* e : elements) Engine::guarded(*e, "drawAfterChildren", [&] { e->drawAfterChildren(ctx); });
}

// The last graphic under p in draw order is the top-most one.
void raycastNode(const GameObject& go, Vector2 p, const Rect& r, bool root, Graphic*& best) {
    if (!visible(go) || (!root && startsLayer(go))) return;
    // Being outside this rectangle does not end the walk unless the object masks, since children
    // may reach beyond their parent.
    bool inside = r.contains(p);
    if (inside)
        for (auto& c : go.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->raycastTarget) best = g;
    // A mask hides its descendants outside its rectangle, for hits as for drawing.
    if (!inside && masks(go)) return;
    for (Transform* child : go.transform().children()) {
        const GameObject& c = child->gameObject();
        raycastNode(c, p, childRect(c, r), false, best);
    }
}

// Walks from the hit object up to its canvas, returning the first component `pick` accepts.
template <class T, class Pick>
T* findAbove(Graphic* hit, Pick&& pick) {
    if (!hit) return nullptr;
    for (const Transform* t = &hit->transform(); t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        for (auto& c : go.components())
            if (c->enabled())
                if (T* found = pick(c.get())) return found;
        // The canvas object's own components are still tried, but nothing above it, so a press in
        // a nested canvas can't reach widgets of the enclosing one.
        if (startsLayer(go)) break;
    }
    return nullptr;
}

Selectable* selectableAbove(Graphic* hit) {
    // Widgets that are not interactable are returned too, so a disabled button still blocks a
    // selectable further up.
    return findAbove<Selectable>(hit, [](Component* c) { return dynamic_cast<Selectable*>(c); });
}

Component* handlerAbove(Graphic* hit) {
    // Returns the component rather than the interface, because the weak reference and the guarded
    // call both work on components; callers cast again to call the handler.
    return findAbove<Component>(hit, [](Component* c) { return dynamic_cast<IPointerHandler*>(c) ? c : nullptr; });
}

PointerEventData eventAt(Vector2 p, Vector2 pressPos, Vector2 delta) {
    PointerEventData e;
    e.position = p;
    e.pressPosition = pressPos;
    e.delta = delta;
    return e;
}

}  // namespace

UiSystem& UiSystem::get() {
    static UiSystem system;
    return system;
}

void UiSystem::install() {
    // The pass is set again on every call: tests of the renderer clear it between runs.
    Renderer::setInterfacePass([](DrawContext& ctx) { drawInterface(ctx); });
    // Keeps later calls from registering the system twice.
    if (installed_) return;
    installed_ = true;
    Engine::get().addSystem(this, kOrder);
    automation::setInterfaceLocator([](const GameObject& go) { return uiScreenPointOf(go); });
}

void UiSystem::canvasEnabled(Canvas* canvas) {
    // Enabling a canvas twice must not list it twice, or it would be drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::canvasDisabled(Canvas* canvas) { std::erase(canvases_, canvas); }

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (!c->gameObject().isDestroyed() && c->isActiveAndEnabled()) out.push_back(c);
    // Back to front: a higher sortingOrder is drawn later, and equal orders fall back to the
    // object id, so the result does not depend on the order in which canvases were enabled.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject().id() < b->gameObject().id();
    });
    return out;
}

void UiSystem::refresh() {
    for (Canvas* c : canvases()) refreshNode(c->gameObject(), true);
}

void UiSystem::draw(DrawContext& ctx) {
    // inputPhase refreshes as well, so an element's refresh() can run several times a frame and
    // must give the same result when repeated.
    refresh();
    for (Canvas* c : canvases()) drawNode(c->gameObject(), ctx, layerRect(c->gameObject()), true);
}

Graphic* UiSystem::raycast(Vector2 p) {
    auto list = canvases();
    // Goes from the front layer to the back, so a hit in a front canvas hides everything behind
    // it, even if that graphic has no widget.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* best = nullptr;
        GameObject& go = (*it)->gameObject();
        raycastNode(go, p, layerRect(go), true, best);
        if (best) return best;
    }
    return nullptr;
}

InputField* UiSystem::focusedField() const { return focused_.get(); }

void UiSystem::setFocus(InputField* field) {
    InputField* old = focused_.get();
    // Also stops a repeated call from ending and restarting the edit of the same field.
    if (old == field) return;
    // Set first, so listeners of the ending edit see the new focus.
    focused_ = field;
    if (old) Engine::guarded(*old, "endEdit", [&] { old->focusLost(); });
    if (field) Engine::guarded(*field, "focus", [&] { field->focusGained(); });
}

void UiSystem::updateHover(Graphic* hit) {
    pointerOverUi_ = hit != nullptr;
    Selectable* now = selectableAbove(hit);
    Selectable* before = hovered_.get();
    if (now == before) return;
    // The flags change only when the hovered widget does; the tint follows at the next refresh.
    if (before) before->hovered_ = false;
    if (now) now->hovered_ = true;
    hovered_ = now;
}

void UiSystem::inputPhase() {
    // Comes before the hit test, so the pointer is matched against current layout rather than the
    // last drawn one.
    refresh();
    Vector2 p = Screen::screenToCanvas(Input::mousePosition());
    updateHover(raycast(p));

    // Press is handled before release, so a button that goes down and up within one frame still
    // makes a click.
    if (Input::GetMouseButtonDown(0)) press(p);
    if (pressActive_) {
        if (Input::GetMouseButton(0) && p != lastPosition_) drag(p);
        if (Input::GetMouseButtonUp(0))
            release(p);
        else if (!Input::GetMouseButton(0))
            endPress();  // the input was cleared under us
    }
    Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) scroll(p, wheel);

    if (InputField* field = focused_.get()) {
        // A field that was disabled or made non-interactable while focused loses the focus here
        // instead of receiving keys.
        if (!field->isActiveAndEnabled() || !field->interactable)
            setFocus(nullptr);
        else
            Engine::guarded(*field, "keyboard", [&] { field->processKeyboard(); });
    }
}

void UiSystem::press(Vector2 p) {
    // Clears what an earlier press may have left behind, so that no widget stays marked as
    // pressed.
    endPress();
    Graphic* hit = raycast(p);
    if (hit) PointerCapture::claimPress();
    Selectable* sel = selectableAbove(hit);
    // A disabled widget takes no press, but the handler above it still does, so a list can be
    // dragged by a disabled button.
    if (sel && !sel->interactable) sel = nullptr;
    Component* handler = handlerAbove(hit);

    // A press anywhere but on the focused field ends its edit.
    if (InputField* f = focused_.get(); f && f != sel) setFocus(nullptr);

    pressActive_ = true;
    pressPosition_ = lastPosition_ = p;
    pressed_ = sel;
    pressHandler_ = handler;
    PointerEventData e = eventAt(p, p, {});
    if (sel) {
        sel->pressed_ = true;
        Engine::guarded(*sel, "pointerPressed", [&] { sel->pointerPressed(e); });
    }
    // Read again from the weak reference, because pointerPressed may have destroyed the handler.
    if (Component* h = pressHandler_.get())
        Engine::guarded(*h, "OnPointerDown", [&] { dynamic_cast<IPointerHandler*>(h)->OnPointerDown(e); });
}

void UiSystem::drag(Vector2 p) {
    // Built before lastPosition_ is updated; the other way round delta would be zero.
    PointerEventData e = eventAt(p, pressPosition_, p - lastPosition_);
    lastPosition_ = p;
    Component* h = pressHandler_.get();
    Selectable* sel = pressed_.get();
    // Dragging a list by one of its buttons scrolls the list rather than clicking the button.
    if (sel && h && h != sel && Vector2::Distance(p, pressPosition_) > kDragThreshold) {
        // The distance is measured from where the press began, so slow drags count too. Clearing
        // pressed_ is what makes release() skip the click. A widget that is its own handler keeps
        // its press however far it is dragged.
        sel->pressed_ = false;
        pressed_.reset();
    }
    if (h) Engine::guarded(*h, "OnDrag", [&] { dynamic_cast<IPointerHandler*>(h)->OnDrag(e); });
}

void UiSystem::release(Vector2 p) {
    Selectable* sel = pressed_.get();  // null when a drag took the press over
    // A click needs the pointer to end over the widget it started on; sliding off and back before
    // letting go still counts.
    Selectable* under = selectableAbove(raycast(p));
    PointerEventData e = eventAt(p, pressPosition_, p - lastPosition_);
    if (Component* h = pressHandler_.get())
        Engine::guarded(*h, "OnPointerUp", [&] { dynamic_cast<IPointerHandler*>(h)->OnPointerUp(e); });
    // The press ends before the click is delivered, so a click listener sees no press in progress.
    // sel was read earlier because this clears pressed_.
    endPress();
    if (sel && sel == under && sel->interactable && sel->isActiveAndEnabled())
        Engine::guarded(*sel, "click", [&] { sel->pointerClicked(); });
}

void UiSystem::endPress() {
    // The widget may be gone by now, but the references and pressActive_ are reset either way.
    if (Selectable* sel = pressed_.get()) sel->pressed_ = false;
    pressed_.reset();
    pressHandler_.reset();
    pressActive_ = false;
}

void UiSystem::scroll(Vector2 p, Vector2 wheel) {
    Graphic* hit = raycast(p);
    PointerEventData e = eventAt(p, p, {});
    e.scrollDelta = wheel;
    // The handler's answer steers the search: one that returns false passes the wheel to the next
    // above it, so an inner list that can't scroll leaves it to the outer one.
    findAbove<Component>(hit, [&](Component* c) -> Component* {
        auto* h = dynamic_cast<IPointerHandler*>(c);
        bool used = false;
        if (h) Engine::guarded(*c, "OnScroll", [&] { used = h->OnScroll(e); });
        return used ? c : nullptr;
    });
}

void drawInterface(DrawContext& ctx) { UiSystem::get().draw(ctx); }

std::optional<Vector2> uiScreenPointOf(const GameObject& go) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt || go.isDestroyed() || !go.activeInHierarchy()) return std::nullopt;
    auto* canvas = go.GetComponentInParent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return std::nullopt;
    Rect r = rt->rect();
    // The centre of the rectangle: {100, 40, 200, 60} gives canvas point (200, 70), then converted
    // to screen coordinates. It is not checked against masks or graphics lying on top.
    return Screen::canvasToScreen({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

}  // namespace pf
