/*
 * Runs the panel on which players rebind keys. Awake loads the stored table, or takes the defaults
 * when nothing usable is stored, then builds the widgets. A Change button calls ChangeControls,
 * which records the binding and starts listening; Update then puts the next key pressed into the
 * table and refreshes the labels from it. Edits live in the panel's own copy until SaveControls
 * writes it to the settings, which OnDestroy does.
 */
#include "player/ControlConfig.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Painter.h"

namespace quarrow {
namespace {
// The first eight names fill the left column and the last eight the right, so each player's block
// must stay eight long.
constexpr std::string_view kPanelOrder[] = {
    "leftP1", "rightP1", "upP1", "downP1", "shootP1", "nextP1", "previousP1", "buyP1",
    "leftP2", "rightP2", "upP2", "downP2", "shootP2", "nextP2", "previousP2", "buyP2"};
constexpr float kRowHeight = 58.0f;
constexpr float kFirstRow = 150.0f;
}  // namespace

void ControlConfig::Awake() {
    const BindingTable stored = Tools::loadControls(engine().settings());
    if (stored.empty())
        RestoreDefaults();
    else
        controls = stored;
    BuildWidgets();
    RefreshLabels();
}

void ControlConfig::BuildWidgets() {
    using ui::RectLayout;
    panel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {1240, 790});
    title.rect = RectLayout::At({0.5f, 0}, {0, 24}, {1100, 70});
    title.text = "<b>Controls</b>";
    title.fontSize = 54;
    title.horizontal = ui::Align::Centre;
    for (int column = 0; column < 2; ++column) {
        ui::Text& heading = column == 0 ? playerOneHeading : playerTwoHeading;
        heading.rect = RectLayout::At({0, 0}, {60.0f + 600.0f * float(column), 96}, {520, 48});
        heading.text = column == 0 ? "<b>Player 1</b>" : "<b>Player 2</b>";
        heading.fontSize = 36;
        heading.colour = {1.0f, 0.8f, 0.4f, 1.0f};
    }
    rows.clear();
    for (std::size_t i = 0; i < std::size(kPanelOrder); ++i) {
        const float x = 60.0f + 600.0f * float(i / 8);
        // Entry 10 (upP2), for example, gets x = 60 + 600 * 1 = 660 and y = 150 + 58 * 2 = 266.
        const float y = kFirstRow + kRowHeight * float(i % 8);
        Row& row = rows.emplace_back();
        row.binding = std::string(kPanelOrder[i]);
        row.label.rect = RectLayout::At({0, 0}, {x, y}, {360, 50});
        row.label.fontSize = 30;
        row.change.rect = RectLayout::At({0, 0}, {x + 370.0f, y + 3.0f}, {160, 44});
        row.change.label = "Change";
        row.change.fontSize = 26;
    }
    // Rows are not moved again after this point, so the buttons may keep their address.
    for (Row& row : rows) row.change.onClick = [this, name = row.binding] { ChangeControls(name); };
    enterNewControlTMP.rect = RectLayout::At({0.5f, 1}, {0, -128}, {1100, 50});
    enterNewControlTMP.fontSize = 34;
    enterNewControlTMP.horizontal = ui::Align::Centre;
    enterNewControlTMP.colour = {1.0f, 0.85f, 0.3f, 1.0f};
    restoreDefaultsButton.rect = RectLayout::At({0.5f, 1}, {-330, -40}, {300, 64});
    restoreDefaultsButton.label = "Restore Defaults";
    // Resets only the panel's copy; the settings keep the old keys until the next save.
    restoreDefaultsButton.onClick = [this] { RestoreDefaults(); };
    cancelButton.rect = RectLayout::At({0.5f, 1}, {0, -40}, {300, 64});
    cancelButton.label = "Cancel";
    cancelButton.onClick = [this] { TurnOffKeyListener(); };
    backButton.rect = RectLayout::At({0.5f, 1}, {330, -40}, {300, 64});
    backButton.label = "Back";
    backButton.onClick = [this] {
        TurnOffKeyListener();
        if (onBack) onBack();
    };
}

// Pressing another row's button while already listening just switches the awaited binding.
void ControlConfig::ChangeControls(std::string_view newControl) {
    control = std::string(newControl);
    keyListener = true;
}

void ControlConfig::Update() {
    if (keyListener) CaptureKey();
    RefreshLabels();
}

void ControlConfig::CaptureKey() {
    const InputState* input = engine().Get<InputState>();
    // Without an input service, or on a frame with no key event, the panel keeps listening.
    if (!input || input->keyEvents().empty()) return;
    // The frame's first key event wins and the others in that frame are ignored.
    const std::string key(KeyName(input->keyEvents().front().key));
    controls.Set(control, key);
    // One press ends the wait, so later typing leaves the table alone.
    keyListener = false;
    Log::Info("Changed " + control + " to " + key);
}

void ControlConfig::RefreshLabels() {
    enterNewControlTMP.shown = keyListener;
    std::string what(BindingLabel(control));
    // Drops the label's ending for the prompt: "Shoot: " becomes "Shoot".
    if (what.ends_with(": ")) what.resize(what.size() - 2);
    const char* who = control.ends_with("P2") ? "Player 2" : "Player 1";
    enterNewControlTMP.text = fmt::format("Press a key for <b>{} {}</b>", who, what);
    // Rebuilt from the table on every update, so a new key or a restore shows without any
    // notification.
    for (Row& row : rows)
        row.label.text = std::string(BindingLabel(row.binding)) + controls.Key(row.binding);
}

void ControlConfig::SaveControls() {
    Tools::SaveControls(engine().settings(), controls);
}

void ControlConfig::OnDestroy() {
    SaveControls();
}

// The pointer leads into rows, so it is valid only until rows is rebuilt.
const ui::Text* ControlConfig::Label(std::string_view binding) const {
    for (const Row& row : rows)
        if (row.binding == binding) return &row.label;
    return nullptr;
}

void ControlConfig::DrawUI(ui::Painter& p) {
    // Leaving here skips EndPanel too, which keeps the two calls paired.
    if (!p.BeginPanel(panel)) return;
    p.Draw(title);
    p.Draw(playerOneHeading);
    p.Draw(playerTwoHeading);
    for (Row& row : rows) {
        p.Draw(row.label);
        p.Draw(row.change);
    }
    p.Draw(enterNewControlTMP);
    p.Draw(restoreDefaultsButton);
    p.Draw(cancelButton);
    p.Draw(backButton);
    p.EndPanel();
}

}  // namespace quarrow
