/*
 * Turns the live scene into one frame in two stages. render first has every world drawable and
 * then the interface pass draw into recorder_, which collects commands; then frameCache_ replays
 * those commands through context_. Clip depth is shared by everything recorded, so it is brought
 * back to a known level after each drawable and after the pass.
 */
#include "platform/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/world_renderers.h"

namespace pf {
namespace {

// A local static, so it is constructed on first use and a pass can be installed during static
// initialisation of another module.
Renderer::InterfacePass& interfacePass() {
    static Renderer::InterfacePass pass;
    return pass;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer), context_(renderer) {}

void Renderer::setInterfacePass(InterfacePass pass) { interfacePass() = std::move(pass); }

std::vector<Drawable*> Renderer::worldDrawables() {
    std::vector<Drawable*> out;
    for (auto& go : Engine::get().objects()) {
        if (go->isDestroyed() || !go->activeInHierarchy()) continue;
        for (Drawable* d : go->GetComponents<Drawable>())
            if (d->enabled() && !d->isInterface()) out.push_back(d);
    }
    // Stable: equal keys keep creation order.
    std::stable_sort(out.begin(), out.end(), [](const Drawable* a, const Drawable* b) {
        // Layer decides first: layer 0 with order 99 is drawn before layer 1 with order 0.
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void Renderer::render() {
    context_.beginFrame();
    recorder_.clear();

    const Rect canvas{0, 0, Screen::kReferenceWidth, Screen::kReferenceHeight};
    Camera* cam = Camera::main();
    WorldCanvas::pinFrameCamera(cam, true);
    recorder_.background(Screen::canvasViewport(), cam != nullptr, cam ? cam->backgroundColor : Color::black());

    {
        // Bodies are drawn between their last two physics steps; the scope puts them back.
        PosesBetweenSteps poses(Engine::get().fixedStepProgress());
        // Nothing spills into the letterbox bars.
        recorder_.pushClip(canvas);
        // Depth with the canvas clip open. Whatever a drawable leaves pushed is cut back to here,
        // so it cannot clip the next one.
        const std::size_t depth = recorder_.clipDepth();
        for (Drawable* d : worldDrawables()) {
            Engine::guarded(*d, "draw", [&] { d->draw(recorder_); });
            recorder_.restoreClipDepth(depth);
        }
        if (auto& pass = interfacePass()) {
            try {
                pass(recorder_);
            } catch (const std::exception& e) {
                log::errorf("The interface pass failed: {}", e.what());
            } catch (...) {
                log::error("The interface pass failed with an unknown exception");
            }
            recorder_.restoreClipDepth(depth);
        }
        recorder_.popClip();
    }
    WorldCanvas::pinFrameCamera(nullptr, false);
    // Runs after the pose scope has closed: the commands were recorded with the in-between poses,
    // and replaying them does not call the drawables again.
    frameCache_.present(recorder_.commands(), context_);
    context_.endFrame();
}

}  // namespace pf
