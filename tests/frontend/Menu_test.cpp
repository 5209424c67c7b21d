/*
 * Drives the real menu through its fields, sliders and buttons, then checks both what is on screen
 * and what reached the settings store. The store is the link between one menu and the next: a
 * change is written there, a reload builds a new menu, and that menu must show what was written.
 * Tests that reload therefore call menu() afresh instead of holding a reference across
 * StepThroughReload. Opening with an empty store gives the first-start state with the name panel
 * up, while NamedStore skips that panel.
 */
#include "frontend/Menu.h"

#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "audio/Music.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Version.h"
#include "platform/settings/MemorySettingsStore.h"

namespace quarrow::test {
namespace {

// A store that already holds a player name, so the menu opens without asking for one. The name
// goes in unchecked, which lets a test plant one that the menu itself would refuse.
std::unique_ptr<SettingsStore> NamedStore(const std::string& name) {
    auto s = std::make_unique<MemorySettingsStore>();
    s->SetString("username", name);
    return s;
}

using MenuTest = MenuWorld;

TEST_F(MenuTest, CreationStoresTheSettingsOtherScreensReadWithTheirDefaults) {
    Open();
    EXPECT_TRUE(store().HasKey("disabledHostHint"));
    // The fallback of -1 differs from the expected 0, so a missing key cannot pass for a stored
    // zero.
    EXPECT_EQ(store().GetInt("disabledHostHint", -1), 0);
    EXPECT_EQ(store().GetInt("disabledClientHint", -1), 0);
    EXPECT_FLOAT_EQ(store().GetFloat("cameraZoomSensitivity", -1.0f), 1.0f);
    EXPECT_EQ(menu().versionNumber.text, "version " + std::string(ProgramVersion()));
    EXPECT_EQ(menu().versionNumber.text, "version 0.1.0");
}

TEST_F(MenuTest, AFirstStartAsksForANameThatCannotBeDismissedAndABlankOneReplaysThePopup) {
    Open();
    Menu& m = menu();
    EXPECT_TRUE(m.setUsernamePanel.shown);
    EXPECT_FALSE(m.cancelSettingUsernameButtonGO.shown);
    EXPECT_FALSE(m.welcomeUserTMP.shown);
    EXPECT_FALSE(m.blankNamePopup.shown());

    // Nothing has been typed yet, so this confirms an empty name.
    m.SetUsername();
    EXPECT_TRUE(m.blankNamePopup.shown());
    EXPECT_EQ(m.blankNamePopup.timesShown, 1);
    engine->Step(30);
    // At 60 ticks a second, 30 ticks are half a second. The popup has clearly aged, which gives
    // the restart below something to reset.
    EXPECT_GT(m.blankNamePopup.age, 0.4f);
    // Again, with only blanks typed: the popup plays from its start once more.
    m.usernameInputField.SetText("   ");
    ASSERT_TRUE(m.confirmUsernameButton.Click());
    EXPECT_EQ(m.blankNamePopup.timesShown, 2);
    // The age is exactly zero because no tick has run since the click. A popup that was merely
    // left showing would still be above 0.4.
    EXPECT_FLOAT_EQ(m.blankNamePopup.age, 0.0f);
    EXPECT_TRUE(m.setUsernamePanel.shown);
    EXPECT_FALSE(store().HasKey("username"));
    EXPECT_FALSE(m.reloadPending());
    // Escape does not close it either.
    Press(Key::Escape);
    EXPECT_TRUE(menu().setUsernamePanel.shown);
}

TEST_F(MenuTest, ANameIsStoredTidiedThenTheMenuReloadsAndGreetsThePlayer) {
    LogCapture log;
    Open();
    menu().usernameInputField.SetText("  Zoe ");  // the field reports every edit
    EXPECT_EQ(menu().desiredUsername, "  Zoe ");
    menu().usernameInputField.onSubmit(menu().usernameInputField.text);  // Return
    // The stored name has lost the blanks around it, although desiredUsername above still held
    // them: tidying happens on confirming, not on typing.
    EXPECT_EQ(store().GetString("username"), "Zoe");
    EXPECT_EQ(menu().welcomeUserTMP.text, "Welcome, Zoe");
    EXPECT_FALSE(menu().setUsernamePanel.shown);
    EXPECT_TRUE(menu().cancelSettingUsernameButtonGO.shown);
    EXPECT_EQ(menu().usernameInputField.text, "");
    EXPECT_TRUE(log.Contains("Player name set to \"Zoe\""));

    // The panel and the greeting were already right before the reload. They are checked again
    // because the new menu has to work them out from the stored name alone.
    StepThroughReload();
    EXPECT_FALSE(menu().setUsernamePanel.shown);
    EXPECT_TRUE(menu().welcomeUserTMP.shown);
    EXPECT_EQ(menu().welcomeUserTMP.text, "Welcome, Zoe");
}

TEST_F(MenuTest, ANameTheLeaderboardOrThePeersWouldRefuseIsRefusedWithTheReason) {
    struct Case {
        const char* typed;
        const char* says;  // part of the message under the field
    };
    // Each case breaks a different rule, and the expected text is a fragment, so the rest of the
    // message may change freely. The accented letter is two bytes in UTF-8 and must be quoted
    // whole in the message.
    const Case cases[] = {
        {"Zo\xC3\xAB", "\"\xC3\xAB\" cannot be used"},           // an accent the board cannot keep
        {"\xE2\x9C\xA8 star", "plain letters A-Z"},              // beyond what the fonts draw
        {"abcdefghijklmnopqrstuvwxy", "at most 24 characters"},  // 25
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        menu().usernameInputField.SetText(c.typed);
        EXPECT_TRUE(menu().usernameProblemTMP.shown);  // as it is typed, before any confirm
        EXPECT_NE(menu().usernameProblemTMP.text.find(c.says), std::string::npos)
            << menu().usernameProblemTMP.text;
        // Confirming must change nothing: the panel stays, no key is written and no reload is
        // asked for. Since the key stays absent, each case starts from the same state.
        menu().SetUsername();
        EXPECT_TRUE(menu().setUsernamePanel.shown);
        EXPECT_FALSE(store().HasKey("username"));
        EXPECT_FALSE(menu().reloadPending());
    }
    // The longest name the board keeps, with every printable character kind.
    menu().usernameInputField.SetText("Agent_007 (the-best!)~ok");
    // This name is exactly 24 characters long, one fewer than the refused alphabet above. Together
    // the two pin the limit from both sides.
    EXPECT_FALSE(menu().usernameProblemTMP.shown);
    menu().SetUsername();
    EXPECT_EQ(store().GetString("username"), "Agent_007 (the-best!)~ok");
}

TEST_F(MenuTest, AStoredNameFromBeforeTheRuleIsOfferedAgainWithWhatIsWrong) {
    // The name is present in the store but breaks the rule, so the menu treats it like a first
    // start: the panel opens and cannot be cancelled. The old name is put in the field for the
    // player to correct.
    Open(NamedStore("Zo\xC3\xAB"));
    EXPECT_TRUE(menu().setUsernamePanel.shown);
    EXPECT_FALSE(menu().cancelSettingUsernameButtonGO.shown);
    EXPECT_EQ(menu().usernameInputField.text, "Zo\xC3\xAB");
    EXPECT_NE(menu().usernameProblemTMP.text.find("choose a new name"), std::string::npos);
}

TEST_F(MenuTest, ChangingTheNameFromTheSettingsCanBeCancelled) {
    Open(NamedStore("Zoe"));
    EXPECT_FALSE(menu().setUsernamePanel.shown);
    ASSERT_TRUE(settings().changeNameButton.Click());
    EXPECT_TRUE(menu().setUsernamePanel.shown);
    EXPECT_TRUE(menu().cancelSettingUsernameButtonGO.shown);
    // The field starts with the current name, and cancelling leaves the stored one as it was.
    // Unlike on a first start, there is a valid name to fall back on, so the cancel button is
    // shown.
    EXPECT_EQ(menu().usernameInputField.text, "Zoe");
    ASSERT_TRUE(menu().cancelSettingUsernameButtonGO.Click());
    EXPECT_FALSE(menu().setUsernamePanel.shown);
    EXPECT_EQ(store().GetString("username"), "Zoe");
}

TEST_F(MenuTest, ClearInputFieldEmptiesTheFieldAndWhatWasTyped) {
    Open();
    menu().usernameInputField.SetText("Bob");
    menu().ClearInputField(menu().usernameInputField);
    EXPECT_EQ(menu().usernameInputField.text, "");
    EXPECT_EQ(menu().desiredUsername, "");
}

TEST_F(MenuTest, TheZoomSliderStoresAFractionOfItsMaximumAndSaysOffBelowOne) {
    Open(NamedStore("Zoe"));
    ui::Slider& slider = menu().cameraZoomSensitivitySlider;
    ASSERT_FLOAT_EQ(slider.maxValue, 10.0f);
    EXPECT_FLOAT_EQ(slider.value, 10.0f);  // the default 1.0, full range
    EXPECT_FALSE(menu().cameraZoomOffTMP.shown);
    // Slider value, stored fraction, and whether the off label shows. The stored number is the
    // value divided by the maximum of 10, so 3.7 becomes 0.37. The label goes by the slider's own
    // value: 0.99 is off and 1.0 is not. A low value is still stored as it is, so 0.5 gives 0.05
    // and not zero.
    const std::tuple<float, float, bool> cases[] = {{0.5f, 0.05f, true},
                                                    {0.99f, 0.099f, true},
                                                    {1.0f, 0.1f, false},
                                                    {3.7f, 0.37f, false},
                                                    {0.0f, 0.0f, true}};
    for (auto [value, stored, off] : cases) {
        SCOPED_TRACE(value);
        slider.SetValue(value);
        EXPECT_NEAR(store().GetFloat("cameraZoomSensitivity"), stored, 1e-6f);
        EXPECT_EQ(menu().cameraZoomOffTMP.shown, off);
    }
    // A new menu shows the stored sensitivity on the slider, and the label with it.
    slider.SetValue(0.5f);
    // RestartScene only asks for the reload, which StepThroughReload then carries out. The stored
    // 0.05 has to be multiplied by 10 again to put the slider back at 0.5.
    menu().RestartScene();
    StepThroughReload();
    EXPECT_NEAR(menu().cameraZoomSensitivitySlider.value, 0.5f, 1e-5f);
    EXPECT_TRUE(menu().cameraZoomOffTMP.shown);
}

TEST_F(MenuTest, TheMusicSliderSetsTheTracksLevelAndANewMenuShowsTheStoredOne) {
    Open(NamedStore("Zoe"));
    Music* music = Music::instance(*engine);
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(menu().music, music);
    ASSERT_NE(music->music, nullptr);
    EXPECT_FLOAT_EQ(menu().musicSlider.value, 1.0f);
    ASSERT_TRUE(music->music->isPlaying());
    // The recorded output is keyed by channel, so the track's channel is looked up by clip name.
    // It stays at -1 if the track was never played, which the assertion below catches.
    int channel = -1;
    for (const auto& p : audio->played())
        if (p.clip == "MusicTrack") channel = p.channel;
    ASSERT_GE(channel, 0);

    menu().musicSlider.SetValue(0.25f);
    EXPECT_FLOAT_EQ(audio->Volume(channel), 0.25f);
    EXPECT_FLOAT_EQ(store().GetFloat("musicVolume"), 0.25f);
    menu().musicSlider.SetValue(0.0f);
    EXPECT_FLOAT_EQ(audio->Volume(channel), 0.0f);

    menu().RestartScene();
    StepThroughReload();
    EXPECT_EQ(engine->FindComponents<Music>(true).size(), 1u);  // the track plays on, alone
    EXPECT_FLOAT_EQ(menu().musicSlider.value, 0.0f);
    // The channel found before the reload is still the right one, because the same track keeps
    // playing. A second Music in the new menu would have broken the count above.
    EXPECT_FLOAT_EQ(audio->Volume(channel), 0.0f);
}

TEST_F(MenuTest, DisableHintStoresTheNamedFlagAndLogsAMisspeltOne) {
    Open();
    LogCapture log;
    menu().DisableHint("Host");
    EXPECT_EQ(store().GetInt("disabledHostHint"), 1);
    EXPECT_EQ(store().GetInt("disabledClientHint"), 0);
    menu().DisableHint("Client");
    EXPECT_EQ(store().GetInt("disabledClientHint"), 1);
    // The names are case-sensitive: a lower-case "host" matches neither hint and is logged.
    menu().DisableHint("host");
    EXPECT_TRUE(log.Contains("Unknown input for hint disabling, likely spelling mistake"));
}

TEST_F(MenuTest, ResetsDeleteTheirKeysAndTheMenuStartsAgainFromTheStore) {
    Open(NamedStore("Zoe"));
    menu().DisableHint("Host");
    menu().DisableHint("Client");
    store().SetInt("rateUs", 1);

    ASSERT_TRUE(settings().resetHintsButton.Click());
    // Clicking deletes the keys at once, and the reload comes later. The absence must be checked
    // before stepping, since the new menu writes its defaults again.
    EXPECT_FALSE(store().HasKey("disabledHostHint"));
    EXPECT_FALSE(store().HasKey("disabledClientHint"));
    StepThroughReload();
    // The next lobby shows both hints again.
    EXPECT_EQ(store().GetInt("disabledHostHint", 1), 0);
    // The fallback is 1 here, so reading 0 proves that the new menu stored the key again.
    EXPECT_EQ(store().GetInt("disabledClientHint", 1), 0);

    menu().ResetRateUs();
    EXPECT_FALSE(store().HasKey("rateUs"));
    StepThroughReload();

    menu().ResetUsername();
    StepThroughReload();
    EXPECT_TRUE(menu().setUsernamePanel.shown);
    EXPECT_FALSE(menu().cancelSettingUsernameButtonGO.shown);
}

TEST_F(MenuTest, ResetEverythingAsksFirstThenDeletesEveryKey) {
    Open(NamedStore("Zoe"));
    store().SetInt("totalKills", 40);
    store().SetString("controls", "leftP1 J ");
    ASSERT_TRUE(settings().resetAllButton.Click());
    EXPECT_TRUE(settings().confirmPanel.shown);
    ASSERT_TRUE(settings().confirmNoButton.Click());
    // Answering No leaves the store untouched, so the kill count is still there for the second
    // attempt.
    EXPECT_EQ(store().GetInt("totalKills"), 40);

    settings().AskResetAll();
    ASSERT_TRUE(settings().confirmYesButton.Click());
    EXPECT_FALSE(store().HasKey("username"));
    EXPECT_FALSE(store().HasKey("controls"));
    StepThroughReload();
    // With a fallback of -1, a result of 0 means that the key exists again after the deletion,
    // written while the menu restarted.
    EXPECT_EQ(store().GetInt("totalKills", -1), 0);  // statistics start again from nothing
    EXPECT_TRUE(menu().setUsernamePanel.shown);
}

}  // namespace
}  // namespace quarrow::test
