/*
 * Checks how routines started on a component run, pause and end, by advancing the engine frame by
 * frame and looking at what they left behind. The routines append to a log or bump a counter at
 * each step, so a test can tell exactly where one is suspended. StartRoutine runs the body up to
 * its first wait before it returns, and later steps happen only inside frames(). Counts therefore
 * include one step from before the first frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/common/engine_test.h"
#include "platform/core/game_object.h"

using namespace pf;

namespace {

struct Sequencer : Component {
    std::vector<std::string> log;
    bool flag = false;

    Routine waits() {
        log.push_back("begin");
        co_await wait(0.5f);
        log.push_back("after scaled");
        co_await waitRealtime(0.5f);
        log.push_back("after realtime");
        co_await nextFrame();
        log.push_back("next frame");
        // The predicate reads flag through this, so a test can set it between frames and the
        // routine notices on the next one.
        co_await until([this] { return flag; });
        log.push_back("flag");
    }
    Routine child() {
        log.push_back("child begin");
        co_await wait(0.1f);
        log.push_back("child end");
    }
    Routine parent() {
        log.push_back("parent begin");
        co_await child();
        log.push_back("parent end");
    }
    // The counter belongs to the caller, so it can still be read after the component has been
    // destroyed.
    Routine forever(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await nextFrame();
        }
    }
    Routine failing() {
        co_await nextFrame();
        throw std::runtime_error("routine failed");
    }
};

class RoutineTest : public EngineTest {
protected:
    Sequencer& make() { return GameObject::Create("seq").AddComponent<Sequencer>(); }
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenFollowsEachWait) {
    Sequencer& s = make();
    s.StartRoutine(s.waits());
    EXPECT_EQ(s.log, (std::vector<std::string>{"begin"}));
    frames(29, 1.0f / 60);  // 0.483 s
    EXPECT_EQ(s.log.size(), 1u);
    frames(1, 1.0f / 60);  // 0.5 s
    EXPECT_EQ(s.log.back(), "after scaled");
    // The realtime wait begins in the frame that ended the scaled one, so it needs its own 30
    // frames of 1/60 s.
    frames(30, 1.0f / 60);
    EXPECT_EQ(s.log.back(), "after realtime");
    frames(1);
    EXPECT_EQ(s.log.back(), "next frame");
    frames(5);
    EXPECT_EQ(s.log.back(), "next frame");
    s.flag = true;
    frames(1);
    EXPECT_EQ(s.log.back(), "flag");
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotRealtime) {
    Sequencer& s = make();
    s.StartRoutine(s.waits());
    // The scaled wait is already pending here, so the new scale has to affect waits that have
    // begun, not just later ones.
    Time::setTimeScale(0);
    frames(120);
    EXPECT_EQ(s.log.size(), 1u);
    Time::setTimeScale(1);
    frames(30);
    EXPECT_EQ(s.log.back(), "after scaled");
    Time::setTimeScale(0);
    frames(30);
    EXPECT_EQ(s.log.back(), "after realtime");
}

TEST_F(RoutineTest, NestedRoutineContinuesParentWhenDone) {
    Sequencer& s = make();
    s.StartRoutine(s.parent());
    EXPECT_EQ(s.log, (std::vector<std::string>{"parent begin", "child begin"}));
    frames(10);
    EXPECT_EQ(s.log, (std::vector<std::string>{"parent begin", "child begin", "child end", "parent end"}));
}

TEST_F(RoutineTest, StoppedByDestroyDeactivateOrById) {
    int a = 0, b = 0, c = 0;
    Sequencer& s1 = make();
    Sequencer& s2 = GameObject::Create("two").AddComponent<Sequencer>();
    Sequencer& s3 = GameObject::Create("three").AddComponent<Sequencer>();
    s1.StartRoutine(s1.forever(&a));
    s2.StartRoutine(s2.forever(&b));
    RoutineId id = s3.StartRoutine(s3.forever(&c));
    frames(3);
    // One tick from StartRoutine plus one for each of the three frames.
    EXPECT_EQ(a, 4);
    GameObject::Destroy(&s1.gameObject());
    s2.gameObject().SetActive(false);
    s3.StopRoutine(id);
    frames(5);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(c, 4);
    s2.gameObject().SetActive(true);  // reactivation does not bring routines back
    frames(2);
    EXPECT_EQ(b, 4);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    int ticks = 0;
    Sequencer& s = make();
    s.StartRoutine(s.failing());
    s.StartRoutine(s.forever(&ticks));
    frames(3);
    // The other routine throws on the first of these frames, yet this one still gets its starting
    // tick and all three frame ticks.
    EXPECT_EQ(ticks, 4);
}

}  // namespace
