#pragma once
// The pause menu of the game scene and the way back to the menu. Escape (or a gamepad's Start)
// toggles the pause menu in the game scene only. Pausing only shows the menu: the session is
// shared with other peers, so the game keeps running. Resuming stores the key bindings and has
// the player's components reload them.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"

namespace quarrow {

class ControlConfig;

// Opens a web address in the system browser; the window provides it. An Engine service.
struct UrlOpener {
    std::function<void(const std::string& url)> open;

    static UrlOpener& Of(Engine& engine) {
        if (UrlOpener* u = engine.Get<UrlOpener>()) return *u;
        return engine.Provide(std::make_unique<UrlOpener>());
    }
};

class GameManager : public Component {
public:
    // Scene data.
    ObjectRef pauseMenuGO;
    ComponentRef<ControlConfig> controlConfig;  // the bindings panel of the pause menu
    std::string websiteUrl;                     // the maker's web site and contact page
    std::string contactUrl;

    // Running state, per scene.
    bool paused = false;

    void Update() override;

    void PauseGame();
    void ResumeGame();
    void LoadMenu();
    // From the interface (drawn between ticks): LoadMenu at the start of the next frame, so the
    // screen that asked is not destroyed under its own button.
    void RequestMenu() { menuRequested_ = true; }
    void ResetGame() {}
    void OpenVelmoraWebsite(int i);

private:
    bool StartPressed();
    bool startHeld_ = false;
    bool menuRequested_ = false;
};

}  // namespace quarrow
