/*
 * Toggles the pause menu and leads back to the menu scene. Update first serves a request left by
 * RequestMenu, then reads Escape and Start and calls PauseGame or ResumeGame by the paused flag.
 * The flag changes even when the menu object is gone.
 */
#include "player/GameManager.h"

#include <utility>

#include "match/IntersceneGlobal.h"
#include "net/NetSession.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "player/ControlConfig.h"
#include "player/ControlsUser.h"
#include "player/PauseMenu.h"
#include "player/PlayerInput.h"

namespace quarrow {

void GameManager::Update() {
    if (std::exchange(menuRequested_, false)) return LoadMenu();
    // Read before the scene check, so a Start button held since another scene counts as held and
    // does not pause on arrival.
    const bool start = StartPressed();
    if (engine().activeSceneName() != "GameScene") return;
    const InputState* input = engine().Get<InputState>();
    if (!(input && input->GetKeyDown(Key::Escape)) && !start) return;
    if (paused)
        ResumeGame();
    else
        PauseGame();
}

bool GameManager::StartPressed() {
    const InputState* input = engine().Get<InputState>();
    const bool held = input && AnyPadButton(*input, GamepadButton::Start);
    const bool pressed = held && !startHeld_;
    startHeld_ = held;
    return pressed;
}

void GameManager::PauseGame() {
    paused = true;
    if (GameObject* menu = pauseMenuGO.get()) {
        menu->SetActive(true);
        if (auto* face = menu->GetComponent<PauseMenu>()) face->ShowControls(false);
    }
}

void GameManager::ResumeGame() {
    paused = false;
    if (GameObject* menu = pauseMenuGO.get()) menu->SetActive(false);
    if (controlConfig) {
        controlConfig->TurnOffKeyListener();
        controlConfig->SaveControls();
    }
    // Comes after SaveControls, so the components reload the bindings just stored.
    UpdateAllControls(engine());
}

void GameManager::LoadMenu() {
    // Between ticks (a button) the scene loads at once and takes this component with it.
    Engine& e = engine();
    if (IntersceneGlobal* lobby = IntersceneGlobal::Find(e)) e.Destroy(lobby->gameObject());
    e.LoadScene(0);
    // Uses only the local e, as this component may already be gone after LoadScene.
    if (NetSession* net = e.Get<NetSession>()) net->Shutdown();
}

void GameManager::OpenVelmoraWebsite(int i) {
    // 0 picks websiteUrl and 1 contactUrl; another number or an empty address does nothing.
    const std::string* url = i == 0 ? &websiteUrl : i == 1 ? &contactUrl : nullptr;
    if (!url || url->empty()) return;
    if (auto& open = UrlOpener::Of(engine()).open)
        open(*url);
    else
        Log::Info("Open in a browser: " + *url);
}

}  // namespace quarrow
