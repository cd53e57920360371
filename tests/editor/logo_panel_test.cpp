// The logo panel as built for the editor: the picture placed, framed and stored for the one item
// the panel was opened for; the picture browser and a file dropped on the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalogue/data_import_manager.h"
#include "editor/image_adjuster.h"
#include "editor/logo_panel_builder.h"
#include "editor/picture_browser.h"
#include "platform/files/assets.h"
#include "platform/files/data_folder.h"
#include "tests/common/engine_test.h"

namespace {

using editor::ImageAdjuster;
using editor::PictureBrowser;

std::vector<int> rgba(const pf::Texture& t, int x, int y) {
    const std::uint8_t* p = t.data() + (std::size_t(y) * t.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void writePng(const std::filesystem::path& file, int w, int h, pf::Color c) {
    pf::Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, c);
    auto png = t.EncodeToPNG();
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

class LogoPanel : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both folders are set before the manager and the panel are built, so files looked up
        // while they are being built come from the right place.
        pf::setAssetsFolder(PITCHFLICK_SOURCE_ASSETS);
        pf::files::setDataFolder(folder_.string());
        {
            // The scope object ends with this block: it covers the creation of the manager and is
            // gone before the panel is built.
            pf::Engine::ConstructionScope scope;
            pf::GameObject::Create("DataImportManager").AddComponent<DataImportManager>();
        }
        pf::Canvas& canvas = pf::ui::CreateCanvas("Popups", 20);
        adjuster = &editor::buildLogoPanel(canvas.transform(), {});
        // Fetched after buildLogoPanel, and possibly null, so a test that uses the browser asserts
        // it first.
        browser = PictureBrowser::current();
        frames(1);
    }
    void TearDown() override {
        // The base teardown comes first, so code that still runs during it sees this test's data
        // folder.
        EngineTest::TearDown();
        pf::files::setDataFolder("");
    }
    TeamChangesTracker& store() { return DataImportManager::Instance().getTeamChangesTracker(); }

    ImageAdjuster* adjuster = nullptr;
    PictureBrowser* browser = nullptr;
};

TEST_F(LogoPanel, TheSavedLogoIsWhatShowsThroughTheFrameAndGoesToTheLastItemOpened) {
    auto& catalogue = DataImportManager::Instance();
    auto cup = catalogue.getCupById(1);
    ASSERT_TRUE(cup);
    bool changed = false;
    // The panel is opened twice without a close in between. The cup has to replace the league as
    // the target, and the league's callback fails the test if it runs at all.
    adjuster->OpenPanelLeague(catalogue.getLeagueById(6), [] { FAIL() << "the league was not the target"; });
    adjuster->OpenPanelCup(cup, [&] { changed = true; });
    frames(1);
    ASSERT_TRUE(adjuster->isOpen());

    // 400x200: a see-through left half and a red right half, shown 800 by 400 units.
    auto picture = pf::Texture::Create(400, 200);
    // The left half is not written and keeps the pixels of a new texture. The white result at
    // (400, 400) depends on those being fully transparent.
    for (int y = 0; y < 200; ++y)
        for (int x = 200; x < 400; ++x) picture->SetPixel(x, y, pf::Color::red());
    adjuster->Init(picture);
    EXPECT_EQ(adjuster->geometry().width, 800);
    EXPECT_EQ(adjuster->geometry().height, 400);
    // Dragged 200 logo units to the right (the view draws 800 units in 440 canvas units).
    adjuster->OnPointerDown({{100, 100}});
    // The two steps of 55 canvas units have to add up to 110, and 110 * 800 / 440 = 200 logo
    // units. Counting the second drag from the press again would give 55 + 110 = 165 canvas units,
    // which is 300.
    adjuster->OnDrag({{155, 100}});
    adjuster->OnDrag({{210, 100}});
    EXPECT_FLOAT_EQ(adjuster->geometry().x0, 200);

    adjuster->Save();
    // Checked without running a frame: the callback, the closing of the panel and the stored
    // change all have to be done when Save() returns.
    EXPECT_TRUE(changed);
    EXPECT_FALSE(adjuster->isOpen());
    EXPECT_TRUE(store().leagueLogoChanges.empty());
    ASSERT_TRUE(store().cupHasLogoChange(1));
    // The store holds encoded image bytes, so the logo is decoded again before its pixels are
    // compared.
    auto logo = pf::Texture::LoadImage(*store().getNewCupLogo(1));
    ASSERT_TRUE(logo);
    ASSERT_EQ(logo->width(), 800);
    ASSERT_EQ(logo->height(), 800);
    // After the move the picture covers columns from 200 on and rows 200 to 599, and its red half
    // starts at 200 + 400 = 600. Column 400 is thus in the see-through half, column 700 in the red
    // one, column 120 left of the picture and row 150 above it.
    const std::vector<int> white{255, 255, 255, 255}, red{255, 0, 0, 255};
    EXPECT_EQ(rgba(*logo, 4, 4)[3], 0);           // key green of the frame: cut away
    EXPECT_EQ(rgba(*logo, 400, 400), white);      // the picture's see-through half
    EXPECT_EQ(rgba(*logo, 700, 400), red);        // its red half, moved right
    EXPECT_EQ(rgba(*logo, 120, 400), white);      // the picture moved away from here
    EXPECT_EQ(rgba(*logo, 400, 150), white);      // above the picture
    // Gold is tested as strong red with little blue instead of one exact colour.
    const auto border = rgba(*logo, 400, 52);     // the frame's gold border over it
    EXPECT_EQ(border[3], 255);
    EXPECT_GT(border[0], 150);
    EXPECT_LT(border[2], 90);
    // The cup shows the new logo at once.
    EXPECT_EQ(cup->getCupIcon()->width(), 800);
}

TEST_F(LogoPanel, ZoomStaysInItsLimitsAndSavingWithoutAPictureStoresNothing) {
    adjuster->OpenPanelTeam(DataImportManager::Instance().getTeamById(101), [] {});
    frames(1);
    pf::PointerEventData wheel;
    // The wheel turn is far larger than the zoom range, so the scale has to stop at exactly 2.
    wheel.scrollDelta = {0, 100};
    EXPECT_TRUE(adjuster->OnScroll(wheel));
    EXPECT_FLOAT_EQ(adjuster->geometry().scaleX, 2);
    auto* zoom = adjuster->gameObject().GetComponent<editor::ZoomController>();
    ASSERT_TRUE(zoom);
    zoom->ZoomOutButton->click();
    // The step starts from the limit itself: 2 - 0.07 = 1.93. If the overshoot of the wheel were
    // remembered, the button would leave the scale at 2.
    EXPECT_FLOAT_EQ(adjuster->geometry().scaleX, 2 - 0.07f);
    wheel.scrollDelta = {0, -100};
    adjuster->OnScroll(wheel);
    EXPECT_FLOAT_EQ(adjuster->geometry().scaleX, 0.5f);

    // No picture was given to the panel. The save has to fail in the open panel, with the reason
    // in its state and nothing in the store.
    adjuster->Save();
    EXPECT_TRUE(adjuster->isOpen());
    EXPECT_TRUE(store().LogoChanges.empty());
    // rfind with position 0 matches at the start of the text only, so this tests the prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(adjuster->state()["error"].get<std::string>().rfind("Error saving image: ", 0), 0u)
        << adjuster->state().dump();
    EXPECT_FALSE(adjuster->state()["busy"].get<bool>());
}

TEST_F(LogoPanel, TheBrowserListsFoldersThenPicturesAndLoadsThemAtMost512PixelsWide) {
    namespace fs = std::filesystem;
    const fs::path pictures = folder_ / "Pictures";
    fs::create_directories(pictures / "Holidays");
    // Twice as wide as the 512 pixel limit, so loading it has to halve both sides.
    writePng(pictures / "wide.png", 1024, 256, pf::Color::red());
    writePng(pictures / "Badge.PNG", 64, 64, pf::Color::red());
    writePng(pictures / ".hidden.png", 8, 8, pf::Color::red());
    std::ofstream(pictures / "notes.txt") << "not a picture";
    // Listed because of its extension although its content cannot be decoded; choosing it is what
    // fails.
    std::ofstream(pictures / "broken.jpg") << "not a picture either";

    std::vector<std::string> names;
    for (const auto& e : editor::listFolder(pictures, 100)) names.push_back(e.up ? ".." : e.path.filename().string());
    // The upper-case extension is accepted, while the hidden file and the text file are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"..", "Holidays", "Badge.PNG", "broken.jpg", "wide.png"}));

    adjuster->OpenPanelTeam(DataImportManager::Instance().getTeamById(101), [] {});
    frames(1);
    ASSERT_TRUE(browser);
    // A failed choice reports an error and must not leave a picture behind.
    EXPECT_FALSE(browser->choose(pictures / "broken.jpg"));
    EXPECT_TRUE(adjuster->state()["error"].is_string());
    EXPECT_FALSE(adjuster->picture());
    ASSERT_TRUE(browser->choose(pictures / "wide.png"));
    EXPECT_EQ(adjuster->picture()->width(), 512);
    EXPECT_EQ(adjuster->picture()->height(), 128);
    // The successful load also has to clear the error left by the broken file.
    EXPECT_TRUE(adjuster->state()["error"].is_null());

    // A dropped file goes the same way while the panel is open, and is left alone otherwise.
    pf::InputEvents::fileDrop((pictures / "Badge.PNG").string());
    // A frame runs between the drop and the check, to let the panel take up the event. The 64
    // pixel picture is below the limit and keeps its size.
    frames(1);
    EXPECT_EQ(adjuster->picture()->width(), 64);
    adjuster->Close();
    pf::InputEvents::fileDrop((pictures / "wide.png").string());
    frames(1);
    // Still 64 and not 512: the closed panel ignored the second drop and kept its last picture.
    EXPECT_EQ(adjuster->picture()->width(), 64);
}

}  // namespace
