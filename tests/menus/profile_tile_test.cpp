// The Profile tile shows the player's guest name under its icon; every letter of it must be
// drawn, the underscore of "guest_" too, which hangs below the line at the tile's small size.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "platform/camera/screen.h"
#include "platform/render/texture.h"
#include "platform/text/font.h"
#include "platform/text/text_layout.h"
#include "tests/common/game_run.h"

namespace {

class ProfileTile : public gamerun::GameScriptTest {};

TEST_F(ProfileTile, TheGuestNamesUnderscoreIsDrawn) {
    std::string error;
    ASSERT_TRUE(pf::Fonts::available(&error)) << error;
    const std::string shot = (dir_ / "menu.png").string();
    const gamerun::Outcome r = runLines("pref set language2 string en\nscene Menu-sc\nwait 1.5\n"
                                        "print object userNameTextOut\nprint object infoButton/Art\nscreenshot " + shot + "\n");
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json label, art;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("{\"active\"", 0) != 0) continue;
        auto object = nlohmann::json::parse(line);
        (object["name"] == "Art" ? art : label) = object;
    }
    ASSERT_TRUE(label.is_object() && art.is_object()) << r.output;
    const std::string name = label["text"];
    const size_t underscore = name.find('_');
    ASSERT_NE(underscore, std::string::npos) << name;

    // Where the label's line is drawn in the 1280x720 frame: the menu's camera shows 20 units
    // of height, and the label is 0.46 units tall in the tile's art (scaled with the tiles),
    // centred on its object.
    constexpr float kCanvasPerUnit = 36, kLabelSize = 0.46f;
    pf::Screen::setSize(1280, 720);
    pf::TextStyle style;
    style.fontSize = kLabelSize * art["scale"][1].get<float>() * kCanvasPerUnit;
    style.wrap = false;
    auto block = pf::TextLayout::layout(name, 0, style, 1.0f);
    const float cx = 640 + label["position"][0].get<float>() * kCanvasPerUnit;
    const float cy = 360 - label["position"][1].get<float>() * kCanvasPerUnit;
    const pf::Rect box{cx - block->width * 0.5f, cy - block->height * 0.5f, float(block->width), float(block->height)};
    const pf::Vector2 origin = pf::TextLayout::lineOrigin(*block, 0, box, pf::TextAlign::MiddleCenter);
    const pf::CharSpan span = pf::TextLayout::characterSpans(*block, block->lines[0])[underscore];

    auto frame = pf::Texture::LoadFromFile(shot, &error);
    ASSERT_TRUE(frame) << error;
    // The underscore's ink: light pixels between the baseline and a little below the line box,
    // inside its own columns (its neighbours do not reach there).
    int ink = 0, columns = 0;
    for (int x = int(origin.x + span.left) + 1; x < int(origin.x + span.right) - 1; ++x, ++columns)
        for (int y = int(origin.y) + block->ascent; y < int(origin.y) + block->lineHeight + 4; ++y) {
            const pf::Color c = frame->GetPixel(x, y);
            if (std::min(c.r, c.g) > 0.6f) {
                ++ink;
                break;
            }
        }
    ASSERT_GT(columns, 2);
    EXPECT_GE(ink, columns - 1) << name << ": the underscore shows in " << ink << " of its " << columns << " columns";
}

}  // namespace
