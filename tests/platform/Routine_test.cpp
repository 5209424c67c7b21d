/*
 * Runs coroutines on components and checks when the engine resumes, pauses or drops them.
 * StartRoutine runs a routine up to its first co_await at once; after that it moves on during
 * Engine::Step, so the tests count ticks to place each resumption. Timed notes each point it
 * reaches together with the frame number, and the tests read those marks afterwards.
 */
#include "platform/core/Routine.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace quarrow {
namespace {

class Timed : public Component {
public:
    std::vector<std::pair<std::string, std::int64_t>> marks;
    bool flag = false;
    void Mark(const std::string& what) { marks.emplace_back(what, engine().time().frameCount); }

    Routine WaitThenMark(float seconds) {
        Mark("begin");
        co_await Wait(seconds);
        Mark("after wait");
    }
    Routine Inner() {
        co_await Wait(0.5f);
        Mark("inner done");
    }
    Routine Outer() {
        co_await Inner();
        Mark("outer resumed");
        // The condition reads the component's flag through this each time it is asked, so a test
        // can set flag from outside between steps.
        co_await WaitUntil{[this] { return flag; }};
        Mark("flag seen");
    }
};

TEST(Routine, RunsToItsFirstWaitAtOnceThenWaitsEngineTime) {
    Engine e;
    auto& t = e.CreateObject("t").AddComponent<Timed>();
    t.StartRoutine(t.WaitThenMark(1.0f));
    ASSERT_EQ(t.marks.size(), 1u);
    e.Step(59);
    EXPECT_EQ(t.marks.size(), 1u);
    e.Step();  // 60 ticks of 1/60 s is one second
    ASSERT_EQ(t.marks.size(), 2u);
    // Frames are counted from 0, so the 60th tick is frame 59.
    EXPECT_EQ(t.marks[1].second, 59);  // resumed in the 60th tick
    EXPECT_EQ(t.runningRoutines(), 0u);
}

TEST(Routine, ZeroWaitResumesNextTick) {
    Engine e;
    auto& t = e.CreateObject("t").AddComponent<Timed>();
    t.StartRoutine(t.WaitThenMark(0.0f));
    e.Step();
    EXPECT_EQ(t.marks.size(), 2u);
}

TEST(Routine, SubRoutinesAndConditions) {
    Engine e;
    auto& t = e.CreateObject("t").AddComponent<Timed>();
    t.StartRoutine(t.Outer());
    // Thirty ticks are the half second Inner waits for. Outer goes on within the same tick that
    // Inner ends, so both marks are there.
    e.Step(30);
    ASSERT_EQ(t.marks.size(), 2u);
    EXPECT_EQ(t.marks[0].first, "inner done");
    EXPECT_EQ(t.marks[1].first, "outer resumed");
    e.Step(10);
    EXPECT_EQ(t.marks.size(), 2u);
    t.flag = true;
    e.Step();
    EXPECT_EQ(t.marks.back().first, "flag seen");
}

TEST(Routine, CancelledWhenTheObjectIsDestroyed) {
    Engine e;
    GameObject& o = e.CreateObject("t");
    auto& t = o.AddComponent<Timed>();
    // The counter lives outside the component, so it can still be read once the object and its
    // routines are gone.
    int* afterDestroy = new int(0);
    struct Probe : Component {
        int* hits;
        Routine Run() {
            co_await Wait(0.1f);
            ++*hits;
        }
    };
    auto& p = o.AddComponent<Probe>();
    p.hits = afterDestroy;
    p.StartRoutine(p.Run());
    t.StartRoutine(t.WaitThenMark(0.1f));
    e.Destroy(o);
    // The waits of 0.1 s would end after about 6 ticks, so 20 would show a routine that had
    // outlived its object.
    e.Step(20);
    EXPECT_EQ(*afterDestroy, 0);
    delete afterDestroy;
}

TEST(Routine, PausedWhileTheObjectIsInactive) {
    Engine e;
    GameObject& o = e.CreateObject("t");
    auto& t = o.AddComponent<Timed>();
    t.StartRoutine(t.WaitThenMark(0.5f));
    o.SetActive(false);
    e.Step(60);
    EXPECT_EQ(t.marks.size(), 1u);
    o.SetActive(true);
    // Thirty ticks cover the whole 0.5 s wait, so the second mark is due even if none of the
    // inactive time counts.
    e.Step(30);
    EXPECT_EQ(t.marks.size(), 2u);
}

TEST(Routine, StopAllFromInsideARoutineIsSafe) {
    Engine e;
    struct SelfStopper : Component {
        int loops = 0;
        Routine Run() {
            for (;;) {
                co_await NextTick();
                // Both routines raise the same counter, so the third count falls to one of them
                // while the other still waits. The stop must end that other one too, or loops
                // would pass 3, and the caller's own coroutine has to last until it next suspends.
                if (++loops == 3) StopAllRoutines();
            }
        }
    };
    auto& s = e.CreateObject("s").AddComponent<SelfStopper>();
    s.StartRoutine(s.Run());
    s.StartRoutine(s.Run());
    e.Step(10);
    EXPECT_EQ(s.loops, 3);
    EXPECT_EQ(s.runningRoutines(), 0u);
}

}  // namespace
}  // namespace quarrow
