/*
 * Checks the model that produces simulated scores, from its rounding and win share up to single
 * scores and whole seasons. The model's functions are called directly, with a local generator
 * under a fixed seed where they draw. The season test uses the game's shared generator instead, so
 * it has to seed that before each season it compares.
 */
#include "competitions_fixture.h"

#include <cmath>

#include "competitions/match_model.h"

using namespace match_simulation;

// Exact halves go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2 while 1.5 gives 2.
TEST(MatchSimulation, HalvesRoundToTheEvenNeighbour) {
    struct Case {
        double value;
        int rounded;
    } cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {3.51, 4}, {7.5, 8}, {7.9999, 8}};
    for (auto c : cases) EXPECT_EQ(roundHalfToEven(c.value), c.rounded) << c.value;
}

TEST(MatchSimulation, ShareFollowsTheStrengthGap) {
    EXPECT_FLOAT_EQ(winShare(80, 80), 0.5f);
    // A gap of ten gives 1 / (1 + e^-1) = 0.7311.
    EXPECT_NEAR(winShare(90, 80), 0.7311f, 1e-4);
    EXPECT_NEAR(winShare(80, 90), 1 - winShare(90, 80), 1e-6);
    // Edited strengths at the ends of the range neither overflow nor leave 0..1.
    EXPECT_EQ(winShare(INT32_MAX, INT32_MIN), 1.0f);
    // The difference of these two does not fit in 32 bits, so the gap has to be taken in a wider
    // type.
    EXPECT_EQ(winShare(INT32_MIN, INT32_MAX), 0.0f);
}

TEST(MatchSimulation, KnockoutScoresAreNeverLevelAndStayWithinEightGoals) {
    struct Case {
        int a, b;
    } cases[] = {{70, 70}, {95, 40}, {0, 0}, {INT32_MAX, 0}};
    for (auto c : cases) {
        MatchRandom generator(7);
        int levelWithDraws = 0;
        for (int i = 0; i < 2000; ++i) {
            auto [ga, gb] = drawScore(generator, c.a, c.b, false);
            EXPECT_NE(ga, gb);
            EXPECT_TRUE(ga >= 0 && ga <= 8 && gb >= 0 && gb <= 8) << ga << "-" << gb;
            auto [da, db] = drawScore(generator, c.a, c.b, true);
            // The comparison adds 1 for each level score.
            levelWithDraws += da == db;
        }
        // Draws do come up when they are allowed.
        EXPECT_GT(levelWithDraws, 0) << c.a << "/" << c.b;
    }
}

TEST(MatchSimulation, StrongerSideScoresMoreOnAverage) {
    MatchRandom generator(11);
    double a = 0, b = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        auto [ga, gb] = drawScore(generator, 90, 80, true);
        a += ga;
        b += gb;
    }
    // About 4 x its share: 2.92 and 1.08.
    EXPECT_NEAR(a / n, 4 * 0.7311, 0.1);
    // The two averages add up to about four goals a match.
    EXPECT_NEAR(b / n, 4 * 0.2689, 0.1);
}

TEST_F(CompetitionTest, SeededGameRepeatsEverySimulatedSeason) {
    catalogue(teamRows(1, 10, "TEN", 60) + teamRows(11, 10, "TEN", 80), leagueRow(6, "TEN"));
    auto play = [&] {
        pf::Random::Seed(99);
        // Built after seeding, so that any draws made while building repeat too.
        auto l = buildLeague(6, 1);
        while (!l->isFinished()) l->playRound(1, 0);
        return pf::json::writeIndentedWithRefs(*l);
    };
    std::string first = play();
    EXPECT_EQ(play(), first);
    pf::Random::Seed(100);
    auto other = buildLeague(6, 1);
    while (!other->isFinished()) other->playRound(1, 0);
    EXPECT_NE(pf::json::writeIndentedWithRefs(*other), first);
}
