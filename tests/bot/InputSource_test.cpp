// The input seam: a source in charge silences the devices, the tap sees each tick's new events,
// and feeding a tapped stream into a fresh state gives the very same input tick by tick (the
// carried-over finger lift included), which is what a replay relies on.
#include <gtest/gtest.h>

#include <map>

#include "platform/input/InputSource.h"
#include "platform/input/InputState.h"

namespace quarrow {
namespace {

class Script : public InputSource {
public:
    std::map<long long, std::vector<InputEvent>> events;
    void Feed(InputState& input, long long tick) override {
        for (const InputEvent& e : events[tick]) input.Push(e);
    }
};

struct Seen {
    bool space, spaceDown, shoot;
    glm::vec2 stick;
    std::size_t touches;
    bool operator==(const Seen&) const = default;
};

Seen Look(const InputState& s) {
    return {s.GetKey(Key::Space), s.GetKeyDown(Key::Space), s.GetAction(GamepadAction::Shoot),
            s.moveStick(), s.touches().size()};
}

TEST(InputSource, ASourceSilencesTheDevicesUntilItIsRemoved) {
    InputState input;
    Script bot;
    bot.events[1] = {{InputEvent::Kind::Key, int(Key::Space), 0, true}};
    input.SetSource(&bot);
    input.PushKey(Key::Return, true);  // a person at the keyboard
    input.BeginTick(0);
    EXPECT_FALSE(input.GetKey(Key::Return));
    input.BeginTick(1);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));

    input.SetSource(nullptr);
    input.PushKey(Key::Return, true);
    input.BeginTick(2);
    EXPECT_TRUE(input.GetKey(Key::Return));
    EXPECT_TRUE(input.GetKey(Key::Space));  // the bot's key stays held until released
}

TEST(InputSource, ATappedStreamFedBackGivesTheSameInputEveryTick) {
    InputState live;
    std::map<long long, std::vector<InputEvent>> tapped;
    live.SetTap([&](long long tick, std::span<const InputEvent> events) {
        if (!events.empty()) tapped[tick].assign(events.begin(), events.end());
    });
    std::vector<Seen> seenLive;
    for (long long t = 0; t < 8; ++t) {
        if (t == 1) {
            live.PushGamepadAdded(0);
            live.PushGamepadButton(0, GamepadButton::South, true);
            live.PushGamepadAxis(0, GamepadAxis::LeftX, 0.9f);
        }
        if (t == 2) {
            live.PushFingerDown(5, {10, 10});
            live.PushFingerUp(5, {10, 10});  // lifted as it touched: ends a tick later
            live.PushKey(Key::Space, true);
        }
        if (t == 4) live.PushReleaseAll();
        live.BeginTick(t);
        seenLive.push_back(Look(live));
    }

    InputState replayed;
    Script replay;
    replay.events = tapped;
    replayed.SetSource(&replay);
    for (long long t = 0; t < 8; ++t) {
        replayed.BeginTick(t);
        EXPECT_EQ(Look(replayed), seenLive[std::size_t(t)]) << "tick " << t;
    }
    EXPECT_EQ(seenLive[2].touches, 1u);
    EXPECT_EQ(seenLive[3].touches, 1u);  // the carried-over lift is not a new event
    EXPECT_EQ(tapped.count(3), 0u);
}

TEST(InputSource, PushedEventsWithCodesOutsideTheirTablesAreIgnored) {
    InputState input;
    input.Push({InputEvent::Kind::Key, 100000, 0, true});
    input.Push({InputEvent::Kind::PadButton, -3, 0, true});
    input.Push({InputEvent::Kind::Count});
    input.BeginTick(0);
    EXPECT_FALSE(input.anyKeyDown());
}

}  // namespace
}  // namespace quarrow
