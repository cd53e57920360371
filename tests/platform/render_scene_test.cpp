/*
 * Renders small scenes into offscreen textures and compares single pixels with the expected
 * colours. The fixture sets up one orthographic camera, its helpers add drawables to the scene,
 * and frame() turns the scene into a texture that near() samples. Expected positions are worked
 * out in canvas units, 1280 x 720 with y growing downwards, so a world point (x, y) lands at (640
 * + 72x, 360 - 72y). Samples stay a few pixels away from edges, where antialiasing blends colours.
 * Engine, Screen, the interface pass and the log switch are global, so the fixture sets or
 * restores them around each test.
 */
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace pf {
namespace {

// Differs from black so that a test can tell the camera's picture from the letterbox bars and from
// a frame without a camera.
const Color kBackground = Color::FromBytes(20, 40, 60);

// Draws whatever the test asks for.
class FnDrawable : public Drawable {
public:
    // Must be set before the first render, since calling an empty std::function throws; drawer()
    // fills it right after creating the component.
    std::function<void(DrawContext&)> fn;
    void draw(DrawContext& ctx) override { fn(ctx); }
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        Screen::setSize(1280, 720);
        GameObject& cam = GameObject::Create("Camera");
        // NothingWorldWithoutACamera looks the camera up by this tag in order to destroy it.
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        auto& c = cam.AddComponent<Camera>();
        // Half the visible height: 10 world units fill 720 canvas units, which gives the 72 per
        // unit used in the expected positions.
        c.orthographicSize = 5;
        c.backgroundColor = kBackground;
    }
    void TearDown() override {
        // A test's pass may capture its locals by reference, so it has to be gone before anything
        // renders again.
        Renderer::setInterfacePass({});
        // Undoes the silencing in AFailingDrawableLeavesTheRestOfTheFrameIntact, even if that test
        // ends early.
        log::setConsoleEnabled(true);
        Engine::get().reset();
    }

    // The returned component can still be changed before the frame is drawn; the ring test turns
    // it into another kind this way.
    ShapeRenderer& disc(Vector3 at, float radius, Color color) {
        GameObject& go = GameObject::Create("Disc");
        go.transform().setPosition(at);
        auto& s = go.AddComponent<ShapeRenderer>();
        s.kind = ShapeKind::Disc;
        s.radius = radius;
        s.color = color;
        return s;
    }
    // Whatever fn captures by reference has to outlive the renders that follow, because the
    // component keeps the function.
    FnDrawable& drawer(std::function<void(DrawContext&)> fn) {
        auto& d = GameObject::Create("Drawer").AddComponent<FnDrawable>();
        d.fn = std::move(fn);
        return d;
    }
    std::shared_ptr<Texture> frame(int w = 1280, int h = 720) {
        std::string error;
        auto t = renderToTexture(w, h, &error);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void.
        EXPECT_TRUE(t) << error;
        // The expected width is the one from SetUp, not w: after frame(1000, 1000) the screen must
        // still report 1280.
        EXPECT_EQ(Screen::width(), 1280) << "the screen size is restored";
        return t;
    }
};

::testing::AssertionResult near(Color actual, Color expected, float tol = 2.5f / 255) {
    // Alpha is not compared. The default tolerance accepts a channel that is off by 2 steps of 255
    // but not by 3: 22 matches 20, 23 does not.
    if (std::abs(actual.r - expected.r) <= tol && std::abs(actual.g - expected.g) <= tol &&
        std::abs(actual.b - expected.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r * 255 << ", " << actual.g * 255 << ", "
                                         << actual.b * 255 << ") expected (" << expected.r * 255 << ", "
                                         << expected.g * 255 << ", " << expected.b * 255 << ")";
}

TEST_F(RenderTest, DiscLightsItsWorldPositionAndNothingElse) {
    disc({2, 1, 0}, 0.5f, Color::red());
    auto t = frame();
    // World (2, 1) at 72 canvas units per world unit: (640 + 144, 360 - 72); radius 36.
    EXPECT_TRUE(near(t->GetPixel(784, 288), Color::red()));
    // The samples at 33 and 39 lie 3 pixels to either side of the radius of 36, clear of the
    // blended rim.
    EXPECT_TRUE(near(t->GetPixel(784 + 33, 288), Color::red()));
    EXPECT_TRUE(near(t->GetPixel(784, 288 - 33), Color::red()));
    EXPECT_TRUE(near(t->GetPixel(784 + 39, 288), kBackground));
    // 27 across and 27 down is about 38 pixels from the centre: outside the circle, yet inside the
    // square that encloses it.
    EXPECT_TRUE(near(t->GetPixel(784 + 27, 288 + 27), kBackground)) << "round, not square";
    EXPECT_TRUE(near(t->GetPixel(640, 360), kBackground));
}

TEST_F(RenderTest, LetterboxKeepsTheCanvasAspectWithBlackBars) {
    disc({0, 0, 0}, 0.5f, Color::red());
    struct Case {
        int w, h;
        Vector2 bar;          // a pixel expected black (or background when there are no bars)
        Vector2 centre;       // world (0, 0)
        float radius;         // in pixels
        bool bars;
    };
    // The scale is the smaller of w / 1280 and h / 720. For 1920 x 1080 it is 1.5, so the radius
    // is 36 * 1.5 = 54 and no bars remain. For 1000 x 1000 it is 0.78125, so the radius is about
    // 28.1 and the canvas is 562.5 pixels high, leaving 218.75 above and below.
    const Case cases[] = {
        {1920, 1080, {2, 2}, {960, 540}, 54, false},
        {1000, 1000, {500, 100}, {500, 500}, 28.1f, true},
        {1000, 1000, {500, 900}, {500, 500}, 28.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto t = frame(c.w, c.h);
        EXPECT_TRUE(near(t->GetPixel(int(c.bar.x), int(c.bar.y)), c.bars ? Color::black() : kBackground));
        EXPECT_TRUE(near(t->GetPixel(int(c.centre.x), int(c.centre.y)), Color::red()));
        EXPECT_TRUE(near(t->GetPixel(int(c.centre.x + c.radius - 3), int(c.centre.y)), Color::red()));
        EXPECT_TRUE(near(t->GetPixel(int(c.centre.x + c.radius + 3), int(c.centre.y)), kBackground));
    }
    // The 1000x1000 canvas spans y 218.75..781.25: just inside is background, just outside black.
    auto t = frame(1000, 1000);
    // Rows 221, 216 and 784 each keep more than two pixels from the canvas edges, which fall at
    // fractions of a pixel.
    EXPECT_TRUE(near(t->GetPixel(10, 221), kBackground));
    EXPECT_TRUE(near(t->GetPixel(10, 216), Color::black()));
    EXPECT_TRUE(near(t->GetPixel(10, 784), Color::black()));
}

TEST_F(RenderTest, WorldDrawablesStayOutOfTheBars) {
    // Reaches far past the canvas on each side. Bar pixel (500, 100) corresponds to canvas y =
    // (100 - 218.75) / 0.78125 = -152, which the rectangle covers, so only clipping to the canvas
    // keeps it black.
    drawer([](DrawContext& ctx) { ctx.fillRect({-500, -500, 3000, 3000}, Color::red()); });
    auto t = frame(1000, 1000);
    EXPECT_TRUE(near(t->GetPixel(500, 100), Color::black()));
    EXPECT_TRUE(near(t->GetPixel(500, 500), Color::red()));
}

TEST_F(RenderTest, SortsByLayerThenOrderThenCreation) {
    const Color a = Color::red(), b = Color{0, 0, 1, 1};
    struct Case {
        int layerA, orderA, layerB, orderB;
        bool aOnTop;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false},   // same keys: the later object draws over
        {1, 0, 0, 5, true},    // layer beats order
        {0, 3, 0, 2, true},
        {-1, 0, 0, -9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layerA << "/" << c.orderA << " vs " << c.layerB << "/" << c.orderB);
        // The first disc is created before the second and both cover the same spot, so with equal
        // keys the second wins and the centre pixel shows which was drawn last.
        auto& da = disc({0, 0, 0}, 1, a);
        auto& db = disc({0, 0, 0}, 1, b);
        da.sortingLayer = c.layerA;
        da.sortingOrder = c.orderA;
        db.sortingLayer = c.layerB;
        db.sortingOrder = c.orderB;
        auto t = frame();
        EXPECT_TRUE(near(t->GetPixel(640, 360), c.aOnTop ? a : b));
        GameObject::Destroy(&da.gameObject());
        GameObject::Destroy(&db.gameObject());
        // The zero-length frame follows the destroys so that the next case starts without this
        // pair; leftover discs would cover the same pixel.
        Engine::get().runFrame(0);
    }
}

TEST_F(RenderTest, SkipsInactiveObjectsAndDisabledDrawables) {
    // Three ways to be hidden, one disc each: its own object inactive, the component disabled, and
    // an active object under an inactive parent.
    disc({-3, 0, 0}, 0.5f, Color::red()).gameObject().SetActive(false);
    disc({0, 0, 0}, 0.5f, Color::red()).setEnabled(false);
    GameObject& parent = GameObject::Create("Parent");
    disc({3, 0, 0}, 0.5f, Color::red()).transform().setParent(&parent.transform());
    parent.SetActive(false);
    auto t = frame();
    EXPECT_TRUE(near(t->GetPixel(640 - 216, 360), kBackground));
    EXPECT_TRUE(near(t->GetPixel(640, 360), kBackground));
    EXPECT_TRUE(near(t->GetPixel(640 + 216, 360), kBackground));
    // Background pixels alone could also come from a misplaced disc; the empty list shows that all
    // three were left out before drawing.
    EXPECT_TRUE(Renderer::worldDrawables().empty());
}

TEST_F(RenderTest, ClipsNestedRectanglesAndRestoresOnPop) {
    const Color green{0, 1, 0, 1};
    drawer([&](DrawContext& ctx) {
        ctx.pushClip({100, 100, 200, 100});
        ctx.fillRect({0, 0, 1280, 720}, Color::red());
        // Nested clips intersect. If the inner one replaced the outer, the green fill would show
        // at (620, 620).
        ctx.pushClip({600, 600, 50, 50});  // disjoint: nothing may draw
        ctx.fillRect({0, 0, 1280, 720}, green);
        // Covers (298, 198), about 378 units from its centre, so that pixel staying red shows that
        // an empty clip blocks circles too and is not taken for no clip.
        ctx.fillCircle({640, 360}, 400, green);
        ctx.popClip();
        ctx.popClip();
        // Lies outside both clips, so it appears only if the two pops lifted them.
        ctx.fillRect({1000, 500, 100, 100}, green);
    });
    auto t = frame();
    EXPECT_TRUE(near(t->GetPixel(101, 101), Color::red()));
    EXPECT_TRUE(near(t->GetPixel(298, 198), Color::red()));
    EXPECT_TRUE(near(t->GetPixel(302, 150), kBackground));
    EXPECT_TRUE(near(t->GetPixel(150, 202), kBackground));
    EXPECT_TRUE(near(t->GetPixel(620, 620), kBackground));
    EXPECT_TRUE(near(t->GetPixel(1050, 550), green));
}

TEST_F(RenderTest, AFailingDrawableLeavesTheRestOfTheFrameIntact) {
    log::setConsoleEnabled(false);
    drawer([](DrawContext& ctx) {
        // Left open on purpose when the exception is thrown. The next drawable paints well outside
        // this 10 x 10 corner, so its red pixel needs both the exception caught and the clip
        // dropped.
        ctx.pushClip({0, 0, 10, 10});
        throw std::runtime_error("broken drawable");
    });
    drawer([](DrawContext& ctx) { ctx.fillRect({600, 300, 100, 100}, Color::red()); });
    auto t = frame();
    EXPECT_TRUE(near(t->GetPixel(650, 350), Color::red()));
}

TEST_F(RenderTest, InterfacePassDrawsOverTheWorld) {
    disc({0, 0, 0}, 1, Color::red());
    const Color ui{1, 1, 0, 1};
    Renderer::setInterfacePass([&](DrawContext& ctx) { ctx.fillRect({620, 340, 40, 40}, ui); });
    auto t = frame();
    EXPECT_TRUE(near(t->GetPixel(640, 360), ui));
    // 50 pixels right of the centre is past the interface rectangle, which ends at x = 660, but
    // within the disc's radius of 72.
    EXPECT_TRUE(near(t->GetPixel(640 + 50, 360), Color::red()));
}

// Columns 0 to 3 take the left colour and 4 to 7 the right, so a mirrored drawing is easy to tell
// from a plain one.
std::shared_ptr<Texture> halves(Color left, Color right) {
    auto tex = Texture::Create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, x < 4 ? left : right);
    tex->Apply();
    return tex;
}

TEST_F(RenderTest, SpriteIsTintedFlippedAndReuploadedWhenItsPixelsChange) {
    auto tex = halves(Color::white(), Color{1, 1, 1, 0});
    GameObject& go = GameObject::Create("Sprite");
    auto& sprite = go.AddComponent<SpriteRenderer>();
    sprite.texture = tex;
    sprite.size = {2, 2};  // 144 canvas units, centred
    sprite.color = Color{0, 1, 0, 1};

    // One target serves all three renders, because the upload count checked at the end belongs to
    // its renderer's texture cache.
    OffscreenTarget target(1280, 720);
    ASSERT_TRUE(target.render()) << target.error();
    auto t = target.toTexture();
    // The sprite spans x = 568 to 712, so 40 pixels either side of the centre falls well within
    // one half, away from the seam and the outer edge.
    EXPECT_TRUE(near(t->GetPixel(640 - 40, 360), Color{0, 1, 0, 1})) << "opaque half, tinted";
    EXPECT_TRUE(near(t->GetPixel(640 + 40, 360), kBackground)) << "transparent half";

    sprite.flipX = true;
    target.render();
    t = target.toTexture();
    EXPECT_TRUE(near(t->GetPixel(640 - 40, 360), kBackground));
    EXPECT_TRUE(near(t->GetPixel(640 + 40, 360), Color{0, 1, 0, 1}));

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, Color::white());
    // Marks the changed pixels as a new version of the same texture, which the cache has to upload
    // again.
    tex->Apply();
    target.render();
    t = target.toTexture();
    EXPECT_TRUE(near(t->GetPixel(640 - 40, 360), Color{0, 1, 0, 1}));
    EXPECT_TRUE(near(t->GetPixel(640 + 40, 360), Color{0, 1, 0, 1}));
    // The first pixels and the repainted ones make two versions; flipping only changes how the
    // texture is drawn and must not add a third upload.
    EXPECT_EQ(target.renderer()->context().textures().uploads(), 2u) << "one upload per version";
}

TEST_F(RenderTest, IdleUploadsAreDropped) {
    GameObject& go = GameObject::Create("Sprite");
    auto& sprite = go.AddComponent<SpriteRenderer>();
    sprite.texture = halves(Color::white(), Color::white());
    OffscreenTarget target(320, 180);
    target.render();
    EXPECT_EQ(target.renderer()->context().textures().size(), 1u);
    // The sprite still owns the texture but no longer draws it, so the cached upload goes idle
    // while the texture itself stays alive.
    go.SetActive(false);
    // Runs kMaxIdleFrames + 1 renders, so that the idle time goes past the limit.
    for (uint64_t i = 0; i <= TextureCache::kMaxIdleFrames; ++i) target.render();
    EXPECT_EQ(target.renderer()->context().textures().size(), 0u);
}

TEST_F(RenderTest, SpriteAndRectangleTurnWithTheObject) {
    auto tex = halves(Color::white(), Color::white());
    GameObject& s = GameObject::Create("Sprite");
    s.transform().setPosition({-3, 0, 0});
    s.transform().setEulerAngles({0, 0, 90});
    auto& sprite = s.AddComponent<SpriteRenderer>();
    sprite.texture = tex;
    sprite.size = {2, 0.5f};
    sprite.color = Color::red();

    GameObject& r = GameObject::Create("Rect");
    r.transform().setPosition({3, 0, 0});
    r.transform().setEulerAngles({0, 0, 90});
    auto& rect = r.AddComponent<ShapeRenderer>();
    rect.kind = ShapeKind::RoundedRect;
    rect.size = {2, 0.5f};
    rect.cornerRadius = 0.1f;
    rect.color = Color::red();

    auto t = frame();
    // Each shape is 144 x 36 pixels before turning. Once upright it reaches 72 up and down but
    // only 18 sideways, so the results at 60 would swap if the rotation were ignored.
    for (int cx : {640 - 216, 640 + 216}) {
        SCOPED_TRACE(cx);
        EXPECT_TRUE(near(t->GetPixel(cx, 360 - 60), Color::red())) << "long side now vertical";
        EXPECT_TRUE(near(t->GetPixel(cx, 360 + 60), Color::red()));
        EXPECT_TRUE(near(t->GetPixel(cx + 60, 360), kBackground));
    }
}

TEST_F(RenderTest, RingLineAndArrowShapes) {
    auto& ring = disc({-4, 0, 0}, 1, Color::red());
    ring.kind = ShapeKind::Ring;
    ring.thickness = 0.25f;  // band 54..72 px from the centre

    GameObject& l = GameObject::Create("Line");
    l.transform().setEulerAngles({0, 0, 90});
    auto& line = l.AddComponent<ShapeRenderer>();
    line.kind = ShapeKind::Line;
    line.from = {0, 0};
    line.to = {2, 0};  // turned: straight up 144 px
    line.thickness = 0.2f;
    line.color = Color::red();

    GameObject& a = GameObject::Create("Arrow");
    a.transform().setPosition({3, 0, 0});
    auto& arrow = a.AddComponent<ShapeRenderer>();
    arrow.kind = ShapeKind::Arrow;
    arrow.from = {0, 0};
    arrow.to = {2, 0};
    arrow.thickness = 0.1f;
    arrow.headWidth = 0.6f;  // head 43 px long and wide
    arrow.color = Color::red();

    auto t = frame();
    const int rc = 640 - 288;
    EXPECT_TRUE(near(t->GetPixel(rc, 360), kBackground)) << "ring hole";
    // 63 is the middle of the band, and 76 further down is just past its outer edge.
    EXPECT_TRUE(near(t->GetPixel(rc + 63, 360), Color::red()));
    EXPECT_TRUE(near(t->GetPixel(rc, 360 - 63), Color::red()));
    EXPECT_TRUE(near(t->GetPixel(rc + 76, 360), kBackground));

    EXPECT_TRUE(near(t->GetPixel(640, 360 - 100), Color::red()));
    // The line is 14.4 pixels thick, about 7 to each side, so 20 to the side or 20 below its start
    // is empty.
    EXPECT_TRUE(near(t->GetPixel(640 + 20, 360 - 100), kBackground));
    EXPECT_TRUE(near(t->GetPixel(640, 360 + 20), kBackground));

    const int ax = 640 + 216;
    EXPECT_TRUE(near(t->GetPixel(ax + 40, 360), Color::red())) << "shaft";
    EXPECT_TRUE(near(t->GetPixel(ax + 40, 360 + 8), kBackground)) << "shaft is thin";
    // The head begins 144 - 43 = 101 pixels along. At 108 it is still about 18 wide to each side,
    // so 12 off the axis is inside, while the shaft reaches under 4.
    EXPECT_TRUE(near(t->GetPixel(ax + 108, 360 + 12), Color::red())) << "head is wide";
    EXPECT_TRUE(near(t->GetPixel(ax + 150, 360), kBackground)) << "nothing past the tip";
}

TEST_F(RenderTest, NothingWorldWithoutACamera) {
    disc({0, 0, 0}, 1, Color::red());
    GameObject::Destroy(GameObject::FindWithTag("MainCamera"));
    Engine::get().runFrame(0);
    auto t = frame();
    // Black rather than kBackground, since the background colour belongs to the camera that was
    // destroyed.
    EXPECT_TRUE(near(t->GetPixel(640, 360), Color::black()));
}

TEST_F(RenderTest, ScreenshotWritesAPng) {
    disc({0, 0, 0}, 1, Color::red());
    std::string path = ::testing::TempDir() + "render_test_shot.png", error;
    // Half the canvas size in the same shape, so there are no bars: the centre moves to (320, 180)
    // and the corner shows the background.
    ASSERT_TRUE(renderScreenshot(path, 640, 360, &error)) << error;
    auto back = Texture::LoadFromFile(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 640);
    EXPECT_TRUE(near(back->GetPixel(320, 180), Color::red()));
    EXPECT_TRUE(near(back->GetPixel(5, 5), kBackground));
    std::remove(path.c_str());

    EXPECT_FALSE(renderScreenshot("/nonexistent-folder/x.png", 64, 36, &error));
    // The message has to name the path that could not be written.
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
    EXPECT_FALSE(renderToTexture(0, 10, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pf
