/*
 * Changes settings through the screens' own widgets and setters, then checks that the change takes
 * effect at once, reaches a database file and comes back in a new engine. Each test begins with
 * OpenProfile, which builds a world on settings.db in the fixture's temporary directory. Calling
 * it again in the same test plays the part of a restart, because the file outlives the engine.
 * Display changes go through hooks on the engine, which FakeWindow points at a plain struct that
 * the test can read.
 */
#include "frontend/SettingsScreen.h"

#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "audio/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/model/RenderSettings.h"
#include "platform/settings/SqliteSettingsStore.h"
#include "platform/ui/DisplayControl.h"
#include "platform/ui/Screen.h"
#include "player/ControlConfig.h"
#include "support/TempDir.h"

namespace quarrow::test {
namespace {

class SettingsTest : public MenuWorld {
protected:
    // May be called more than once in a test. Every call destroys the engine, so pointers and
    // references taken from settings(), menu(), title(), store() or FindComponent before it must
    // be fetched again afterwards.
    void OpenProfile() {
        engine.reset();  // a restart: the last world has closed the file
        auto s = SqliteSettingsStore::Open(dir / "settings.db");
        ASSERT_NE(s, nullptr);
        Open(std::move(s));
    }
    // What the window would do, recorded.
    void FakeWindow() {
        // The hooks belong to the current engine, so this has to run after OpenProfile, and a
        // second OpenProfile leaves the new engine without them.
        ui::DisplayControl& d = ui::DisplayControl::Of(*engine);
        d.setFullscreen = [this](bool on) { window.fullscreen = on; };
        d.setWindowSize = [this](glm::ivec2 size) { window.size = size; };
        d.setVsync = [this](bool on) { window.vsync = on; };
        d.isFullscreen = [this] { return window.fullscreen; };
    }
    // The starting values are chosen so that a change shows: one click must turn fullscreen on and
    // vsync off, and a size of 0 cannot be mistaken for one that was set.
    struct {
        bool fullscreen = false, vsync = true;
        glm::ivec2 size{0};
    } window;
    TempDir dir;
};

TEST_F(SettingsTest, EverySettingChangedIsAppliedAtOnceAndStoredAndSurvivesARestart) {
    OpenProfile();
    FakeWindow();
    menu().usernameInputField.SetText("Zoe");
    menu().SetUsername();
    // The name change is followed by a reload. The window checks below depend on the hooks still
    // being in place after it.
    StepThroughReload();

    ASSERT_TRUE(settings().fullscreen.choice.Click());
    EXPECT_TRUE(window.fullscreen);
    settings().SetWindowSize({1920, 1080});
    EXPECT_EQ(window.size, glm::ivec2(1920, 1080));
    ASSERT_TRUE(settings().vsync.choice.Click());
    EXPECT_FALSE(window.vsync);
    settings().SetUiScale(1.3f);
    EXPECT_FLOAT_EQ(ui::Screen::Of(*engine).userScale(), 1.3f);
    ASSERT_TRUE(settings().shadows.choice.Click());
    ASSERT_TRUE(settings().nightLights.choice.Click());
    EXPECT_FALSE(RenderSettings::Of(*engine).shadows);
    EXPECT_FALSE(RenderSettings::Of(*engine).localLights);
    ASSERT_TRUE(settings().aimWithMouse.choice.Click());
    EXPECT_TRUE(settings().cameraShakeOn);  // on until turned off
    ASSERT_TRUE(settings().cameraShake.choice.Click());
    settings().effectsSlider.SetValue(0.4f);
    menu().musicSlider.SetValue(0.3f);
    // This slider shows ten times the stored sensitivity: 4.0 here is read back from the store as
    // 0.4, and the slider stands at 4.0 again after the restart.
    menu().cameraZoomSensitivitySlider.SetValue(4.0f);
    // The key bindings panel, from the settings: a key for shooting, then back.
    ASSERT_TRUE(settings().keyBindings.choice.Click());
    ControlConfig* cc = title().keyBindings();
    ASSERT_NE(cc, nullptr);
    ASSERT_TRUE(cc->gameObject().activeInHierarchy());
    cc->ChangeControls("shootP1");
    // Pushed input is seen at the next Step. One tick passes with the panel waiting for a key, and
    // the second Step delivers Return as the new binding.
    engine->Step();
    input->PushKey(Key::Return, true);
    engine->Step();
    ASSERT_TRUE(cc->backButton.Click());
    EXPECT_EQ(title().page, TitleScreen::Page::Settings);

    OpenProfile();  // the game starts again on the same profile
    const SettingsStore& st = store();
    EXPECT_EQ(st.GetInt("fullscreen"), 1);
    EXPECT_EQ(st.GetInt("windowWidth"), 1920);
    EXPECT_EQ(st.GetInt("windowHeight"), 1080);
    // The second argument is the opposite of the value expected, so a setting that was never
    // written cannot pass for one stored as off. The same holds for shadows, nightLights and
    // cameraShake.
    EXPECT_EQ(st.GetInt("vsync", 1), 0);
    EXPECT_FLOAT_EQ(st.GetFloat("uiScale"), 1.3f);
    EXPECT_EQ(st.GetInt("shadows", 1), 0);
    EXPECT_EQ(st.GetInt("nightLights", 1), 0);
    EXPECT_EQ(st.GetInt("aimWithMouse"), 1);
    EXPECT_EQ(st.GetInt("cameraShake", 1), 0);
    EXPECT_FLOAT_EQ(st.GetFloat("effectsVolume"), 0.4f);
    EXPECT_FLOAT_EQ(st.GetFloat("musicVolume"), 0.3f);
    EXPECT_FLOAT_EQ(st.GetFloat("cameraZoomSensitivity"), 0.4f);
    // The bindings share one string. Searching with the space after the key name matches the whole
    // name, not just the start of a longer one.
    EXPECT_NE(st.GetString("controls").find("shootP1 Return "), std::string::npos);
    // And the screens show what was stored.
    SettingsScreen& again = settings();
    EXPECT_TRUE(again.fullscreenOn);
    EXPECT_EQ(again.windowedSize, glm::ivec2(1920, 1080));
    EXPECT_FALSE(again.vsyncOn);
    EXPECT_TRUE(again.aimWithMouseOn);
    EXPECT_FALSE(again.cameraShakeOn);
    EXPECT_FLOAT_EQ(again.effectsSlider.value, 0.4f);
    EXPECT_FLOAT_EQ(menu().musicSlider.value, 0.3f);
    EXPECT_FLOAT_EQ(menu().cameraZoomSensitivitySlider.value, 4.0f);
    EXPECT_EQ(title().keyBindings()->Label("shootP1")->text, "Shoot: Return");
}

TEST_F(SettingsTest, TheEffectsVolumeScalesEverySoundOfTheTable) {
    OpenProfile();
    AudioManager* am = engine->FindComponent<AudioManager>();
    ASSERT_NE(am, nullptr);
    const Sounds& pistol = *std::find_if(am->sounds.begin(), am->sounds.end(),
                                         [](const Sounds& s) { return s.name == "Pistol"; });
    // With a base volume of 0 the product below would be 0 at any slider level and the comparison
    // would prove nothing.
    ASSERT_GT(pistol.volume, 0.0f);
    settings().effectsSlider.SetValue(0.5f);
    // The table keeps the base volume and the source gets the product, so moving the slider
    // repeatedly does not compound: a base of 0.8 at level 0.5 plays at 0.4.
    EXPECT_FLOAT_EQ(pistol.source->volume, pistol.volume * 0.5f);
    // The slider plays a sample at the new level, on the recording output.
    ASSERT_FALSE(audio->played().empty());
    EXPECT_EQ(audio->played().back().clip, "Upgrade");
    // A game scene's manager, made later, starts at the stored level.
    OpenProfile();
    // The earlier manager and the pistol reference went with the old engine, so the manager is
    // looked up afresh.
    AudioManager* later = engine->FindComponent<AudioManager>();
    EXPECT_FLOAT_EQ(later->effectsVolume(), 0.5f);
}

TEST_F(SettingsTest, ChoicesStepThroughTheOfferedValues) {
    OpenProfile();
    SettingsScreen& s = settings();
    // With a single size the first and last would be the same, and going round could not be told
    // from staying put.
    ASSERT_GE(s.windowSizes.size(), 2u);
    s.SetWindowSize(s.windowSizes.back());
    s.StepWindowSize(+1);  // round to the first
    EXPECT_EQ(s.windowedSize, s.windowSizes.front());
    s.StepWindowSize(-1);
    EXPECT_EQ(s.windowedSize, s.windowSizes.back());
    s.SetUiScale(s.uiScales.back());
    s.StepUiScale(+1);  // the largest stays the largest
    EXPECT_FLOAT_EQ(s.uiScaleValue, s.uiScales.back());
    // SetUiScale limits the value itself, so a caller passing 9.0 ends up with kMaxUserScale
    // rather than an error.
    s.SetUiScale(9.0f);  // beyond what every screen fits in
    EXPECT_FLOAT_EQ(s.uiScaleValue, ui::Screen::kMaxUserScale);
}

}  // namespace
}  // namespace quarrow::test
