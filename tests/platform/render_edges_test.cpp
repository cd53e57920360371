#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"

namespace pf {
namespace {

// 72 pixels per world unit, the origin in the middle of a 1280 x 720 picture.
class ShapeEdgesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        Screen::setSize(1280, 720);
        GameObject& cam = GameObject::Create("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        auto& c = cam.AddComponent<Camera>();
        c.orthographicSize = 5;
        c.backgroundColor = Color::black();
    }
    void TearDown() override { Engine::get().reset(); }
    static ShapeRenderer& shape(ShapeKind kind) {
        auto& s = GameObject::Create("Shape").AddComponent<ShapeRenderer>();
        s.kind = kind;
        s.color = Color::white();
        return s;
    }
};

// Pixels by distance from the middle: every one well inside is lit, every one well outside dark,
// and round the edge they are partly lit; a stepped edge has none of those.
TEST_F(ShapeEdgesTest, RoundEdgesFadeOverAPixel) {
    struct Case {
        const char* what;
        ShapeKind kind;
        float thickness;
        float inner, outer;  // edges, pixels from the middle (0: none)
        int partialAtLeast;
    } cases[] = {
        {"disc", ShapeKind::Disc, 0, 0, 72, 300},
        {"ring", ShapeKind::Ring, 0.25f, 54, 72, 600},  // both of its edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::get().reset();
        SetUp();
        auto& s = shape(c.kind);
        s.radius = 1;
        s.thickness = c.thickness;
        std::string error;
        auto t = renderToTexture(1280, 720, &error);
        ASSERT_TRUE(t) << error;
        int partial = 0, wrongInside = 0, wrongOutside = 0;
        for (int y = 270; y < 450; ++y)
            for (int x = 550; x < 730; ++x) {
                const float d = std::hypot(x + 0.5f - 640, y + 0.5f - 360), v = t->GetPixel(x, y).r;
                const bool inside = d < c.outer - 1.5f && d > c.inner + 1.5f;
                const bool outside = d > c.outer + 1.5f || d < c.inner - 1.5f;
                wrongInside += inside && v < 0.99f;
                wrongOutside += outside && v > 0.01f;
                partial += v > 0.05f && v < 0.95f;
            }
        EXPECT_EQ(wrongInside, 0);
        EXPECT_EQ(wrongOutside, 0);
        EXPECT_GT(partial, c.partialAtLeast);
    }
}

// A line turned 30 degrees: a stepped edge would show only full and empty pixels.
TEST_F(ShapeEdgesTest, SlantedEdgesArePartlyCovered) {
    auto& line = shape(ShapeKind::Line);
    line.from = {-3, -1.5f};
    line.to = {3, 1.5f};
    line.thickness = 0.3f;
    std::string error;
    auto t = renderToTexture(1280, 720, &error);
    ASSERT_TRUE(t) << error;
    int partial = 0, full = 0;
    for (int y = 300; y < 420; ++y)
        for (int x = 560; x < 720; ++x) {
            const float r = t->GetPixel(x, y).r;
            partial += r > 0.1f && r < 0.9f;
            full += r >= 0.99f;
        }
    EXPECT_GT(full, 1000);
    EXPECT_GT(partial, 200);
}

}  // namespace
}  // namespace pf
