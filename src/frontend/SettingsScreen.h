#pragma once
// The settings screen of the menu: the display (fullscreen, window size, vertical sync,
// interface size, shadows, night lights), the sound (music, effects), the controls (camera zoom,
// mouse aim, the key bindings panel), the player's name and the resets. Every change is stored
// at once and applied at once.
//
// Settings keys: "fullscreen", "windowWidth" and "windowHeight", "vsync", "uiScale", "shadows",
// "nightLights" (ints 0/1 and floats), "effectsVolume" (0 to 1), "aimWithMouse" (0/1, off by
// default), "cameraShake" (0/1, on by default); with the menu's "musicVolume" and
// "cameraZoomSensitivity" and the bindings' "controls".
#include <glm/glm.hpp>

#include <functional>
#include <vector>

#include "frontend/MenuNavigation.h"
#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"
#include "player/CameraKick.h"
#include "player/PlayerInput.h"

namespace quarrow {

class DataTable;
class Menu;

class SettingsScreen : public Component, public ui::Drawable {
public:
    static constexpr const char* kFullscreenKey = "fullscreen";
    static constexpr const char* kWidthKey = "windowWidth";
    static constexpr const char* kHeightKey = "windowHeight";
    static constexpr const char* kVsyncKey = "vsync";
    static constexpr const char* kUiScaleKey = "uiScale";
    static constexpr const char* kShadowsKey = "shadows";
    static constexpr const char* kNightLightsKey = "nightLights";
    // The game reads these two itself: one name each, kept with the code that reads them.
    static constexpr const char* kAimWithMouseKey = quarrow::kAimWithMouseKey;
    static constexpr const char* kCameraShakeKey = CameraKick::kSettingKey;

    // One line of the screen: what it sets, and the control that sets it.
    struct Row {
        ui::Text label;
        ui::Button choice;  // toggles and choices (unused under a slider)
        ui::Slider* slider = nullptr;
        ui::Text value;  // a slider's value
    };

    // --- scene data
    Menu* menu = nullptr;  // its sliders, the name and the resets
    std::vector<glm::ivec2> windowSizes;
    std::vector<float> uiScales;
    std::function<void()> onBack;         // closes the screen
    std::function<void()> onKeyBindings;  // opens the bindings panel
    // The widgets (laid out on creation).
    ui::Panel panel;
    ui::Text title, displayHeading, soundHeading, controlsHeading, playerHeading, startOverHeading;
    ui::Text playerName, lobbyHintsLabel, everythingLabel;
    Row fullscreen, windowSize, vsync, uiScale, shadows, nightLights, cameraShake;
    Row music, effects, zoom, aimWithMouse, keyBindings;
    ui::Slider effectsSlider;
    ui::Button changeNameButton, resetHintsButton, resetAllButton, backButton;
    ui::Panel confirmPanel;  // before every setting and statistic is deleted
    ui::Text confirmText;
    ui::Button confirmYesButton, confirmNoButton;
    MenuNavigation navigation, confirmNavigation;

    // --- running state: what is in effect (read at start, then kept with every change)
    bool fullscreenOn = false, vsyncOn = true, shadowsOn = true, nightLightsOn = true;
    bool aimWithMouseOn = false, cameraShakeOn = true;
    glm::ivec2 windowedSize{1280, 720};
    float uiScaleValue = 1.0f;

    // data/menu.toml's [Settings]: the window sizes and interface sizes offered.
    void Configure(const DataTable& data);

    void Awake() override;
    void Start() override;
    void Update() override;  // the texts follow the values; F11 may switch fullscreen
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 30; }

    void SetFullscreen(bool on);
    void SetWindowSize(glm::ivec2 size);
    void StepWindowSize(int direction);
    void SetVsync(bool on);
    void SetUiScale(float scale);
    void StepUiScale(int direction);
    void SetShadows(bool on);
    void SetNightLights(bool on);
    void SetAimWithMouse(bool on);
    void SetCameraShake(bool on);
    void ChangeEffectsVolume(float f);

    // Keyboard and gamepad: the confirmation when it is open, else the screen.
    void Navigate(const NavIntents& intents);
    void AskResetAll();
    void CancelResetAll() { confirmPanel.Hide(); }

private:
    void LayOut();
    void LayOutConfirmation();
    void BuildNavigation();
    void RefreshTexts();
    void DrawRow(ui::Painter& p, Row& row);

    double lastPreview_ = -1e9;  // engine seconds of the effects slider's last sample sound
};

}  // namespace quarrow
