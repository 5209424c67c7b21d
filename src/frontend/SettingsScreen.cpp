/*
 * Shows the settings panel and carries each change to the settings store and, for many of them,
 * straight to the window, the renderer or the sound. Awake places the widgets and wires their
 * clicks, Start then fills the fields from what is in effect, and the setters change a field and
 * the store together. Update rewrites the labels from those fields, so a setter does not touch a
 * label. The music and camera zoom sliders are borrowed from the main menu. Resetting everything
 * goes through a second panel, which takes all navigation while it is shown.
 */
#include "frontend/SettingsScreen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "audio/Music.h"
#include "frontend/Menu.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/model/RenderSettings.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DisplayControl.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Screen.h"

namespace quarrow {
namespace {

constexpr float kFirstRow = 118.0f;  // canvas units below the panel's top
constexpr float kLeftColumn = 80.0f;
constexpr float kRightColumn = 760.0f;
constexpr const char* kPreviewSound = "Upgrade";  // what the effects slider plays
constexpr float kPreviewEvery = 0.3f;             // seconds

std::string OnOff(bool on) {
    return on ? "On" : "Off";
}

std::string Percent(float f) {
    // Rounded and not cut off, so a volume that has drifted to 0.6999 still reads 70% and not 69%.
    return fmt::format("{}%", int(std::lround(f * 100.0f)));
}

// The entry of values nearest to value.
template <typename T, typename Distance>
int Nearest(const std::vector<T>& values, const T& value, Distance distance) {
    // An empty list also gives 0, so callers must make sure there is an entry before they use the
    // index. On a tie the earlier entry stays, because the comparison is strict.
    int best = 0;
    for (int i = 1; i < int(values.size()); ++i)
        if (distance(values[std::size_t(i)], value) < distance(values[std::size_t(best)], value))
            best = i;
    return best;
}

int SizeIndex(const std::vector<glm::ivec2>& sizes, glm::ivec2 size) {
    // The distance is the difference in width plus that in height. A window of 1600 x 900 is 500
    // from both 1280 x 720 and 1920 x 1080, so whichever is listed first wins.
    return Nearest(sizes, size, [](glm::ivec2 a, glm::ivec2 b) {
        return std::abs(a.x - b.x) + std::abs(a.y - b.y);
    });
}

int ScaleIndex(const std::vector<float>& scales, float scale) {
    return Nearest(scales, scale, [](float a, float b) { return std::abs(a - b); });
}

}  // namespace

void SettingsScreen::Configure(const DataTable& data) {
    // Cleared first, so that configuring again replaces the sizes and does not add to them.
    windowSizes.clear();
    for (const DataTable& size : data.Tables("windowSize")) {
        const glm::ivec2 s{size.Int("width"), size.Int("height")};
        if (s.x < 320 || s.y < 240) size.Fail("width", "a window is at least 320 x 240");
        windowSizes.push_back(s);
    }
    if (windowSizes.empty()) data.Fail("windowSize", "expected at least one window size");
    uiScales = data.Floats("uiScales");
    // Both lists need an entry: the click on the interface size falls back to uiScales.front().
    if (uiScales.empty()) data.Fail("uiScales", "expected at least one interface size");
    // Written as a negated range check so that a NaN, for which each comparison is false, is
    // refused too.
    for (float s : uiScales)
        if (!(s >= ui::Screen::kMinUserScale && s <= ui::Screen::kMaxUserScale))
            data.Fail("uiScales",
                      fmt::format("interface sizes are {} to {}", ui::Screen::kMinUserScale,
                                  ui::Screen::kMaxUserScale));
    // The stepping takes the next index as the next larger size, so the order matters. Window
    // sizes keep the file's order, which is the order their button goes through.
    std::sort(uiScales.begin(), uiScales.end());
}

// ---------------------------------------------------------------- lifecycle

void SettingsScreen::Awake() {
    LayOut();
}

void SettingsScreen::Start() {
    // What is in effect now: the window and the renderer have read the store already.
    const SettingsStore& s = engine().settings();
    const ui::DisplayControl& display = ui::DisplayControl::Of(engine());
    // The window's own answer comes first; the stored value is used when no window has supplied
    // isFullscreen.
    fullscreenOn = display.isFullscreen ? display.isFullscreen() : s.GetInt(kFullscreenKey, 0) != 0;
    windowedSize = {s.GetInt(kWidthKey, 1280), s.GetInt(kHeightKey, 720)};
    vsyncOn = s.GetInt(kVsyncKey, 1) != 0;
    uiScaleValue = ui::Screen::Of(engine()).userScale();
    const RenderSettings& render = RenderSettings::Of(engine());
    shadowsOn = render.shadows;
    nightLightsOn = render.localLights;
    aimWithMouseOn = s.GetInt(kAimWithMouseKey, 0) != 0;
    cameraShakeOn = s.GetInt(kCameraShakeKey, 1) != 0;
    // LayOut has already connected this slider to ChangeEffectsVolume. Filling in the stored level
    // must not count as a change by the player.
    effectsSlider.SetValueWithoutNotify(AudioManager::StoredEffectsVolume(s));
    // These two rows point at sliders that the menu owns. Without a menu the pointers are not set
    // here, and BuildNavigation and RefreshTexts pass over rows that have no slider.
    if (menu) {
        music.slider = &menu->musicSlider;
        zoom.slider = &menu->cameraZoomSensitivitySlider;
        // Keeps the range above zero, since BuildNavigation takes a twentieth of it as the step.
        zoom.slider->maxValue = std::max(zoom.slider->maxValue, 1e-3f);
    }
    playerName.text = s.GetString(Menu::kUsernameKey);
    // Must follow the slider assignments above, because a slider is added to the navigation only
    // if its row has one by then.
    BuildNavigation();
    RefreshTexts();
}

void SettingsScreen::Update() {
    const ui::DisplayControl& display = ui::DisplayControl::Of(engine());
    // Read again each frame, so the label follows the window even when fullscreen was switched
    // somewhere other than on this screen.
    if (display.isFullscreen) fullscreenOn = display.isFullscreen();
    RefreshTexts();
}

void SettingsScreen::RefreshTexts() {
    fullscreen.choice.label = OnOff(fullscreenOn);
    windowSize.choice.label = fmt::format("{} \u00d7 {}", windowedSize.x, windowedSize.y);
    vsync.choice.label = OnOff(vsyncOn);
    uiScale.choice.label = Percent(uiScaleValue);
    shadows.choice.label = OnOff(shadowsOn);
    nightLights.choice.label = OnOff(nightLightsOn);
    aimWithMouse.choice.label = OnOff(aimWithMouseOn);
    cameraShake.choice.label = OnOff(cameraShakeOn);
    // The music slider's range is the menu's, so its position is turned into a fraction. The
    // effects slider runs from 0 to 1 and its value is the fraction already.
    if (music.slider) music.value.text = Percent(music.slider->normalized());
    effects.value.text = Percent(effectsSlider.value);
    if (zoom.slider) {
        // While the menu shows its text for zoom being off, that text stands in place of the
        // number.
        const bool off = menu && menu->cameraZoomOffTMP.shown;
        zoom.value.text =
            off ? menu->cameraZoomOffTMP.text : fmt::format("{:.1f}", zoom.slider->value);
    }
}

// ---------------------------------------------------------------- changes

void SettingsScreen::SetFullscreen(bool on) {
    fullscreenOn = on;
    // Stored before the window is asked, and stored even when there is no setFullscreen to call;
    // the choice is then kept for later. The window size and vertical sync work the same way.
    engine().settings().SetInt(kFullscreenKey, on ? 1 : 0);
    if (auto& set = ui::DisplayControl::Of(engine()).setFullscreen) set(on);
}

void SettingsScreen::SetWindowSize(glm::ivec2 size) {
    windowedSize = size;
    engine().settings().SetInt(kWidthKey, size.x);
    engine().settings().SetInt(kHeightKey, size.y);
    if (auto& set = ui::DisplayControl::Of(engine()).setWindowSize) set(size);
}

void SettingsScreen::StepWindowSize(int direction) {
    if (windowSizes.empty()) return;
    const int n = int(windowSizes.size());
    // Wraps in both directions: with three sizes, a step of -1 from index 0 gives (0 - 1 + 3) % 3
    // = 2. direction % n lies above -n, so adding n keeps the sum from going negative. A size that
    // is not in the list steps from its nearest entry.
    const int i = (SizeIndex(windowSizes, windowedSize) + direction % n + n) % n;
    SetWindowSize(windowSizes[std::size_t(i)]);
}

void SettingsScreen::SetVsync(bool on) {
    vsyncOn = on;
    engine().settings().SetInt(kVsyncKey, on ? 1 : 0);
    if (auto& set = ui::DisplayControl::Of(engine()).setVsync) set(on);
}

void SettingsScreen::SetUiScale(float scale) {
    ui::Screen& screen = ui::Screen::Of(engine());
    screen.SetUserScale(scale);
    // Read back from the screen and not taken from the argument, so the label and the store hold
    // the scale in use even if the screen adjusted it.
    uiScaleValue = screen.userScale();
    engine().settings().SetFloat(kUiScaleKey, uiScaleValue);
}

void SettingsScreen::StepUiScale(int direction) {
    if (uiScales.empty()) return;
    const int i =
        std::clamp(ScaleIndex(uiScales, uiScaleValue) + direction, 0, int(uiScales.size()) - 1);
    SetUiScale(uiScales[std::size_t(i)]);
}

void SettingsScreen::SetShadows(bool on) {
    shadowsOn = on;
    engine().settings().SetInt(kShadowsKey, on ? 1 : 0);
    RenderSettings::Of(engine()).shadows = on;
}

void SettingsScreen::SetNightLights(bool on) {
    nightLightsOn = on;
    engine().settings().SetInt(kNightLightsKey, on ? 1 : 0);
    RenderSettings::Of(engine()).localLights = on;
}

void SettingsScreen::SetAimWithMouse(bool on) {
    // Nothing is applied here beyond the field and the store, so code that depends on it has to
    // read kAimWithMouseKey. Camera shake is handled likewise.
    aimWithMouseOn = on;
    engine().settings().SetInt(kAimWithMouseKey, on ? 1 : 0);
}

void SettingsScreen::SetCameraShake(bool on) {
    cameraShakeOn = on;
    engine().settings().SetInt(kCameraShakeKey, on ? 1 : 0);
}

void SettingsScreen::ChangeEffectsVolume(float f) {
    // The volume follows each call; the limit below holds back the sound alone.
    AudioManager::ChangeEffectsVolume(engine(), f);
    // A taste of the new level, not a sound per step of the drag.
    const double now = engine().time().time;
    // With calls at 10.0, 10.1 and 10.35 seconds, after a pause, the sound plays at the first and
    // the third: 0.1 is under the limit of 0.3 and 0.35 is not.
    if (now - lastPreview_ < kPreviewEvery) return;
    lastPreview_ = now;
    if (AudioManager* am = engine().FindComponent<AudioManager>()) am->PlaySound(kPreviewSound);
}

void SettingsScreen::AskResetAll() {
    confirmPanel.Show();
    // 1 is the place of confirmNoButton in the order BuildNavigation adds the two buttons, so this
    // number has to change with that order.
    confirmNavigation.focus = 1;  // "Keep" first: a stray press loses nothing
    confirmNavigation.Refresh();
}

// ---------------------------------------------------------------- navigation

void SettingsScreen::BuildNavigation() {
    // The items hold pointers to this object's widgets and to the menu's sliders, so those must
    // outlive the navigation. The order of the calls below is the order in which the focus moves.
    navigation.Clear();
    const auto toggle = [](ui::Button& b) { return NavItem{.button = &b}; };
    navigation.Add(toggle(fullscreen.choice));
    // Sideways goes both ways through the sizes, whereas pressing the button goes forward only.
    navigation.Add(
        {.button = &windowSize.choice, .onSideways = [this](int d) { StepWindowSize(d); }});
    navigation.Add(toggle(vsync.choice));
    navigation.Add({.button = &uiScale.choice, .onSideways = [this](int d) { StepUiScale(d); }});
    navigation.Add(toggle(shadows.choice));
    navigation.Add(toggle(nightLights.choice));
    navigation.Add(toggle(cameraShake.choice));
    if (music.slider) navigation.Add({.slider = music.slider, .step = 0.05f});
    navigation.Add({.slider = &effectsSlider, .step = 0.05f});
    if (zoom.slider) navigation.Add({.slider = zoom.slider, .step = zoom.slider->maxValue / 20});
    navigation.Add(toggle(aimWithMouse.choice));
    navigation.Add(toggle(keyBindings.choice));
    navigation.Add(toggle(changeNameButton));
    navigation.Add(toggle(resetHintsButton));
    navigation.Add(toggle(resetAllButton));
    navigation.Add(toggle(backButton));
    confirmNavigation.Clear();
    confirmNavigation.Add(toggle(confirmYesButton));
    confirmNavigation.Add(toggle(confirmNoButton));
}

void SettingsScreen::Navigate(const NavIntents& intents) {
    // While the question is open it takes all input, and back closes the question alone, leaving
    // the settings open.
    if (confirmPanel.shown) {
        NavIntents sideways = intents;
        sideways.vertical = intents.horizontal;  // the two buttons sit side by side
        // Cleared so that one push moves the focus and is not also passed on as a sideways change.
        sideways.horizontal = 0;
        if (intents.back) {
            CancelResetAll();
            return;
        }
        confirmNavigation.Apply(sideways);
        return;
    }
    if (intents.back) {
        // The selection is dropped before leaving, as the Back button does, so both ways out
        // behave alike.
        navigation.Unselect();
        if (onBack) onBack();
        return;
    }
    navigation.Apply(intents);
}

// ---------------------------------------------------------------- layout and drawing

// Lays a column out from the top down: headings, then rows of a label and its control.
struct Column {
    // The top left corner of the next line. Heading and the two Row methods move y down; Label and
    // Control leave it, so that both land on the same line.
    float x, y;
    static constexpr float kRow = 72.0f, kHeading = 62.0f, kGap = 18.0f;
    static constexpr float kControlAt = 330.0f, kControlWidth = 280.0f;

    void Heading(ui::Text& t, const char* text) {
        t.rect = ui::RectLayout::At({0, 0}, {x, y}, {600, 50});
        t.text = text;
        t.fontSize = 34;
        t.bold = true;
        t.colour = {1.0f, 0.8f, 0.4f, 1.0f};
        y += kHeading;
    }
    void Label(ui::Text& t, const char* text) {
        t.text = text;
        t.rect = ui::RectLayout::At({0, 0}, {x, y}, {kControlAt - 10, 60});
        t.fontSize = 30;
    }
    void Control(ui::Button& b) {
        b.rect = ui::RectLayout::At({0, 0}, {x + kControlAt, y + 4}, {kControlWidth, 54});
        b.fontSize = 26;
        // A colour with no alpha counts as not set. A button that is to keep its own colour must
        // get it before its Row call, as resetAllButton does.
        if (b.colour.a == 0.0f) b.colour = {0.33f, 0.36f, 0.44f, 1.0f};
    }
    void Row(SettingsScreen::Row& row, const char* label) {
        Label(row.label, label);
        Control(row.choice);
        // The number takes the last 70 units of the control's 280. DrawRow makes the slider 90
        // shorter, which leaves a gap of 20 between them.
        row.value.rect =
            ui::RectLayout::At({0, 0}, {x + kControlAt + kControlWidth - 70, y}, {70, 60});
        row.value.fontSize = 26;
        row.value.horizontal = ui::Align::End;
        row.value.colour = {0.95f, 0.85f, 0.6f, 1.0f};
        y += kRow;
    }
    void Row(ui::Text& label, const char* text, ui::Button& control) {
        Label(label, text);
        Control(control);
        y += kRow;
    }
};

void SettingsScreen::LayOut() {
    using ui::RectLayout;
    panel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {1420, 1010});
    // Starts hidden; DrawUI draws nothing until the panel is shown.
    panel.Hide();
    title.rect = RectLayout::At({0.5f, 0}, {0, 22}, {1200, 70});
    title.text = "Settings";
    title.fontSize = 56;
    title.bold = true;
    title.horizontal = ui::Align::Centre;

    // The rows begin at 118 + 62 = 180; seven of them and the gap put the Player heading at 702
    // and the name row at 764. The Back button starts at 910, so one more row would still fit.
    Column left{kLeftColumn, kFirstRow};
    left.Heading(displayHeading, "Display");
    left.Row(fullscreen, "Fullscreen");
    left.Row(windowSize, "Window size");
    left.Row(vsync, "Vertical sync");
    left.Row(uiScale, "Interface size");
    left.Row(shadows, "Shadows");
    left.Row(nightLights, "Night lights");
    left.Row(cameraShake, "Camera shake");
    left.y += Column::kGap;
    left.Heading(playerHeading, "Player");
    changeNameButton.label = "Change Name";
    // Row sets the label's text, here to nothing. The player's name is put in later by Start,
    // which must therefore come after this.
    left.Row(playerName, "", changeNameButton);

    Column right{kRightColumn, kFirstRow};
    right.Heading(soundHeading, "Sound");
    right.Row(music, "Music");
    right.Row(effects, "Sound effects");
    right.y += Column::kGap;
    right.Heading(controlsHeading, "Controls");
    right.Row(zoom, "Camera zoom");
    right.Row(aimWithMouse, "Aim with the mouse");
    right.Row(keyBindings, "Key bindings");
    keyBindings.choice.label = "Change...";
    right.y += Column::kGap;
    right.Heading(startOverHeading, "Start Over");
    resetHintsButton.label = "Show Again";
    right.Row(lobbyHintsLabel, "Lobby hints", resetHintsButton);
    resetAllButton.label = "Reset...";
    resetAllButton.colour = {0.62f, 0.2f, 0.18f, 1.0f};
    right.Row(everythingLabel, "Everything", resetAllButton);

    // Having a slider is what makes DrawRow draw this row as a slider and not as a button.
    effects.slider = &effectsSlider;
    effectsSlider.minValue = 0.0f;
    effectsSlider.maxValue = 1.0f;
    effectsSlider.onValueChanged = [this](float f) { ChangeEffectsVolume(f); };
    // The field is read when the click happens, not now, so the toggle turns round whatever is in
    // effect at that moment.
    fullscreen.choice.onClick = [this] { SetFullscreen(!fullscreenOn); };
    windowSize.choice.onClick = [this] { StepWindowSize(+1); };
    vsync.choice.onClick = [this] { SetVsync(!vsyncOn); };
    uiScale.choice.onClick = [this] {
        // Round and round: past the largest size comes the smallest.
        const int i = ScaleIndex(uiScales, uiScaleValue);
        SetUiScale(i + 1 < int(uiScales.size()) ? uiScales[std::size_t(i + 1)] : uiScales.front());
    };
    shadows.choice.onClick = [this] { SetShadows(!shadowsOn); };
    nightLights.choice.onClick = [this] { SetNightLights(!nightLightsOn); };
    cameraShake.choice.onClick = [this] { SetCameraShake(!cameraShakeOn); };
    aimWithMouse.choice.onClick = [this] { SetAimWithMouse(!aimWithMouseOn); };
    keyBindings.choice.onClick = [this] {
        if (onKeyBindings) onKeyBindings();
    };
    changeNameButton.onClick = [this] {
        if (menu) menu->OpenUsernamePanel();
    };
    resetHintsButton.onClick = [this] {
        if (menu) menu->ResetHints();
    };
    resetAllButton.onClick = [this] { AskResetAll(); };
    backButton.rect = RectLayout::At({0.5f, 1}, {0, -28}, {300, 72});
    backButton.label = "Back";
    backButton.fontSize = 34;
    backButton.onClick = [this] {
        navigation.Unselect();
        if (onBack) onBack();
    };
    LayOutConfirmation();
}

void SettingsScreen::LayOutConfirmation() {
    using ui::RectLayout;
    confirmPanel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {900, 380});
    confirmPanel.colour = {0.12f, 0.06f, 0.06f, 0.97f};
    confirmPanel.Hide();
    confirmText.rect = RectLayout::At({0.5f, 0}, {0, 40}, {800, 180});
    confirmText.text =
        "<b>Reset everything?</b>\nYour name, statistics, unlocked costumes and every setting "
        "are deleted. This cannot be undone.";
    confirmText.fontSize = 32;
    confirmText.wrap = true;
    confirmText.horizontal = ui::Align::Centre;
    confirmText.vertical = ui::Align::Start;
    // The buttons span -360 to -20 and 20 to 360 around the middle. Delete is on the left and
    // first in the navigation, so moving sideways matches what is seen.
    confirmYesButton.rect = RectLayout::At({0.5f, 1}, {-190, -40}, {340, 76});
    confirmYesButton.label = "Delete Everything";
    confirmYesButton.colour = {0.75f, 0.2f, 0.16f, 1.0f};
    confirmYesButton.fontSize = 30;
    confirmYesButton.onClick = [this] {
        // Closed before the menu acts, and closed as well when there is no menu to act.
        confirmPanel.Hide();
        if (menu) menu->ResetAll();
    };
    confirmNoButton.rect = RectLayout::At({0.5f, 1}, {190, -40}, {340, 76});
    confirmNoButton.label = "Keep";
    confirmNoButton.fontSize = 30;
    confirmNoButton.onClick = [this] { CancelResetAll(); };
}

void SettingsScreen::DrawRow(ui::Painter& p, Row& row) {
    p.Draw(row.label);
    if (row.slider) {
        ui::Slider& s = *row.slider;
        // The slider takes the button's place on each draw. For music and zoom this moves the
        // menu's own sliders, so a rectangle set on them elsewhere is overwritten here.
        s.rect = row.choice.rect;
        s.rect.size.x -= 90;
        p.Draw(s);
        p.Draw(row.value);
    } else {
        p.Draw(row.choice);
    }
}

void SettingsScreen::DrawUI(ui::Painter& p) {
    if (!p.BeginPanel(panel)) return;
    p.Draw(title);
    p.Draw(displayHeading);
    p.Draw(soundHeading);
    p.Draw(controlsHeading);
    p.Draw(playerHeading);
    p.Draw(startOverHeading);
    p.Draw(lobbyHintsLabel);
    p.Draw(everythingLabel);
    for (Row* row : {&fullscreen, &windowSize, &vsync, &uiScale, &shadows, &nightLights,
                     &cameraShake, &music, &effects, &zoom, &aimWithMouse, &keyBindings})
        DrawRow(p, *row);
    p.Draw(playerName);
    p.Draw(changeNameButton);
    p.Draw(resetHintsButton);
    p.Draw(resetAllButton);
    p.Draw(backButton);
    p.EndPanel();
    // Begun after the settings panel has ended, so it is a panel of its own drawn later. The early
    // return above means it is not drawn while the settings are hidden.
    if (!p.BeginPanel(confirmPanel)) return;
    p.Draw(confirmText);
    p.Draw(confirmYesButton);
    p.Draw(confirmNoButton);
    p.EndPanel();
}

}  // namespace quarrow
