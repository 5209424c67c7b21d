/*
 * Walks the title screen with clicks, keys and a gamepad, and checks which page is open and which
 * hub entry is chosen after each move. The fixture opens a world on an in-memory store that
 * already holds a username, so the tests start on the hub. Input is pushed into the engine's input
 * state and takes effect when the engine steps. Leaving a page is expected to put the choice back
 * on the entry that opened it.
 */
#include "frontend/TitleScreen.h"

#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "platform/core/QuitRequest.h"
#include "platform/settings/MemorySettingsStore.h"
#include "player/ControlConfig.h"

namespace quarrow::test {
namespace {

class TitleScreenTest : public MenuWorld {
protected:
    // The username has to be in the store before Open takes it over, since the store is moved into
    // the world there.
    void SetUp() override {
        MenuWorld::SetUp();
        auto s = std::make_unique<MemorySettingsStore>();
        s->SetString("username", "Zoe");
        Open(std::move(s));
    }
    // The label of the hub entry the keyboard has chosen ("" when none).
    std::string Chosen() {
        // Returns the first selected entry in list order, so it does not by itself show that no
        // other entry is selected.
        for (const TitleScreen::Entry& e : title().entries)
            if (e.button.selected) return e.name;
        return "";
    }
    // Press and release get a tick each. This makes repeated calls count as separate presses,
    // where a button left down would be one long hold.
    void Pad(GamepadButton b) {
        input->PushGamepadButton(0, b, true);
        engine->Step();
        input->PushGamepadButton(0, b, false);
        engine->Step();
    }
};

TEST_F(TitleScreenTest, EachProgressEntryOpensItsOwnScreenAndBackReturns) {
    std::vector<std::string> shown;
    // Hidden entries are skipped, so the comparison covers both which entries are shown and their
    // order on the hub.
    for (const TitleScreen::Entry& e : title().entries)
        if (e.button.shown) shown.push_back(e.name);
    EXPECT_EQ(shown, (std::vector<std::string>{"Play", "Characters", "Statistics", "Leaderboard",
                                               "Tutorial", "Settings", "Quit"}));
    for (const char* name : {"Characters", "Statistics", "Leaderboard"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(title().Find(name)->button.Click());
        EXPECT_EQ(title().page, TitleScreen::Page::Screen);
        HubScreen* open = nullptr;
        // Every registered screen is checked, not just the one wanted: a screen left open from the
        // previous round would fail here.
        for (auto& [n, screen] : title().screens) {
            EXPECT_EQ(screen->IsOpen(), n == name) << n;
            if (n == name) open = screen;
        }
        // The pointer is kept so that the same screen can be asked again after Escape, when the
        // page no longer leads to it.
        ASSERT_NE(open, nullptr);
        Press(Key::Escape);
        EXPECT_EQ(title().page, TitleScreen::Page::Hub);
        EXPECT_FALSE(open->IsOpen());
        EXPECT_EQ(Chosen(), name);  // back on the entry that opened it
    }
}

TEST_F(TitleScreenTest, TheKeyboardChoosesOpensAndGoesBack) {
    EXPECT_EQ(Chosen(), "Play");
    Press(Key::DownArrow);
    EXPECT_EQ(Chosen(), "Characters");
    Press(Key::UpArrow);
    Press(Key::UpArrow);
    EXPECT_EQ(Chosen(), "Quit");  // round from the top to the bottom
    // W moves up just as the arrow does: from Quit to Settings, then to Tutorial.
    Press(Key::W);
    Press(Key::W);
    EXPECT_EQ(Chosen(), "Tutorial");
    Press(Key::Return);
    EXPECT_EQ(title().page, TitleScreen::Page::Tutorial);
    EXPECT_TRUE(tutorial().panel.shown);
    Press(Key::RightArrow);
    EXPECT_EQ(tutorial().activeSlide, 1);
    // The first press goes from slide 1 back to 0, and the second goes round to the last slide.
    Press(Key::LeftArrow);
    Press(Key::LeftArrow);
    EXPECT_EQ(tutorial().activeSlide, int(tutorial().tutorialSlides.size()) - 1);
    Press(Key::Escape);
    EXPECT_EQ(title().page, TitleScreen::Page::Hub);
    EXPECT_FALSE(tutorial().panel.shown);
    EXPECT_EQ(Chosen(), "Tutorial");  // back where it was
}

TEST_F(TitleScreenTest, AHeldDirectionRepeatsAfterAPause) {
    input->PushKey(Key::DownArrow, true);
    engine->Step();
    EXPECT_EQ(Chosen(), "Characters");
    // The delay is turned into ticks at 60 a second. With a delay of 0.5, for example, 28 more
    // ticks make 29 in all, one short of the 30 needed. The 4 ticks after that pass the limit and
    // leave room for one repeat, not two.
    engine->Step(int(title().input.repeatDelay * 60) - 2);
    EXPECT_EQ(Chosen(), "Characters");
    engine->Step(4);
    EXPECT_EQ(Chosen(), "Statistics");
}

TEST_F(TitleScreenTest, TheGamepadWorksTheSettings) {
    input->PushGamepadAdded(0);
    // Five presses lead from Play through Characters, Statistics, Leaderboard and Tutorial to
    // Settings. A new entry in between would change the count.
    for (int i = 0; i < 5; ++i) Pad(GamepadButton::DPadDown);
    EXPECT_EQ(Chosen(), "Settings");
    Pad(GamepadButton::South);
    ASSERT_EQ(title().page, TitleScreen::Page::Settings);
    SettingsScreen& s = settings();
    EXPECT_TRUE(s.fullscreen.choice.selected);
    // The test compares with the earlier state, so it does not depend on whether fullscreen starts
    // on or off.
    const bool before = s.fullscreenOn;
    Pad(GamepadButton::South);
    EXPECT_NE(s.fullscreenOn, before);
    // Down to the music slider; right turns it up a step from where it is.
    while (!menu().musicSlider.selected) Pad(GamepadButton::DPadDown);
    // Starting from a set 0.5 makes the result of one step known: 0.05 more gives 0.55.
    menu().musicSlider.SetValue(0.5f);
    Pad(GamepadButton::DPadRight);
    EXPECT_NEAR(menu().musicSlider.value, 0.55f, 1e-5f);
    Pad(GamepadButton::East);
    EXPECT_EQ(title().page, TitleScreen::Page::Hub);
}

TEST_F(TitleScreenTest, EscapeOnTheBindingsPanelGoesBackUnlessItWaitsForAKey) {
    ASSERT_TRUE(title().Find("Settings")->button.Click());
    ASSERT_TRUE(settings().keyBindings.choice.Click());
    ControlConfig* cc = title().keyBindings();
    ASSERT_TRUE(cc->gameObject().activeInHierarchy());
    cc->ChangeControls("upP1");
    Press(Key::Escape);
    EXPECT_EQ(title().page, TitleScreen::Page::KeyBindings);  // Escape is the new key
    EXPECT_EQ(cc->controls.Key("upP1"), "Escape");
    Press(Key::Escape);
    EXPECT_EQ(title().page, TitleScreen::Page::Settings);
    // activeSelf looks at the panel's own switch, so the panel itself must have been turned off,
    // not merely hidden by a parent.
    EXPECT_FALSE(cc->gameObject().activeSelf());
    EXPECT_NE(store().GetString("controls").find("upP1 Escape "), std::string::npos);
}

TEST_F(TitleScreenTest, QuitAsksTheProgramToEnd) {
    // The click leaves a request on the engine, which lets the test go on and read it.
    ASSERT_TRUE(title().Find("Quit")->button.Click());
    EXPECT_TRUE(QuitRequest::Of(*engine).requested);
}

}  // namespace
}  // namespace quarrow::test
