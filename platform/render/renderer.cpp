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

Renderer::InterfacePass& interfacePass() {
    static Renderer::InterfacePass pass;
    return pass;
}

Uint8 byteOf(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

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
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void Renderer::render() {
    context_.beginFrame();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    const Rect canvas{0, 0, Screen::kReferenceWidth, Screen::kReferenceHeight};
    Camera* cam = Camera::main();
    WorldCanvas::pinFrameCamera(cam, true);
    if (cam) {
        Color bg = cam->backgroundColor;
        Rect vp = Screen::canvasViewport();
        SDL_SetRenderDrawColor(renderer_, byteOf(bg.r), byteOf(bg.g), byteOf(bg.b), 255);
        SDL_FRect r{vp.x, vp.y, vp.width, vp.height};
        SDL_RenderFillRectF(renderer_, &r);
    }

    // Bodies are drawn between their last two physics steps; the scope puts them back.
    PosesBetweenSteps poses(Engine::get().fixedStepProgress());
    // Nothing spills into the letterbox bars.
    context_.pushClip(canvas);
    const std::size_t depth = context_.clipDepth();
    for (Drawable* d : worldDrawables()) {
        Engine::guarded(*d, "draw", [&] { d->draw(context_); });
        context_.restoreClipDepth(depth);
    }
    if (auto& pass = interfacePass()) {
        try {
            pass(context_);
        } catch (const std::exception& e) {
            log::errorf("The interface pass failed: {}", e.what());
        } catch (...) {
            log::error("The interface pass failed with an unknown exception");
        }
        context_.restoreClipDepth(depth);
    }
    context_.popClip();
    WorldCanvas::pinFrameCamera(nullptr, false);
    context_.endFrame();
}

}  // namespace pf
