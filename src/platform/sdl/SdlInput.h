#pragma once
// Feeds SDL's keyboard, mouse, touch and game-controller events into the game's InputState.
// Game controllers are opened when plugged in (and those present at start) and closed when
// pulled out. Events the interface is using (a click on a button, typing in a text field) stay
// with the interface.
#include <SDL.h>
#include <glm/glm.hpp>

#include <map>

namespace quarrow {

class InputState;

class SdlInput {
public:
    explicit SdlInput(InputState& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // uiHasMouse: the pointer is over a widget; uiHasText: a text field is being typed in.
    void Handle(const SDL_Event& e, glm::ivec2 windowSize, bool uiHasMouse, bool uiHasText);

private:
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID id);

    InputState& input_;
    glm::ivec2 pointerSpace_{0};  // the window size last told to the input
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace quarrow
