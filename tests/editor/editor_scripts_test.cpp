// The editor's end-to-end scripts, run by the game itself against a fresh data folder.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/game_run.h"

namespace {

const std::string kScripts = std::string(PITCHFLICK_SOURCE_ASSETS) + "/../tests/editor/scripts/";

class EditorScripts : public gamerun::GameScriptTest {
protected:
    int play(const std::string& script) { return GameScriptTest::play(kScripts + script, "--pref language2=en"); }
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
