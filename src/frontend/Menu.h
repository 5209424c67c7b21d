#pragma once
// The menu scene's own component: greets the player and asks for a name on first use, holds the
// camera zoom and music settings with their sliders, the resets, the version label and the
// costume catalogue the other menu screens read.
//
// Persistent settings owned here: "username" (empty: not chosen yet), "cameraZoomSensitivity"
// (0 to 1, 1 by default; the camera reads it), "disabledHostHint" and "disabledClientHint" (the
// lobby hints switched off). "musicVolume" belongs to the music player; the menu only shows it.
//
// Every reset and a new name reload the menu scene, so every menu component starts again from
// the stored values. Buttons are pressed while the interface draws, between ticks: the reload
// waits for the next tick, so no screen is destroyed under its own button.
#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "frontend/Popup.h"
#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class CharacterCatalogue;
class DataTable;
class InterfaceSpecs;
class Music;
class Tutorial;

class Menu : public Component, public ui::Drawable {
public:
    static constexpr const char* kUsernameKey = "username";
    static constexpr const char* kZoomKey = "cameraZoomSensitivity";
    static constexpr const char* kHostHintKey = "disabledHostHint";
    static constexpr const char* kClientHintKey = "disabledClientHint";
    static constexpr const char* kRateUsKey = "rateUs";
    static constexpr std::string_view kWelcome = "Welcome, ";
    static constexpr std::string_view kVersion = "version ";

    // --- scene data (set with the menu scene)
    InterfaceSpecs* interfaceSpecs = nullptr;  // the device kind
    Tutorial* tutorialScript = nullptr;
    // The costume catalogue (index = costume index), on the session menu's object beside the
    // lobby that reads it too.
    CharacterCatalogue* characters = nullptr;
    std::vector<glm::vec4> UIColors;  // index 4: the colour of locked items

    // The widgets (laid out on creation; Configure sets the data's values).
    ui::Text welcomeUserTMP;
    ui::Panel setUsernamePanel;
    ui::Text setUsernameTitle, setUsernameHint;
    ui::TextInput usernameInputField;
    ui::Text usernameProblemTMP;  // why the name typed cannot be used, under the field
    ui::Button confirmUsernameButton;
    ui::Button cancelSettingUsernameButtonGO;
    Popup blankNamePopup;
    ui::Slider cameraZoomSensitivitySlider;
    ui::Text cameraZoomOffTMP;  // shown while the zoom is off
    ui::Slider musicSlider;
    ui::Text versionNumber;

    // --- running state (reset with the menu scene)
    Music* music = nullptr;       // found at start
    std::string desiredUsername;  // the text typed so far

    // data/menu.toml's [Menu]: the zoom slider's maximum, the texts, the popup's timing.
    void Configure(const DataTable& data);

    void Awake() override;   // Initialise settings
    void Start() override;   // Menu start
    void Update() override;  // the popup's animation; a reload asked for
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 80; }  // the name panel covers every other screen

    void StoreUsernameText(std::string_view input);
    void SetUsername();
    void ClearInputField(ui::TextInput& inputField);
    void SetCameraZoomSensitivity(float f);
    void ChangeMusicVolume(float f);
    void DisableHint(std::string_view input);
    void ResetUsername();
    void ResetHints();
    void ResetRateUs();
    void ResetAll();
    void RestartScene();

    // The name panel opened from the settings, with its cancel button and the name in the field.
    void OpenUsernamePanel();
    void CloseUsernamePanel();
    bool usernamePanelShown() const { return setUsernamePanel.shown; }
    // A scene load asked for and not yet done (it happens in the next tick's Update).
    bool reloadPending() const { return reload_ != Reload::None; }

private:
    enum class Reload { None, Menu, Current };
    void LayOut();
    void LayOutNamePanel();
    void AskForName(const std::string& stored);
    void PlaceTutorial();
    void Greet(const std::string& name);
    void ShowProblem(std::string_view typed);

    Reload reload_ = Reload::None;
    std::string nameAsked_;  // data: the hint shown when the stored name cannot be used
};

}  // namespace quarrow
