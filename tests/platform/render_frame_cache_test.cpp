// Frames whose first part comes from the cached picture look exactly like frames drawn in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/game_object.h"
#include "platform/render/art_cache.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "tests/common/engine_test.h"

namespace pf {
namespace {

struct FnDrawable : Drawable {
    std::function<void(DrawContext&)> fn;
    void draw(DrawContext& ctx) override { fn(ctx); }
};

int largestDifference(const Texture& a, const Texture& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.byteSize(); ++i) worst = std::max(worst, std::abs(int(a.data()[i]) - int(b.data()[i])));
    return worst;
}

class FrameCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::setSize(640, 360);
        GameObject& cam = GameObject::Create("Camera");
        cam.setTag("MainCamera");
        cam.AddComponent<Camera>().backgroundColor = Color::FromBytes(30, 60, 40);
        picture_ = Texture::Create(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) picture_->SetPixel(x, y, Color(x / 15.0f, y / 15.0f, 0.5f, (x + y) / 30.0f));
        picture_->Apply();
    }
    void TearDown() override {
        Renderer::setInterfacePass({});
        EngineTest::TearDown();
    }
    void layer(int order, std::function<void(DrawContext&)> fn) {
        auto& d = GameObject::Create("Layer").AddComponent<FnDrawable>();
        d.sortingOrder = order;
        d.fn = std::move(fn);
    }
    // Scenery of every kind of drawing, a clip left open across the layers, and `moving`
    // (0 stands still) drawn in the middle and on top.
    void build() {
        layer(0, [this](DrawContext& c) {
            c.fillRect({0, 0, 1280, 720}, Color(0.2f, 0.5f, 0.3f, 1));
            c.fillRoundedRect({100, 100, 400, 200}, 30, Color(0, 0, 0, 0.4f));
            c.fillCircle({700, 300}, 80, Color(1, 1, 1, 0.7f));
            c.ring({700, 300}, 100, 8, Color(1, 0.8f, 0, 1));
            c.line({0, 700}, {1280, 600}, 6, Color(1, 1, 1, 0.5f));
            c.texture(*picture_, {900, 100, 200, 200}, Color::white(), 17);
            c.texture(*picture_, {900, 400, 200, 100}, Color(1, 0.5f, 0.5f, 0.8f));
            TextStyle s;
            s.fontSize = 40;
            c.text("Scenery 12", {100, 500, 500, 80}, s);
            c.pushClip({80, 80, 600, 400});  // still open for what follows
        });
        layer(1, [this](DrawContext& c) {
            if (moving != 0) c.fillCircle({200 + moving, movingY}, 60, Color(0.9f, 0.1f, 0.1f, 0.8f));
        });
        layer(2, [this](DrawContext& c) {
            c.fillRoundedRect({300, 150, 500, 300}, 24, Color(0.1f, 0.1f, 0.6f, 0.6f));
            c.arrow({350, 400}, {600 + moving, 200}, 10, 30, Color(0, 1, 0, 0.9f));
        });
    }
    // The same frame drawn in full by a fresh target.
    std::shared_ptr<Texture> inFull() { return renderToTexture(640, 360); }

    std::shared_ptr<Texture> picture_;
    float moving = 0;
    float movingY = 250;
};

TEST_F(FrameCacheTest, CachedFramesMatchFramesDrawnInFull) {
    build();
    OffscreenTarget target(640, 360);
    ASSERT_TRUE(target.ok()) << target.error();
    struct Frame {
        const char* what;
        float moving, movingY;
        bool reuses;   // part of it comes from a picture
        bool partial;  // redrawn only around what changed
    };
    const Frame frames[] = {
        {"first frame", 0, 250, false, false},
        {"unchanged", 0, 250, true, false},
        {"still unchanged", 0, 250, true, true},
        {"the middle moves", 30, 250, true, false},
        {"it moves on", 60, 250, true, false},
        {"it moves again", 90, 250, true, true},
        {"it passes over a stretched picture", 700, 450, true, true},
        {"and leaves it", 90, 250, true, true},
        {"it stops", 90, 250, true, true},
        {"stays stopped", 90, 250, true, true},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        moving = f.moving;
        movingY = f.movingY;
        ASSERT_TRUE(target.render());
        auto cached = target.toTexture();
        EXPECT_EQ(largestDifference(*cached, *inFull()), 0);
        EXPECT_EQ(target.renderer()->frameCache().lastReused() > 0, f.reuses);
        EXPECT_EQ(target.renderer()->frameCache().lastPartial(), f.partial);
    }
}

// Two small things pulsing in opposite corners over a stretched backdrop, as the menu's badges
// do: each is redrawn in its own area, and the backdrop comes from the picture, not stretched again.
TEST_F(FrameCacheTest, FarApartChangesOverAStretchedBackdropAreRedrawnInPart) {
    float pulse = 0;
    layer(0, [this](DrawContext& c) {
        c.texture(*picture_, {0, 0, 1280, 720}, Color::white());
        c.fillRoundedRect({200, 150, 880, 420}, 40, Color(0, 0, 0, 0.35f));
    });
    layer(1, [&pulse](DrawContext& c) {
        c.fillCircle({80, 80}, 30 + pulse, Color(1, 0.8f, 0.1f, 0.9f));
        c.fillRoundedRect({1100, 600, 120 + pulse, 60}, 12, Color(0.9f, 0.2f, 0.2f, 0.8f));
    });
    OffscreenTarget target(640, 360);
    ASSERT_TRUE(target.ok()) << target.error();
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        pulse = float(frame % 4) * 3;
        ASSERT_TRUE(target.render());
        EXPECT_EQ(largestDifference(*target.toTexture(), *inFull()), 0);
        if (frame >= 3) EXPECT_TRUE(target.renderer()->frameCache().lastPartial());
    }
}

TEST_F(FrameCacheTest, ChangedPicturesAndSizesAreRedrawn) {
    build();
    OffscreenTarget target(640, 360);
    for (int i = 0; i < 3; ++i) target.render();
    ASSERT_GT(target.renderer()->frameCache().lastReused(), 0u);

    // New pixels in a picture of the scenery.
    for (int x = 0; x < 16; ++x) picture_->SetPixel(x, 3, Color::white());
    picture_->Apply();
    target.render();
    EXPECT_EQ(largestDifference(*target.toTexture(), *inFull()), 0);

    // A picture replaced by another one at the same address still counts as a change.
    Texture before = *picture_;
    *picture_ = Texture(16, 16);
    target.render();
    EXPECT_EQ(largestDifference(*target.toTexture(), *inFull()), 0);
    *picture_ = before;

    // Another output size.
    OffscreenTarget wide(800, 360);
    for (int i = 0; i < 3; ++i) wide.render();
    EXPECT_EQ(largestDifference(*wide.toTexture(), *renderToTexture(800, 360)), 0);
}

// What one run painted into shapes of their own, the next run's first frame copies from the
// cache folder, pixel for pixel.
TEST_F(FrameCacheTest, ShapesPaintedByOneRunAreReadByTheNextOnesFirstFrame) {
    ArtCache::setFolder((folder_ / "cache").string());
    build();
    const int madeBefore = ArtCache::made();
    std::shared_ptr<Texture> earlier;
    {
        OffscreenTarget run(640, 360);
        ASSERT_TRUE(run.ok()) << run.error();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.render());
        earlier = run.toTexture();
    }
    const int kept = ArtCache::made() - madeBefore, readBefore = ArtCache::read();
    EXPECT_GE(kept, 3) << "the plates, the disc and the ring";

    OffscreenTarget next(640, 360);
    ASSERT_TRUE(next.render());
    EXPECT_EQ(ArtCache::read() - readBefore, kept);
    EXPECT_EQ(ArtCache::made() - madeBefore, kept) << "nothing painted again";
    EXPECT_EQ(largestDifference(*next.toTexture(), *earlier), 0);
    ArtCache::setFolder("");
}

// An opaque picture the art cache made, drawn stretched and tinted as the menus' backdrop is:
// stretched once into a copy of the drawn size, and the next run's first frame copies that copy
// from the folder without painting or reading the picture. Every frame looks stretched anew.
TEST_F(FrameCacheTest, StretchedBackdropsAreCopiedAndKeptForTheNextRun) {
    const std::string cache = (folder_ / "cache").string();
    int painted = 0;
    auto backdrop = [&] {
        return ArtCache::whenShown("test backdrop", 64, 36, [&] {
            ++painted;
            auto t = Texture::Create(64, 36);
            for (int y = 0; y < 36; ++y)
                for (int x = 0; x < 64; ++x) t->SetPixel(x, y, Color(x / 63.0f, y / 35.0f, (x * y % 7) / 6.0f, 1));
            t->Apply();
            return t;
        });
    };
    ArtCache::setFolder(cache);
    std::shared_ptr<Texture> shown = backdrop();
    layer(0, [&](DrawContext& c) { c.texture(*shown, {0, 0, 1280, 720}, Color(0.55f, 0.6f, 0.55f, 1)); });
    auto stretchedAnew = [&] {
        ArtCache::setFolder("");  // nothing to copy from: the picture is stretched
        auto full = inFull();
        ArtCache::setFolder(cache);
        return full;
    };
    const auto expected = stretchedAnew();

    const int madeBefore = ArtCache::made();
    {
        OffscreenTarget run(640, 360);
        ASSERT_TRUE(run.ok()) << run.error();
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_TRUE(run.render());
            EXPECT_EQ(largestDifference(*run.toTexture(), *expected), 0);
        }
    }
    EXPECT_EQ(ArtCache::made() - madeBefore, 1) << "the stretched copy (the picture was painted already)";

    // The next run.
    ArtCache::clearMemory();
    shown = backdrop();
    const int paintedBefore = painted, readBefore = ArtCache::read();
    OffscreenTarget next(640, 360);
    ASSERT_TRUE(next.render());
    EXPECT_EQ(largestDifference(*next.toTexture(), *expected), 0);
    EXPECT_EQ(ArtCache::read() - readBefore, 1) << "only the stretched copy";
    EXPECT_EQ(painted, paintedBefore);

    // Pixels changed after it was made: the picture no longer shows what its recipe says.
    for (int x = 0; x < 64; ++x) shown->SetPixel(x, 10, Color(1, 1, 1, 1));
    shown->Apply();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(next.render());
        EXPECT_EQ(largestDifference(*next.toTexture(), *stretchedAnew()), 0);
    }
    ArtCache::setFolder("");
}

}  // namespace
}  // namespace pf
