/*
 * Lays out the pause menu once in Awake and draws it in DrawUI while the bindings panel is hidden.
 * The buttons pass requests on to GameManager or show the bindings panel. No flag is kept for the
 * swap: DrawUI asks the panel's object each time, so the menu returns as soon as that object is
 * inactive.
 */
#include "player/PauseMenu.h"

#include "platform/ui/Painter.h"
#include "player/GameManager.h"

namespace quarrow {

void PauseMenu::Awake() {
    using ui::RectLayout;
    panel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {560, 520});
    title.rect = RectLayout::At({0.5f, 0}, {0, 30}, {500, 80});
    title.text = "<b>Paused</b>";
    title.fontSize = 64;
    title.horizontal = ui::Align::Centre;
    hint.rect = RectLayout::At({0.5f, 1}, {0, -24}, {500, 40});
    hint.text = "The game goes on while you are here";
    hint.fontSize = 24;
    hint.horizontal = ui::Align::Centre;
    hint.colour = {0.85f, 0.87f, 0.92f, 0.85f};
    const char* labels[] = {"Resume", "Controls", "Back to Menu"};
    ui::Button* buttons[] = {&resumeButton, &controlsButton, &menuButton};
    for (int i = 0; i < 3; ++i) {
        // The offsets are 140, 240 and 340; with a height of 76 this leaves 24 units between
        // buttons.
        buttons[i]->rect = RectLayout::At({0.5f, 0}, {0, 140.0f + 100.0f * float(i)}, {400, 76});
        buttons[i]->label = labels[i];
        buttons[i]->fontSize = 36;
    }
    // The handlers look at gameManager only when clicked, so the reference may be filled after
    // Awake.
    resumeButton.onClick = [this] {
        if (gameManager) gameManager->ResumeGame();
    };
    controlsButton.onClick = [this] { ShowControls(true); };
    menuButton.onClick = [this] {
        if (gameManager) gameManager->RequestMenu();
    };
}

void PauseMenu::ShowControls(bool shown) {
    if (GameObject* o = controlsPanel.get()) o->SetActive(shown);
}

bool PauseMenu::controlsShown() const {
    GameObject* o = controlsPanel.get();
    return o && o->activeSelf();
}

void PauseMenu::DrawUI(ui::Painter& p) {
    if (controlsShown()) return;  // the bindings panel stands in for the menu
    if (!p.BeginPanel(panel)) return;
    p.Draw(title);
    p.Draw(resumeButton);
    p.Draw(controlsButton);
    p.Draw(menuButton);
    p.Draw(hint);
    p.EndPanel();
}

}  // namespace quarrow
