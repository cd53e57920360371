// Renders the match art to PNG files for a person to look at; runs only when
// PF_CONTENT_PREVIEW names an output folder, e.g.
//   PF_CONTENT_PREVIEW=/tmp/pf-preview ./match_tests --gtest_filter='ContentPreview*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/pitch_looks.h"
#include "match/content/match_content.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"

namespace {

// The folder must exist already, because ofstream does not create one; the test below makes it
// before the first write. The stream is a temporary, so the file is flushed and closed when the
// statement ends.
void writePng(const pf::Texture& t, const std::string& path) {
    auto bytes = t.EncodeToPNG();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Draws a rimmed disc as two shapes: a full-size one in the rim colour and a child at 80% of the
// radius on top. With r = 0.75 the inner disc is 0.6 and the visible rim 0.15 wide. The child sits
// at its parent's position, so it moves along with it.
void disc(pf::Vector3 at, float r, pf::Color c, pf::Color rim) {
    auto& go = pf::GameObject::Create("Unit");
    go.transform().setPosition(at);
    auto& s = go.AddComponent<pf::ShapeRenderer>();
    s.kind = pf::ShapeKind::Disc;
    s.radius = r;
    s.color = rim;
    auto& in = pf::GameObject::Create("UnitTop", &go.transform()).AddComponent<pf::ShapeRenderer>();
    in.kind = pf::ShapeKind::Disc;
    in.radius = r * 0.8f;
    in.color = c;
    // The two discs lie at the same depth, so the sorting order is what puts the inner one in
    // front.
    in.sortingOrder = 1;
}

}  // namespace

TEST(ContentPreview, WritesSceneAndPictures) {
    const char* dir = std::getenv("PF_CONTENT_PREVIEW");
    if (!dir) GTEST_SKIP() << "set PF_CONTENT_PREVIEW to an output folder";
    // Also creates missing parent folders, and does nothing if the folder is already there.
    std::filesystem::create_directories(dir);
    const std::string out = dir;

    auto t0 = std::chrono::steady_clock::now();
    auto looks = makePitchLooks();
    auto t1 = std::chrono::steady_clock::now();
    std::printf("makePitchLooks: %.2f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    auto pictures = match_content::makeStatusPictures();
    auto t2 = std::chrono::steady_clock::now();
    std::printf("makeStatusPictures: %.2f ms\n", std::chrono::duration<double, std::milli>(t2 - t1).count());

    for (std::size_t i = 0; i < pictures.size(); ++i) writePng(*pictures[i], out + "/status-" + std::to_string(i) + ".png");
    for (auto& look : looks) {
        writePng(*look.fieldRealImage, out + "/pitch-" + look.name + ".png");
        writePng(*look.fieldIcon, out + "/icon-" + look.name + ".png");
    }

    for (std::size_t li = 0; li < looks.size(); ++li) {
        // Clears the previous look's scene, or its pitch and units would be drawn along with the
        // new ones. The camera goes too, so it is created again for each look.
        pf::Engine::get().reset();
        pf::Screen::setSize(1280, 720);
        auto& camGo = pf::GameObject::Create("Main Camera");
        camGo.setTag("MainCamera");
        camGo.transform().setPosition({0, 0.3f, -10.5f});
        camGo.AddComponent<pf::Camera>().orthographicSize = 10.6f;

        // Times the building of the scene alone; rendering and writing the PNG come after s1.
        auto s0 = std::chrono::steady_clock::now();
        match_content::buildStadium();
        match_content::buildPitchSurface(looks[li]);
        auto hud = match_content::buildHudFrame();
        auto s1 = std::chrono::steady_clock::now();
        std::printf("scene art (%s): %.2f ms\n", looks[li].name.c_str(), std::chrono::duration<double, std::milli>(s1 - s0).count());
        hud.teamAName->text = "RIVERSIDE";
        hud.teamBName->text = "HARBOUR CITY";
        // Runs after the names are set, because the size depends on the text it has to fit.
        match_content::fitText(*hud.teamAName, hud.nameWidth);
        match_content::fitText(*hud.teamBName, hud.nameWidth);
        hud.scoreA->text = "2";
        hud.scoreB->text = "1";
        hud.clock->text = "03 : 27";
        // Without a root the bar is built unparented, so the preview still draws it.
        auto& barA = match_content::buildTimeBar(hud.root ? &hud.root->transform() : nullptr, hud.barA, match_content::kBarColorA, "P1TimeBar");
        auto& barB = match_content::buildTimeBar(hud.root ? &hud.root->transform() : nullptr, hud.barB, match_content::kBarColorB, "P2TimeBar");
        // Partly used bars, at 70% and 35%, show how the empty track looks as well as the fill.
        barA.transform().setLocalScale({0.7f, 1, 1});
        barB.transform().setLocalScale({0.35f, 1, 1});

        // Stand-in units and ball, to judge the art under play.
        const pf::Color blue = pf::Color::FromBytes(40, 110, 230), red = pf::Color::FromBytes(220, 60, 50);
        // Positions for the left side. The other side uses the same list with x negated, so
        // (-12.5, -1) also gives (12.5, -1).
        const float formation[][2] = {{-12.5f, -1}, {-8, -5}, {-8, 3}, {-3.5f, -1}, {-4, -6.5f}};
        for (auto& p : formation) {
            disc({p[0], p[1], -0.5f}, 0.75f, blue, pf::Color::white());
            disc({-p[0], p[1], -0.5f}, 0.75f, red, pf::Color::white());
        }
        disc({1.2f, -0.6f, -0.5f}, 0.32f, pf::Color::white(), pf::Color::FromBytes(30, 30, 30));

        std::string error;
        std::string base = out + "/match-" + looks[li].name;
        ASSERT_TRUE(pf::renderScreenshot(base + ".png", 1280, 720, &error)) << error;
        // The banner is added after the plain picture is saved, so that one stays uncovered, and
        // for the first look only. It is turned 180 degrees about y, the way the controller
        // creates it. The third picture is the same view at twice the width and height.
        if (li == 0) {
            pf::Instantiate(match_content::goalBannerPrefab(), {0, 0, -2}, {0, 180, 0});
            ASSERT_TRUE(pf::renderScreenshot(base + "-goal.png", 1280, 720, &error)) << error;
            ASSERT_TRUE(pf::renderScreenshot(base + "-goal-hidpi.png", 2560, 1440, &error)) << error;
        }
    }
    // Leaves an empty world for whichever test runs next.
    pf::Engine::get().reset();
}
