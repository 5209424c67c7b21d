/*
 * Checks how raw pushes of keys, mouse, fingers and gamepads become the state that game code
 * reads. Pushes are queued and taken in by the next engine Step, so the tests push, step and then
 * look. Changes such as down, up, began and ended last for one tick, while held state stays until
 * a release. Key names, which the key bindings rely on, are checked for being unique and for
 * converting both ways.
 */
#include "platform/input/InputState.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/Engine.h"

namespace quarrow {
namespace {

TEST(KeyNames, EveryNameIsUniqueAndRoundTrips) {
    std::set<std::string_view> seen;
    for (Key k : AllKeys()) {
        const std::string_view name = KeyName(k);
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(seen.insert(name).second) << name;
        // Bindings are kept as text, so a name that led back to another key would change what the
        // player chose.
        EXPECT_EQ(KeyFromName(name), k) << name;
    }
    // kKeyCount counts one value more than AllKeys lists.
    EXPECT_EQ(seen.size(), kKeyCount - 1);
}

TEST(KeyNames, TheBindingsDefaultsAreKnownAndMatchingIsExact) {
    for (const char* name :
         {"A",         "D",     "W",      "S",      "LeftArrow", "RightArrow", "UpArrow",
          "DownArrow", "Space", "B",      "C",      "Slash",     "Period",     "M",
          "V",         "Comma", "Return", "Alpha0", "Alpha9",    "LeftShift",  "RightControl",
          "Escape",    "Tab"})
        EXPECT_TRUE(KeyFromName(name).has_value()) << name;
    // Near misses must fail: wrong case, a number past the last digit key, an inner space and a
    // trailing space. The lookup neither trims nor ignores case.
    for (const char* name : {"", "a", "space", "Alpha10", "Left Arrow", "Space "})
        EXPECT_FALSE(KeyFromName(name).has_value()) << '"' << name << '"';
}

struct InputFixture : ::testing::Test {
    Engine engine;
    // The reference points into the engine, which therefore has to be declared first.
    InputState& input = InstallInput(engine);
};

TEST_F(InputFixture, DownAndUpLastExactlyOneTickAndHeldBetween) {
    input.PushKey(Key::Space, true);
    EXPECT_FALSE(input.GetKey(Key::Space)) << "pushes wait for the next tick";
    engine.Step();
    EXPECT_TRUE(input.GetKeyDown("Space"));
    EXPECT_TRUE(input.GetKey("Space"));
    engine.Step();
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    input.PushKey(Key::Space, false);
    engine.Step();
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
    engine.Step();
    EXPECT_FALSE(input.GetKeyUp(Key::Space));
}

// Four pushes give three events, because a second down for a key already held is dropped. A is
// pressed and released within the one tick, so its down and up flags are both set although it is
// not held at the end.
TEST_F(InputFixture, KeyEventsKeepOrderAndIgnoreRepeats) {
    input.PushKey(Key::A, true);
    input.PushKey(Key::A, true);  // auto-repeat
    input.PushKey(Key::Return, true);
    input.PushKey(Key::A, false);
    engine.Step();
    ASSERT_EQ(input.keyEvents().size(), 3u);
    EXPECT_EQ(input.keyEvents()[0].key, Key::A);
    EXPECT_EQ(input.keyEvents()[1].key, Key::Return);
    EXPECT_FALSE(input.keyEvents()[2].down);
    EXPECT_TRUE(input.GetKeyDown(Key::A));
    EXPECT_TRUE(input.GetKeyUp(Key::A));
    EXPECT_FALSE(input.GetKey(Key::A));
    engine.Step();
    EXPECT_TRUE(input.keyEvents().empty());
    // An unknown name reads as a key that is not held, rather than failing.
    EXPECT_FALSE(input.GetKey("NoSuchKey"));
}

TEST_F(InputFixture, ReleaseAllLetsGoOfEverything) {
    input.PushKey(Key::W, true);
    input.PushMouseButton(MouseButton::Left, true);
    engine.Step();
    // Letting go is queued like other input, and it raises the ordinary up flags, so code waiting
    // for a release still gets one.
    input.PushReleaseAll();
    engine.Step();
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
}

TEST_F(InputFixture, TouchPhasesAndATapShorterThanATick) {
    input.PushFingerDown(7, {100, 200});
    engine.Step();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    input.PushFingerMove(7, {110, 190});
    engine.Step();
    EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Moved);
    // The delta is the movement since the last tick: 110 - 100 = 10 and 190 - 200 = -10.
    EXPECT_EQ(input.FindTouch(7)->delta, glm::vec2(10, -10));
    // No push came for the finger in this tick, so it stays in the list but counts as resting.
    engine.Step();
    EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Stationary);
    input.PushFingerUp(7, {110, 190});
    engine.Step();
    EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Ended);
    // An ended touch is readable for one tick and then leaves the list.
    engine.Step();
    EXPECT_TRUE(input.touches().empty());

    // Down and up before one tick: readers still see it begin, then end.
    input.PushFingerDown(8, {5, 5});
    // The lift is held over for a tick. Handling both at once would let a quick tap end before any
    // reader had seen it begin.
    input.PushFingerUp(8, {5, 5});
    engine.Step();
    EXPECT_EQ(input.FindTouch(8)->phase, TouchPhase::Began);
    engine.Step();
    EXPECT_EQ(input.FindTouch(8)->phase, TouchPhase::Ended);
}

TEST_F(InputFixture, TheMouseStandsInForOneFinger) {
    input.PushMouseMove({40, 50});
    engine.Step();
    EXPECT_TRUE(input.touches().empty()) << "a mouse moving unpressed is no finger";
    input.PushMouseButton(MouseButton::Left, true);
    engine.Step();
    // The pressed mouse appears under an id of its own and starts at the last known pointer
    // position, although the press itself carries none.
    const Touch* t = input.FindTouch(InputState::kMouseFingerId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position, glm::vec2(40, 50));
    input.PushMouseMove({60, 50});
    engine.Step();
    EXPECT_EQ(input.FindTouch(InputState::kMouseFingerId)->position, glm::vec2(60, 50));
    EXPECT_EQ(input.mouseDelta(), glm::vec2(20, 0));
    input.PushMouseButton(MouseButton::Left, false);
    engine.Step();
    EXPECT_EQ(input.FindTouch(InputState::kMouseFingerId)->phase, TouchPhase::Ended);

    input.mouseActsAsFinger = false;
    input.PushMouseButton(MouseButton::Left, true);
    engine.Step();
    // The second step rules out a finger that merely arrives a tick late.
    engine.Step();
    EXPECT_EQ(input.FindTouch(InputState::kMouseFingerId), nullptr);
}

TEST_F(InputFixture, GamepadStickDeadZoneActionsAndUnplugging) {
    // The id is the device's own and not an index: 3 works with a single gamepad present.
    input.PushGamepadAdded(3);
    input.PushGamepadAxis(3, GamepadAxis::LeftX, 0.1f);
    engine.Step();
    EXPECT_EQ(input.moveStick(), glm::vec2(0, 0)) << "inside the dead zone";
    input.PushGamepadAxis(3, GamepadAxis::LeftX, 1.0f);
    input.PushGamepadAxis(3, GamepadAxis::LeftY, 0.0f);
    input.PushGamepadButton(3, GamepadButton::South, true);
    engine.Step();
    EXPECT_NEAR(input.moveStick().x, 1.0f, 1e-5f);
    EXPECT_TRUE(input.GetActionDown(GamepadAction::Shoot));
    engine.Step();
    EXPECT_TRUE(input.GetAction(GamepadAction::Shoot));
    EXPECT_FALSE(input.GetActionDown(GamepadAction::Shoot));

    // The trigger shoots past half way and lets go below a third.
    input.PushGamepadButton(3, GamepadButton::South, false);
    // The button is released in the same tick as the trigger is pulled, so Shoot stays on from one
    // source to the other.
    input.PushGamepadAxis(3, GamepadAxis::RightTrigger, 0.6f);
    engine.Step();
    EXPECT_TRUE(input.GetAction(GamepadAction::Shoot));
    // 0.4 is too little to start shooting but enough to keep it going. The gap between the two
    // limits stops a trigger resting near one of them from flickering on and off.
    input.PushGamepadAxis(3, GamepadAxis::RightTrigger, 0.4f);
    engine.Step();
    EXPECT_TRUE(input.GetAction(GamepadAction::Shoot));
    input.PushGamepadAxis(3, GamepadAxis::RightTrigger, 0.2f);
    engine.Step();
    EXPECT_TRUE(input.GetActionUp(GamepadAction::Shoot));

    input.PushGamepadButton(3, GamepadButton::DPadUp, true);
    input.PushGamepadAxis(3, GamepadAxis::LeftX, 0.0f);
    engine.Step();
    EXPECT_EQ(input.moveStick(), glm::vec2(0, 1)) << "the d-pad walks when the stick rests";

    // The d-pad is still down when the gamepad goes, so a stick of zero afterwards shows that
    // removal also clears what was held.
    input.PushGamepadRemoved(3);
    engine.Step();
    EXPECT_EQ(input.gamepadCount(), 0);
    EXPECT_EQ(input.moveStick(), glm::vec2(0, 0));
}

}  // namespace
}  // namespace quarrow
