/*
 * Checks the formation table, the glide of units into their places and the choice of team ids. The
 * tests build units through the fixture, move simulated time on with frames() and seconds(), and
 * compare transforms and colliders with what FormationManager returns. Preferences serve as input,
 * so they are written before the units or settings that depend on them are made. A test that calls
 * a PlayerAI routine or lookup itself first disables the component, so that its own line-up does
 * not interfere.
 */
#include <gtest/gtest.h>

#include <set>

#include "match_fixture.h"
#include "match/formation_manager.h"
#include "match/opponent_unit_controller.h"
#include "match/pitch_builder.h"
#include "platform/physics/collider.h"

using namespace pf;

namespace {

class FormationTest : public MatchTest {};

TEST_F(FormationTest, TableShapes) {
    // Slot 0 is the keeper. Its x of -14 shows that the table is written for the side at negative
    // x; the other side negates x.
    for (int f = 0; f < FormationManager::formationCount; ++f) {
        const Vector3 keeper = FormationManager::getPositionInFormation(f, 0);
        EXPECT_EQ(keeper, (Vector3{-14, -0.75f, -0.5f})) << "formation " << f;
    }
    // Slot 0 is left out because the keeper's x of -14 and y of exactly -0.75 would fail both
    // checks.
    for (int u = 1; u <= 4; ++u) {
        EXPECT_FLOAT_EQ(FormationManager::getPositionInFormation(3, u).x, -11) << "formation 3 is a line";
        EXPECT_GT(FormationManager::getPositionInFormation(4, u).y, -0.75f) << "formation 4 keeps to +y";
    }
    EXPECT_EQ(FormationManager::getPositionInFormation(1, 4), (Vector3{-3, -0.75f, -0.5f}));
    // One index of each pair lies outside the table, either negative or past the end, and the
    // answer is then a zero vector.
    for (auto [f, u] : {std::pair{5, 0}, {-1, 0}, {0, 5}, {2, -1}})
        EXPECT_EQ(FormationManager::getPositionInFormation(f, u), Vector3{}) << f << "/" << u;
}

TEST_F(FormationTest, LineUpNamesIndexesAndPlacesBothSides) {
    // Different values for the two sides let the position checks below tell whether each side read
    // its own key.
    PlayerPrefs::SetInt("PlayerFormation", 3);
    PlayerPrefs::SetInt("OpponentFormation", 0);
    auto players = buildUnits(UnitSide::Player);
    auto cpu = buildUnits(UnitSide::Opponent);
    buildSideControllers();
    frames(1);
    EXPECT_FALSE(state().opponentCanChangeFormation) << "moving";
    // Halfway through the 1 s glide the colliders are off.
    seconds(0.5f);
    EXPECT_FALSE(players[2]->GetComponent<Collider>()->enabled());
    // With the half second above this makes 1.06 s, just past the 1 s glide, so the units have
    // arrived and their colliders are back on.
    seconds(0.56f);

    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(players[i]->name(), "PlayerUnit-" + std::to_string(i + 1));
        // Names and unitIndex count from 1 but table slots from 0: players[0] is PlayerUnit-1 with
        // unitIndex 1 and stands on slot 0.
        EXPECT_EQ(players[i]->GetComponent<playerController>()->unitIndex, i + 1);
        EXPECT_EQ(cpu[i]->name(), "Opponent-Player-" + std::to_string(i + 1));
        EXPECT_EQ(cpu[i]->GetComponent<OpponentUnitController>()->unitIndex, i + 1);

        const Vector3 a = FormationManager::getPositionInFormation(3, i);
        EXPECT_NEAR(players[i]->transform().position().x, a.x, 1e-4f);
        EXPECT_NEAR(players[i]->transform().position().y, a.y, 1e-4f);
        const Vector3 b = FormationManager::getPositionInFormation(0, i);
        EXPECT_NEAR(cpu[i]->transform().position().x, -b.x, 1e-4f) << "the CPU's side is mirrored";
        EXPECT_NEAR(cpu[i]->transform().position().y, b.y, 1e-4f);
        EXPECT_TRUE(players[i]->GetComponent<Collider>()->enabled());
        EXPECT_TRUE(cpu[i]->GetComponent<Collider>()->enabled());
    }
    // Slot 0 has x -14, so its mirrored place is 14. This also covers z, which the loop leaves
    // out.
    EXPECT_EQ(cpu[0]->transform().position(), (Vector3{14, -0.75f, -0.5f}));
    EXPECT_TRUE(state().opponentCanChangeFormation);
    // The team list must hold the same units in the order they were built, since slots are given
    // out by position in it.
    EXPECT_EQ(match().teams.playerTeam, players);
}

TEST_F(FormationTest, ChangeFormationGlidesFromWhereUnitsStandAndMirrorsOnlyX) {
    auto units = buildUnits(UnitSide::Player2);
    GameObject& host = GameObject::Create("Host");
    auto& ai = host.AddComponent<PlayerAI>();
    ai.setEnabled(false);  // no line-up of its own
    frames(1);
    // Moved off its slot, the unit shows that the glide starts from where it stands. From x 0 a
    // mirrored target lies towards positive x.
    units[1]->transform().setPosition({0, 6, -0.5f});
    const Vector3 target = FormationManager::getPositionInFormation(4, 1);
    ai.StartRoutine(ai.changeFormation(units, 4, 2, -1));
    // No frame has run since StartRoutine, so the routine must switch colliders off before it
    // first yields.
    EXPECT_FALSE(units[1]->GetComponent<Collider>()->enabled());
    seconds(0.26f);  // a quarter-way past the middle at speed 2
    const Vector3 mid = units[1]->transform().position();
    EXPECT_GT(mid.x, 0);
    EXPECT_LT(mid.x, -target.x);
    // Both waits make 0.52 s, and at speed 2 the glide needs only 0.5 s.
    seconds(0.26f);
    EXPECT_EQ(units[1]->transform().position(), (Vector3{-target.x, target.y, -0.5f}));
    EXPECT_TRUE(units[1]->GetComponent<Collider>()->enabled());
    EXPECT_TRUE(ai.canChangeFormation);
}

TEST_F(FormationTest, OneAgainstOneSendsUnitsToTheFixedSpot) {
    match().settings.oneVsOne = true;  // as the one-against-one scene reads it
    auto units = buildUnits(UnitSide::Player);
    GameObject& host = GameObject::Create("Host");
    auto& ai = host.AddComponent<PlayerAI>();
    ai.setEnabled(false);
    frames(1);
    ai.StartRoutine(ai.changeFormation({units[0]}, 2, 1, -1));
    seconds(1.02f);
    // Slot 0 mirrored would be x 14 and y -0.75; with oneVsOne set the unit ends here instead.
    EXPECT_EQ(units[0]->transform().position(), (Vector3{3.6f, -0.86f, -0.5f}));
}

TEST_F(FormationTest, TeamIdsFollowTheLaunchKeys) {
    // One set of launch keys with the ids expected from three lookups. PlayerAI and OpponentAI can
    // disagree on side B: without keys the first draws a random id while the second returns 1.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> keys;
        int gameMode;
        // Handed to PlayerAI's side B lookup. -1 means no flag was chosen; 12 wins over the stored
        // team id 45.
        int flag;
        int sideA;      // -1: any random id 1..31
        int sideB;
        int cpu;
        std::vector<const char*> gone;  // keys the lookup deletes
    };
    const Case cases[] = {
        {"league team keys", {{"league-id", 7}, {"team-id", 44}, {"league-id-2", 7}, {"team-id-2", 45}}, 0, -1, 44, 45, 45, {}},
        {"team key without league", {{"team-id", 44}, {"team-id-2", 45}}, 0, -1, -1, -1, 1, {}},
        {"flags", {{"PlayerFlag", 9}, {"Player2Flag", 9}}, 0, -1, 1, 1, 1, {"PlayerFlag", "Player2Flag"}},
        {"explicit side B flag", {{"league-id-2", 7}, {"team-id-2", 45}}, 1, 12, -1, 12, 45, {}},
        {"nothing", {}, 0, -1, -1, -1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs before each group of lookups because a lookup may delete the keys it reads, and
        // clears leftovers of the previous case. The keys must be in place before
        // MatchSettings::read.
        auto apply = [&] {
            PlayerPrefs::DeleteAll();
            for (auto [k, v] : c.keys) PlayerPrefs::SetInt(k, v);
            PlayerPrefs::SetInt("GameMode", c.gameMode);
            match().useSettings(MatchSettings::read("Game-v3-sc"));
            state().gameMode = match().settings.gameMode;
        };
        GameObject& host = GameObject::Create("Host");
        auto& ai = host.AddComponent<PlayerAI>();
        auto& cpu = host.AddComponent<OpponentAI>();
        ai.setEnabled(false);
        cpu.setEnabled(false);
        auto check = [](int got, int want) {
            if (want < 0) {
                EXPECT_GE(got, 1);
                EXPECT_LE(got, 31);
            } else {
                EXPECT_EQ(got, want);
            }
        };
        apply();
        check(ai.findPlayerATeamId(), c.sideA);
        check(ai.findPlayerBTeamId(c.flag), c.sideB);
        for (const char* k : c.gone) EXPECT_FALSE(PlayerPrefs::HasKey(k)) << k;
        apply();
        EXPECT_EQ(cpu.findPlayerBTeamId(), c.cpu);
        GameObject::Destroy(&host);
        frames(1);
    }
}

TEST_F(FormationTest, OnlineSideBTeamIsTheOtherPlayersFlag) {
    FakeRoom room;
    room.master = false;
    services.room = &room;
    state().gameMode = GameMode::Online;
    GameObject& host = GameObject::Create("Host");
    auto& ai = host.AddComponent<PlayerAI>();
    ai.setEnabled(false);
    // A result of 0 must not be kept as the answer: the same call has to ask the room again once
    // the flag arrives, and only then store 23.
    EXPECT_EQ(ai.getPlayerBTeamId(-1), 0) << "no flag yet";
    room.otherProps["Flag"] = 23;
    EXPECT_EQ(ai.getPlayerBTeamId(-1), 23) << "looked up again while none is kept";
    EXPECT_EQ(state().player2Flag, 23) << "the guest keeps it";
}

}  // namespace
