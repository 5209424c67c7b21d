#pragma once
// The bindings panel (in the game scene's pause menu): the sixteen bindings with the keys bound
// now, a button per binding that waits for the next key, a way back to the defaults. The table
// is stored when the panel goes (its scene is left) and when the pause menu is resumed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"
#include "player/BindingTable.h"

namespace quarrow {

class ControlConfig : public Component, public ui::Drawable {
public:
    // One binding on the panel: its label ("Shoot: Space") and the button that rebinds it.
    struct Row {
        std::string binding;
        ui::Text label;
        ui::Button change;
    };

    // Scene data: the widgets, laid out on creation.
    ui::Panel panel;
    ui::Text title, playerOneHeading, playerTwoHeading;
    ui::Text enterNewControlTMP;  // shown while the panel waits for a key
    std::vector<Row> rows;        // P1 bindings, then P2, in the panel's order
    ui::Button restoreDefaultsButton, cancelButton, backButton;
    std::function<void()> onBack;  // set by the pause menu: closes the panel

    // Running state, per panel (reset when the panel is created).
    bool keyListener = false;
    std::string control;  // the binding the next key replaces
    BindingTable controls = BindingTable::Defaults();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 60; }

    void ChangeControls(std::string_view newControl);
    void TurnOffKeyListener() { keyListener = false; }
    void RestoreDefaults() { controls = BindingTable::Defaults(); }
    void SaveControls();

    // The label widget of a binding ("shootP1"), or null.
    const ui::Text* Label(std::string_view binding) const;

private:
    void BuildWidgets();
    void CaptureKey();
    void RefreshLabels();
};

}  // namespace quarrow
