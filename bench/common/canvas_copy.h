#pragma once
// What the frame benches are measured against: one opaque full-canvas texture copied onto the
// same software target, the cost of a frame that only shows a finished picture.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/render/texture.h"

#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"

namespace bench {

class CanvasCopy {
public:
    // The target must outlive this object.
    explicit CanvasCopy(pf::OffscreenTarget& target) : sdl_(target.renderer()->context().sdlRenderer()) {
        texture_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, target.width(),
                                     target.height());
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    ~CanvasCopy() {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    CanvasCopy(const CanvasCopy&) = delete;
    CanvasCopy& operator=(const CanvasCopy&) = delete;

    [[gnu::noinline]] void copyOnce() {
        SDL_RenderCopy(sdl_, texture_, nullptr, nullptr);
        SDL_RenderFlush(sdl_);
    }

    // Seconds one copy takes, the median of a few timed batches.
    double secondsPerCopy() {
        constexpr int kBatches = 7, kPerBatch = 20;
        double best[kBatches];
        for (double& b : best) {
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kPerBatch; ++i) copyOnce();
            b = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kPerBatch;
        }
        std::sort(best, best + kBatches);
        return best[kBatches / 2];
    }

private:
    SDL_Renderer* sdl_;
    SDL_Texture* texture_ = nullptr;
};

// Runs `frame` for every iteration and reports how many canvas copies one frame costs, both
// timed in the same run.
template <class State, class Frame>
void timeAgainstCopies(State& state, pf::OffscreenTarget& target, Frame&& frame) {
    CanvasCopy copy(target);
    const double perCopy = copy.secondsPerCopy();
    double spent = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame();
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double perFrame = spent / double(state.iterations());
    state.counters["copies"] = perFrame / perCopy;
    state.counters["copy_us"] = perCopy * 1e6;
    // The last frame, drawn through every cache, against the same frame drawn in full.
    auto cached = target.toTexture();
    auto full = pf::renderToTexture(target.width(), target.height());
    int worst = 0, pixels = 0;
    if (cached && full)
        for (std::size_t i = 0; i < cached->byteSize(); i += 4) {
            int here = 0;
            for (std::size_t c = 0; c < 4; ++c)
                here = std::max(here, std::abs(int(cached->data()[i + c]) - int(full->data()[i + c])));
            worst = std::max(worst, here);
            pixels += here > 0;
        }
    state.counters["max_diff"] = worst;
    state.counters["diff_pixels"] = pixels;
}

}  // namespace bench
