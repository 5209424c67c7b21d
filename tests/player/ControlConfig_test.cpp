/*
 * Exercises the key-binding panel in a stepped player world, from the defaults through rebinding,
 * cancelling and restoring to the text kept under "controls" in the settings store. ChangeControls
 * names an action and starts the wait, and a key event followed by a Step supplies the new key.
 * Results are read from the panel's labels, and from the stored text once the panel has been saved
 * or destroyed.
 */
#include "player/ControlConfig.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerWorld.h"

namespace quarrow {
namespace {

const char* kDefaultText =
    "leftP1 A rightP1 D upP1 W downP1 S leftP2 LeftArrow rightP2 RightArrow upP2 UpArrow downP2 "
    "DownArrow shootP1 Space nextP1 B buyP1 C shootP2 Slash nextP2 Period buyP2 M previousP1 V "
    "previousP2 Comma ";

class ControlConfigTest : public ::testing::Test {
protected:
    // The Step gives the new component its first frame, so the tests read labels that are already
    // filled in.
    ControlConfig& NewPanel() {
        ControlConfig& c = world.engine->CreateObject("Panel").AddComponent<ControlConfig>();
        world.Step();
        return c;
    }
    std::string Stored() { return world.engine->settings().GetString("controls"); }
    test::PlayerWorld world;
};

TEST_F(ControlConfigTest, WithNothingStoredItShowsAndLeavesTheDefaults) {
    ControlConfig& panel = NewPanel();
    EXPECT_EQ(panel.Label("shootP1")->text, "Shoot: Space");
    EXPECT_EQ(panel.Label("previousP2")->text, "Previous Weapon: Comma");
    EXPECT_EQ(panel.rows.size(), 16u);
    EXPECT_FALSE(panel.enterNewControlTMP.shown);
    world.engine->Destroy(panel.gameObject());
    world.Step();
    EXPECT_EQ(Stored(), kDefaultText);
}

TEST_F(ControlConfigTest, TheNextKeyRebindsAndALaterPanelShowsIt) {
    ControlConfig& panel = NewPanel();
    LogCapture log;
    panel.ChangeControls("shootP1");
    world.Step();
    EXPECT_TRUE(panel.enterNewControlTMP.shown);
    EXPECT_EQ(panel.enterNewControlTMP.text, "Press a key for <b>Player 1 Shoot</b>");
    world.Key(Key::Return, true);
    world.Step();
    EXPECT_FALSE(panel.keyListener);
    EXPECT_EQ(panel.Label("shootP1")->text, "Shoot: Return");
    EXPECT_TRUE(log.Contains("Changed shootP1 to Return"));

    panel.ChangeControls("nextP1");  // the same key twice: accepted
    world.Key(Key::Return, false);   // a key going up counts too
    world.Step();
    EXPECT_EQ(panel.Label("nextP1")->text, "Next Weapon: Return");
    panel.SaveControls();
    EXPECT_NE(Stored().find("shootP1 Return nextP1 Return buyP1 C "), std::string::npos);
    // This is a second panel beside the first, so it can know Return only through the stored text.
    EXPECT_EQ(NewPanel().Label("shootP1")->text, "Shoot: Return");
}

TEST_F(ControlConfigTest, CancellingStopsWaitingAndDefaultsComeBack) {
    ControlConfig& panel = NewPanel();
    panel.ChangeControls("upP2");
    panel.cancelButton.Click();
    world.Key(Key::K, true);
    world.Step();
    EXPECT_EQ(panel.Label("upP2")->text, "Move Up: UpArrow");
    // Without this write the table would still hold the default, and the restore button would have
    // nothing to undo.
    panel.controls.Set("upP2", "K");
    panel.restoreDefaultsButton.Click();
    world.Step();
    EXPECT_EQ(panel.Label("upP2")->text, "Move Up: UpArrow");
}

TEST_F(ControlConfigTest, AStoredTextIsCheckedAgainstTheKeyboardsKeyNames) {
    // upP1 defaults to W, so reading UpArrow proves that parsing goes on after the refused pair
    // and the double space.
    world.engine->settings().SetString("controls", "shootP1 Enter  upP1 UpArrow");
    const BindingTable t = Tools::loadControls(world.engine->settings());
    EXPECT_EQ(t.Key("shootP1"), "Space");  // "Enter" names no key: the default stays
    EXPECT_EQ(t.Key("upP1"), "UpArrow");
}

}  // namespace
}  // namespace quarrow
