/*
 * Measures drawing a crowded world scene into an offscreen target, and laying out its label texts
 * without drawing. buildScene fills the engine with one camera, sprites sharing a texture, and
 * mixed left-to-right and right-to-left labels; the frame benchmarks then only call render, so no
 * game update is timed. Warm and cold variants differ in whether the text cache is filled before
 * the loop or emptied in each pass.
 */
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"
#include "platform/text/text_layout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace pf;

std::shared_ptr<Texture> ballTexture() {
    auto t = Texture::Create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // 31.5 is the middle of 0 to 63, and 900 is a radius of 30 squared. On row 31, x = 2
            // gives 870.5 and is coloured, while x = 1 gives 930.5 and stays clear.
            float dx = x - 31.5f, dy = y - 31.5f;
            t->SetPixel(x, y, dx * dx + dy * dy < 900 ? Color{x / 63.0f, 0.5f, y / 63.0f, 1} : Color::clear());
        }
    t->Apply();
    return t;
}

std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (int i = 0; i < 50; ++i) {
        // Indices 4, 9 and so on up to 49 are Arabic, ten in all; buildScene uses the same test to
        // set rightToLeft, so the two must change together.
        if (i % 5 == 4) out.push_back("اللاعب رقم " + std::to_string(i));
        else out.push_back("Player " + std::to_string(i) + " scores a goal");
    }
    return out;
}

// 300 sprites (a third of them turned) and 50 wrapped labels, a fifth of them Arabic.
void buildScene(bool rotated) {
    Engine::get().reset();
    GameObject& cam = GameObject::Create("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    auto tex = ballTexture();
    for (int i = 0; i < 300; ++i) {
        GameObject& go = GameObject::Create("Sprite");
        // A grid of 30 columns and 10 rows, from (-8.5, -4.5) to about (8.3, 4.1). Columns are
        // 0.58 apart and sprites 0.8 wide, so neighbours overlap.
        go.transform().setPosition({-8.5f + (i % 30) * 0.58f, -4.5f + (i / 30) * 0.95f, 0});
        if (rotated && i % 3 == 0) go.transform().setEulerAngles({0, 0, i * 7.0f});
        auto& s = go.AddComponent<SpriteRenderer>();
        s.texture = tex;
        s.size = {0.8f, 0.8f};
        s.sortingOrder = i % 4;
    }
    auto texts = labels();
    for (int i = 0; i < 50; ++i) {
        GameObject& go = GameObject::Create("Label");
        // Five columns 3.5 apart leave half a unit between boxes that are 3 wide.
        go.transform().setPosition({-7.0f + (i % 5) * 3.5f, -4.0f + (i / 5) * 0.9f, 0});
        auto& t = go.AddComponent<WorldText>();
        t.text = texts[i];
        t.fontSize = 0.3f;
        t.boxWidth = 3.0f;
        t.rightToLeft = i % 5 == 4;
        t.sortingLayer = 1;
    }
}

void BM_Frame_300Sprites_50Texts(benchmark::State& state) {
    buildScene(state.range(0) != 0);
    OffscreenTarget target(1280, 720);
    target.render();  // warm the text and texture caches
    for (auto _ : state) target.render();
    state.SetLabel(state.range(0) ? "a third of the sprites rotated" : "axis-aligned sprites");
    Engine::get().reset();
}
BENCHMARK(BM_Frame_300Sprites_50Texts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FirstFrame_ColdCaches(benchmark::State& state) {
    buildScene(true);
    for (auto _ : state) {
        TextLayout::clearCache();
        // A new target each pass, so its construction is timed too and nothing it holds carries
        // over from the last pass.
        OffscreenTarget target(1280, 720);
        target.render();
    }
    Engine::get().reset();
}
BENCHMARK(BM_FirstFrame_ColdCaches)->Unit(benchmark::kMillisecond);

void BM_TextLayout_50Labels_WarmCache(benchmark::State& state) {
    auto texts = labels();
    TextStyle style;
    style.fontSize = 22;
    // Uses exactly the arguments of the timed loop; a different width, style or scale here would
    // warm the cache for other layouts.
    for (auto& t : texts) TextLayout::layout(t, 216, style, 1);
    for (auto _ : state)
        for (auto& t : texts) benchmark::DoNotOptimize(TextLayout::layout(t, 216, style, 1));
}
BENCHMARK(BM_TextLayout_50Labels_WarmCache)->Unit(benchmark::kMicrosecond);

void BM_TextLayout_50Labels_Cold(benchmark::State& state) {
    auto texts = labels();
    TextStyle style;
    style.fontSize = 22;
    for (auto _ : state) {
        // Clearing is inside the timed loop, so its cost is part of the result.
        TextLayout::clearCache();
        for (auto& t : texts) benchmark::DoNotOptimize(TextLayout::layout(t, 216, style, 1));
    }
}
BENCHMARK(BM_TextLayout_50Labels_Cold)->Unit(benchmark::kMicrosecond);

}  // namespace
