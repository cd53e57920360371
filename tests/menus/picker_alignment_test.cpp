// Team picker rows as drawn: each name sits beside its own logo, in Arabic as in English.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../common/engine_test.h"
#include "menus/config_controller.h"
#include "menus/menu_controller.h"
#include "menus/menu_scenes.h"
#include "menus/menu_services.h"
#include "menus/selection_controller.h"
#include "platform/automation/script_runner.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/l10n/localization.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

using namespace pf;

namespace {

class PickerAlignmentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Localization::ResetForTests();
        MenuServices::reset();
        MenuController::langPanelOpen = MenuController::infoPanelOpen = MenuController::savePanelOpen = false;
        registerMenuScenes();
        for (const char* s : {"Game-v3-sc", "1v1", "Login-sc"}) SceneManager::Register(s, [] {});
    }
    void TearDown() override {
        Localization::ResetForTests();
        EngineTest::TearDown();
    }
    std::string run(const std::string& script) {
        std::ostringstream out, err;
        ScriptRunner runner({1.0f / 60, &out, &err});
        std::istringstream in(script);
        return runner.run(in) == 0 ? "" : err.str();
    }
};

// Columns of the name's box that hold dark ink (names are drawn dark on light rows).
std::pair<int, int> inkColumns(const Texture& shot, const Rect& r) {
    int first = -1, last = -1;
    for (int x = int(r.x); x < int(r.x + r.width); ++x)
        for (int y = int(r.y); y < int(r.y + r.height); ++y) {
            Color c = shot.GetPixel(x, y);
            if (c.r + c.g + c.b < 0.9f) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}

TEST_F(PickerAlignmentTest, NamesSitBesideTheirLogos) {
    for (const char* lang : {"ar", "en"}) {
        SCOPED_TRACE(lang);
        ASSERT_EQ(run(std::string("pref set language2 string ") + lang +
                      "\nscene Config-sc\nframes 2\ntap p1-List\nwait 0.6\n"),
                  "");
        auto* config = GameObject::Find("ConfigController")->GetComponent<ConfigController>();
        auto rows = config->teamASelectionController->teamButtons();
        ASSERT_GE(rows.size(), 3u);
        auto shot = renderToTexture();
        ASSERT_TRUE(shot);
        const bool arabic = std::string(lang) == "ar";
        // The first rows are in view; the chosen one is coloured, so look at the next two.
        for (std::size_t i = 1; i < 3; ++i) {
            Rect name = RectTransform::of(rows[i]->nameText->gameObject()).rect();
            Rect logo = RectTransform::of(rows[i]->logo->gameObject()).rect();
            auto [first, last] = inkColumns(*shot, name);
            ASSERT_GE(first, 0) << "row " << i << " shows no name";
            // The gap between the logo and the near end of the name.
            float gap = arabic ? logo.x - last : first - (logo.x + logo.width);
            EXPECT_GE(gap, 0) << "row " << i;
            EXPECT_LT(gap, 24) << "row " << i << ": the name is away from its logo";
        }
    }
}

}  // namespace
