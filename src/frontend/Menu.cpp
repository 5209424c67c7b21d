/*
 * Looks after the player's name and the menu's settings, all kept in the SettingsStore, and runs
 * the panel that asks for a name. Awake writes the defaults and lays out the widgets; Start then
 * greets the player or opens the panel, and sets the sliders. Typed text passes through
 * StoreUsernameText and is checked once more by SetUsername before it is saved. Actions that need
 * a fresh scene only set reload_, which Update carries out. Configure has to run between Awake and
 * Start: LayOut would overwrite its slider maximum and "off" caption, and Start computes with that
 * maximum.
 */
#include "frontend/Menu.h"

#include <cmath>

#include "audio/Music.h"
#include "frontend/Tutorial.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Version.h"
#include "platform/data/DataFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Painter.h"
#include "player/InterfaceSpecs.h"
#include "progression/PlayerNameRule.h"

namespace quarrow {
namespace {
constexpr const char* kMenuSceneName = "Menu";
}  // namespace

void Menu::Configure(const DataTable& data) {
    cameraZoomSensitivitySlider.maxValue = data.PositiveFloat("zoomSliderMax");
    usernameInputField.characterLimit = std::size_t(data.Int("nameFieldLimit"));
    // With a lower limit, some names that the rule accepts could not be typed in full.
    if (usernameInputField.characterLimit < kMaxBoardNameLength)
        data.Fail("nameFieldLimit", "must leave room for the longest name the game accepts");
    setUsernameTitle.text = data.String("nameTitle");
    setUsernameHint.text = data.String("nameHint");
    nameAsked_ = data.String("nameRefused");
    usernameInputField.placeholder = data.String("namePlaceholder");
    blankNamePopup.text.text = data.String("blankName");
    cameraZoomOffTMP.text = data.String("zoomOff");
    blankNamePopup.popSeconds = data.NonNegativeFloat("popupPopSeconds");
    blankNamePopup.holdSeconds = data.NonNegativeFloat("popupHoldSeconds");
    blankNamePopup.fadeSeconds = data.NonNegativeFloat("popupFadeSeconds");
}

// ---------------------------------------------------------------- lifecycle

void Menu::Awake() {
    // Initialise settings: every menu screen and the camera read these from now on.
    SettingsStore& s = engine().settings();
    // Reads each key with a default and writes the result back, so a stored value survives and a
    // missing one is created. Zoom is stored as a share of the slider's range, with 1 as the full
    // range.
    s.SetInt(kHostHintKey, s.GetInt(kHostHintKey, 0));
    s.SetInt(kClientHintKey, s.GetInt(kClientHintKey, 0));
    s.SetFloat(kZoomKey, s.GetFloat(kZoomKey, 1.0f));
    LayOut();
}

void Menu::Start() {
    const SettingsStore& s = engine().settings();
    const std::string name = s.GetString(kUsernameKey);
    if (name.empty() || !IsValidPlayerName(name)) {
        AskForName(name);
    } else {
        Greet(name);
        Log::Info(welcomeUserTMP.text);
    }

    // Music may still be null after both lookups, which is why ChangeMusicVolume tests it.
    music = Music::instance(engine());
    if (!music) music = engine().FindComponent<Music>(true);
    musicSlider.SetValueWithoutNotify(s.GetFloat(Music::kVolumeKey, 1.0f));

    PlaceTutorial();

    // Turns the stored share back into a slider position, the reverse of SetCameraZoomSensitivity:
    // 0.35 with a maximum of 10 gives 3.5. Positions below 1 show the "off" caption, as they do in
    // that method. The value is set without notifying, since showing it is not a change by the
    // player.
    const float zoom = s.GetFloat(kZoomKey, 1.0f) * cameraZoomSensitivitySlider.maxValue;
    cameraZoomSensitivitySlider.SetValueWithoutNotify(zoom);
    cameraZoomOffTMP.SetShown(zoom < 1.0f);

    versionNumber.text = std::string(kVersion) + std::string(ProgramVersion());
}

// The player cannot dismiss the panel: without a name there is nothing to play as. A name kept
// from before the rule is offered again, with what is wrong with it.
void Menu::AskForName(const std::string& stored) {
    setUsernamePanel.Show();
    // Whether this button is shown also serves as the flag CloseUsernamePanel tests, so hiding it
    // is what makes the panel impossible to dismiss.
    cancelSettingUsernameButtonGO.Hide();
    usernameInputField.takeFocus = true;
    if (stored.empty()) {
        Log::Info("No player name yet: asking for one");
        return;
    }
    Log::Info("The stored player name cannot be used: asking for another");
    usernameInputField.SetText(stored);
    // Sets desiredUsername, so OK works on the offered name even if nothing is typed, and fills
    // the problem text that the next line extends. The added sentence lasts until the next change
    // of the text, when ShowProblem writes the message anew.
    StoreUsernameText(stored);
    usernameProblemTMP.text = nameAsked_ + " " + usernameProblemTMP.text;
}

// The device kind's section buttons, and on a phone the slides at their offset.
void Menu::PlaceTutorial() {
    if (!tutorialScript) return;
    // Without interface specs the device is taken to be a computer.
    const bool computer = !interfaceSpecs || interfaceSpecs->device == InterfaceSpecs::kComputer;
    tutorialScript->computerTutorialButtons.SetShown(computer);
    tutorialScript->mobileTutorialButtons.SetShown(!computer);
    tutorialScript->slidesParentObject.rect.position =
        computer ? glm::vec2(0.0f) : tutorialScript->mobileSlidesOffset;
}

void Menu::Update() {
    blankNamePopup.Advance(engine().time().deltaTime);
    // Takes the request and clears it in one step, so it is carried out once. Waiting for Update
    // lets the button handler that asked for the reload finish before the scene is replaced. Only
    // the latest request is kept.
    const Reload reload = std::exchange(reload_, Reload::None);
    if (reload == Reload::Menu) engine().LoadScene(std::string_view(kMenuSceneName));
    if (reload == Reload::Current) engine().ReloadScene();
}

// ---------------------------------------------------------------- the name

void Menu::StoreUsernameText(std::string_view input) {
    // Keeps the text exactly as typed; spaces around it are trimmed only for the check and on
    // saving, so the player can type a space in mid-name without the text being altered.
    desiredUsername = std::string(input);
    ShowProblem(input);
}

void Menu::ShowProblem(std::string_view typed) {
    const auto problem = PlayerNameProblem(TrimPlayerName(typed));
    usernameProblemTMP.text = problem ? *problem : "";
    usernameProblemTMP.SetShown(problem.has_value());
}

void Menu::SetUsername() {
    const std::string name = TrimPlayerName(desiredUsername);
    // Tested before the rule, so a blank name gets the popup and not a rule message. Neither
    // refusal touches the stored name or closes the panel.
    if (name.empty()) {
        blankNamePopup.Restart();
        return;
    }
    if (PlayerNameProblem(name)) {
        ShowProblem(name);  // the panel stays open and says why
        return;
    }
    engine().settings().SetString(kUsernameKey, name);
    Log::Infof("Player name set to \"{}\"", name);
    Greet(name);
    setUsernamePanel.Hide();
    // A name now exists, so the panel may be cancelled from here on.
    cancelSettingUsernameButtonGO.Show();
    ClearInputField(usernameInputField);
    reload_ = Reload::Menu;  // the leaderboard starts again with the new name
}

void Menu::Greet(const std::string& name) {
    welcomeUserTMP.text = std::string(kWelcome) + name;
    welcomeUserTMP.Show();
}

void Menu::ClearInputField(ui::TextInput& inputField) {
    inputField.SetText("");
}

void Menu::OpenUsernamePanel() {
    setUsernamePanel.Show();
    cancelSettingUsernameButtonGO.Show();
    const std::string name = engine().settings().GetString(kUsernameKey);
    usernameInputField.SetText(name);
    // Reads the text back from the field, so desiredUsername matches what the field really holds.
    StoreUsernameText(usernameInputField.text);
    usernameInputField.takeFocus = true;
}

void Menu::CloseUsernamePanel() {
    if (!cancelSettingUsernameButtonGO.shown) return;  // the first name must be chosen
    setUsernamePanel.Hide();
    // Otherwise a popup still fading could show up when the panel is opened again.
    blankNamePopup.Hide();
}

// ---------------------------------------------------------------- settings

void Menu::SetCameraZoomSensitivity(float f) {
    // NaN is dropped before it can reach the settings. Otherwise the position is saved as a share
    // of the maximum, 3.5 of 10 as 0.35, and a maximum of zero saves 0 instead of dividing by it.
    if (std::isnan(f)) return;
    const float max = cameraZoomSensitivitySlider.maxValue;
    engine().settings().SetFloat(kZoomKey, max > 0.0f ? f / max : 0.0f);
    // The cast cuts off the fraction, so 0.8 shows "off" while 0.08 is what gets saved.
    cameraZoomOffTMP.SetShown(static_cast<int>(f) == 0);
}

void Menu::ChangeMusicVolume(float f) {
    if (music) music->ChangeVolume(f);
}

void Menu::DisableHint(std::string_view input) {
    // The match is exact: "host" in lower case ends in the error branch and changes no setting. A
    // 1 marks the hint as disabled, against the 0 that Awake writes for a missing key.
    if (input == "Host")
        engine().settings().SetInt(kHostHintKey, 1);
    else if (input == "Client")
        engine().settings().SetInt(kClientHintKey, 1);
    else
        Log::Error("Unknown input for hint disabling, likely spelling mistake");
}

// ---------------------------------------------------------------- resets

void Menu::ResetUsername() {
    // With the key gone, Start finds no name in the reloaded menu and opens the panel without its
    // Cancel button.
    engine().settings().DeleteKey(kUsernameKey);
    reload_ = Reload::Menu;
}

void Menu::ResetHints() {
    // Awake writes both keys back as 0 when the menu loads again.
    engine().settings().DeleteKey(kHostHintKey);
    engine().settings().DeleteKey(kClientHintKey);
    reload_ = Reload::Menu;
}

void Menu::ResetRateUs() {
    engine().settings().DeleteKey(kRateUsKey);
    reload_ = Reload::Menu;
}

void Menu::ResetAll() {
    // Takes the player's name along with everything else, so the reloaded menu asks for one, and
    // Awake puts the hint and zoom defaults back.
    engine().settings().DeleteAll();
    Log::Info("Every setting and statistic deleted");
    reload_ = Reload::Menu;
}

void Menu::RestartScene() {
    // Reloads whichever scene is running, whereas the resets load the menu by its name.
    reload_ = Reload::Current;
}

// ---------------------------------------------------------------- layout and drawing

void Menu::LayOut() {
    using ui::RectLayout;
    welcomeUserTMP.rect = RectLayout::At({1, 0}, {-64, 60}, {900, 60});
    welcomeUserTMP.fontSize = 40;
    welcomeUserTMP.horizontal = ui::Align::End;
    welcomeUserTMP.Hide();
    versionNumber.rect = RectLayout::At({1, 1}, {-40, -28}, {500, 36});
    versionNumber.fontSize = 24;
    versionNumber.horizontal = ui::Align::End;
    versionNumber.colour = {0.82f, 0.84f, 0.9f, 0.7f};
    LayOutNamePanel();

    cameraZoomSensitivitySlider.minValue = 0.0f;
    cameraZoomSensitivitySlider.maxValue = 10.0f;
    cameraZoomSensitivitySlider.onValueChanged = [this](float f) { SetCameraZoomSensitivity(f); };
    cameraZoomOffTMP.text = "off";
    cameraZoomOffTMP.Hide();
    musicSlider.minValue = 0.0f;
    musicSlider.maxValue = 1.0f;
    musicSlider.onValueChanged = [this](float f) { ChangeMusicVolume(f); };
}

void Menu::LayOutNamePanel() {
    using ui::RectLayout;
    setUsernamePanel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {900, 520});
    setUsernamePanel.Hide();
    setUsernameTitle.rect = RectLayout::At({0.5f, 0}, {0, 40}, {800, 70});
    setUsernameTitle.fontSize = 54;
    setUsernameTitle.bold = true;
    setUsernameTitle.horizontal = ui::Align::Centre;
    setUsernameHint.rect = RectLayout::At({0.5f, 0}, {0, 112}, {800, 44});
    setUsernameHint.fontSize = 28;
    setUsernameHint.horizontal = ui::Align::Centre;
    setUsernameHint.colour = {0.85f, 0.87f, 0.92f, 0.9f};
    usernameInputField.rect = RectLayout::At({0.5f, 0}, {0, 180}, {640, 80});
    usernameInputField.fontSize = 38;
    usernameInputField.onValueChanged = [this](const std::string& t) { StoreUsernameText(t); };
    // The submitted text can be ignored, because onValueChanged has already passed each change on
    // to desiredUsername.
    usernameInputField.onSubmit = [this](const std::string&) { SetUsername(); };
    usernameProblemTMP.rect = RectLayout::At({0.5f, 0}, {0, 272}, {820, 70});
    usernameProblemTMP.fontSize = 26;
    usernameProblemTMP.horizontal = ui::Align::Centre;
    usernameProblemTMP.vertical = ui::Align::Start;
    usernameProblemTMP.wrap = true;
    usernameProblemTMP.colour = {1.0f, 0.55f, 0.45f, 1.0f};
    usernameProblemTMP.Hide();
    // Shares its place with the problem text, which covers 272 to 342, so DrawUI draws one or the
    // other.
    blankNamePopup.text.rect = RectLayout::At({0.5f, 0}, {0, 290}, {820, 44});
    blankNamePopup.text.fontSize = 32;
    blankNamePopup.text.bold = true;
    blankNamePopup.text.horizontal = ui::Align::Centre;
    blankNamePopup.text.colour = {1.0f, 0.78f, 0.3f, 1.0f};
    blankNamePopup.Hide();
    confirmUsernameButton.rect = RectLayout::At({0.5f, 1}, {150, -44}, {280, 80});
    confirmUsernameButton.label = "OK";
    confirmUsernameButton.fontSize = 38;
    confirmUsernameButton.onClick = [this] { SetUsername(); };
    cancelSettingUsernameButtonGO.rect = RectLayout::At({0.5f, 1}, {-150, -44}, {280, 80});
    cancelSettingUsernameButtonGO.label = "Cancel";
    cancelSettingUsernameButtonGO.fontSize = 34;
    cancelSettingUsernameButtonGO.colour = {0.42f, 0.45f, 0.52f, 1.0f};
    cancelSettingUsernameButtonGO.onClick = [this] { CloseUsernamePanel(); };
}

void Menu::DrawUI(ui::Painter& p) {
    // Alone, the confirm button takes the middle.
    confirmUsernameButton.rect.position.x = cancelSettingUsernameButtonGO.shown ? 150.0f : 0.0f;
    // The greeting and the version belong to the title screen, which draws them in its layout.
    if (!p.BeginPanel(setUsernamePanel)) return;
    p.Draw(setUsernameTitle);
    p.Draw(setUsernameHint);
    p.Draw(usernameInputField);
    if (blankNamePopup.shown()) {
        // Works on a copy: multiplying the popup's own size and alpha would build up from frame to
        // frame.
        ui::Text pop = blankNamePopup.text;
        pop.fontSize *= blankNamePopup.scale();
        pop.colour.a *= blankNamePopup.alpha();
        p.Draw(pop);
    } else {
        p.Draw(usernameProblemTMP);
    }
    p.Draw(confirmUsernameButton);
    p.Draw(cancelSettingUsernameButtonGO);
    p.EndPanel();
}

}  // namespace quarrow
