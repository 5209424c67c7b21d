/*
 * Drives an Animator by hand with Advance, so clip time moves by exact amounts and no engine tick
 * is needed. Clips from one helper are added first, then played or triggered. The tests then
 * compare clip time, pose, event counts and the current clip.
 */
#include "platform/core/Animator.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace quarrow {
namespace {

AnimationClip Clip(std::string name, float length, bool loop) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    // The pose exposes the phase as a head offset, so a test can read it back.
    c.pose = [](float phase, Pose& p) { p["head"].offset.y = phase; };
    return c;
}

TEST(Animator, PlayingTheCurrentClipDoesNotRestartIt) {
    Engine e;
    auto& a = e.CreateObject("a").AddComponent<Animator>();
    a.AddClip(Clip("Walk", 1.0f, true));
    a.Play("Walk");
    a.Advance(0.5f);
    a.Play("Walk");
    EXPECT_FLOAT_EQ(a.clipTime(), 0.5f);
    EXPECT_FLOAT_EQ(a.pose().at("head").offset.y, 0.5f);
    a.Restart("Walk");
    EXPECT_FLOAT_EQ(a.clipTime(), 0.0f);
}

TEST(Animator, EventsFireOncePerPassAndSpeedScalesTime) {
    Engine e;
    auto& a = e.CreateObject("a").AddComponent<Animator>();
    AnimationClip death = Clip("PlayerDeath", 2.0f, false);
    death.events = {{1.0f, "Blood"}, {2.0f, "Die"}};
    a.AddClip(death);
    int blood = 0, die = 0;
    a.OnEvent("Blood", [&] { ++blood; });
    a.OnEvent("Die", [&] { ++die; });
    a.speed = 2.0f;
    a.Play("PlayerDeath");
    a.Advance(0.25f);  // 0.5 s into the clip
    EXPECT_EQ(blood, 0);
    a.Advance(0.5f);  // 1.5 s
    EXPECT_EQ(blood, 1);
    a.Advance(5.0f);
    // A second long step past the end shows that Die does not fire again.
    a.Advance(5.0f);
    EXPECT_EQ(die, 1);
    EXPECT_TRUE(a.finished());
}

TEST(Animator, LoopingEventsRepeatAndTriggersSwitchClips) {
    Engine e;
    auto& a = e.CreateObject("a").AddComponent<Animator>();
    AnimationClip walk = Clip("Walk", 1.0f, true);
    walk.events = {{0.5f, "Step"}};
    a.AddClip(walk);
    AnimationClip shoot = Clip("Shoot", 0.2f, false);
    shoot.next = "Walk";
    a.AddClip(shoot);
    a.AddTransition("", "Shoot", "Shoot");
    int steps = 0;
    a.OnEvent("Step", [&] { ++steps; });
    a.Play("Walk");
    // 180 steps of 1/60 s make three passes of the one-second clip, each crossing 0.5 once.
    for (int i = 0; i < 180; ++i) a.Advance(1.0f / 60.0f);
    EXPECT_EQ(steps, 3);
    a.SetTrigger("Shoot");
    EXPECT_EQ(a.current(), "Shoot");
    // 0.3 s outlasts the 0.2 s clip, which then hands over to its next clip.
    a.Advance(0.3f);
    EXPECT_EQ(a.current(), "Walk");
}

}  // namespace
}  // namespace quarrow
