// The editor's end-to-end scripts, run by the game itself against a fresh data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/common/game_run.h"

namespace {

const std::string kScripts = std::string(PITCHFLICK_SOURCE_ASSETS) + "/../tests/editor/scripts/";

class EditorScripts : public gamerun::GameScriptTest {
protected:
    void SetUp() override {
        GameScriptTest::SetUp();
        // The player's pictures folder, where the logo panel's browser starts; the game runs from
        // dir_, so the scripts drop home/Pictures/crest.png by a relative path.
        std::filesystem::create_directories(dir_ / "home" / "Pictures");
        std::filesystem::copy_file(std::string(PITCHFLICK_SOURCE_ASSETS) + "/Logos/club_ac_brenziera.png",
                                   dir_ / "home" / "Pictures" / "crest.png");
        if (const char* h = std::getenv("HOME")) home_ = h;
        ::setenv("HOME", (dir_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "home" / ".config").c_str(), 1);
    }
    void TearDown() override {
        ::setenv("HOME", home_.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        GameScriptTest::TearDown();
    }
    int play(const std::string& script) { return GameScriptTest::play(kScripts + script, "--pref language2=en"); }
    std::string home_;
};

}  // namespace

TEST_F(EditorScripts, EditsAndCreationsShowAfterARestart) {
    ASSERT_EQ(play("edit_and_create.txt"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "teameditor.json"));
    ASSERT_EQ(play("after_restart.txt"), 0);
}

TEST_F(EditorScripts, CupSetupOpensTheEditorOnANewCupAndBackReturnsThere) {
    ASSERT_EQ(play("new_cup_from_cup_setup.txt"), 0);
}

TEST_F(EditorScripts, DeletePanelsEmptyNamesAndResetAll) { ASSERT_EQ(play("delete_and_reset.txt"), 0); }
