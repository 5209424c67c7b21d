/*
 * Translates SDL events one at a time into pushes on the InputState it was given, which must
 * outlive it. Handle is the entry point: it reports a changed window size first, then filters out
 * what the interface is using and forwards the rest under the game's own names. Controllers are
 * kept in a map by SDL's instance id, and that same id names the pad in the added, button, axis
 * and removed pushes. Presses can be withheld for the interface, but releases go through, so
 * nothing stays held down.
 */
#include "platform/sdl/SdlInput.h"

#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/sdl/SdlKeys.h"

namespace quarrow {
namespace {

// Buttons beyond these three, such as side buttons, give no value, and Handle then pushes neither
// a move nor a press for them.
std::optional<MouseButton> Button(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

// Names the face buttons by position rather than by letter: SDL's A is South and its Y is North.
// Buttons without a case here, such as paddles, are ignored.
std::optional<GamepadButton> PadButton(Uint8 b) {
    switch (SDL_GameControllerButton(b)) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        default:
            return std::nullopt;
    }
}

}  // namespace

SdlInput::SdlInput(InputState& input) : input_(input) {
    // On failure the game runs on with keyboard, mouse and touch: no controller events arrive, so
    // the map stays empty.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warningf("Game controllers are not available: {}", SDL_GetError());
        return;
    }
    // Pads already plugged in arrive as "added" events too; nothing more to do here.
}

// Pads are closed before the subsystem that owns them shuts down. No removal is pushed to the
// input here.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// deviceIndex is a position in SDL's current device list and can shift as pads come and go, so it
// is used only to open the pad. The instance id read from the opened pad stays the same while it
// is connected and becomes the map's key.
void SdlInput::OpenController(int deviceIndex) {
    // Joysticks for which SDL has no controller mapping are left alone.
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warningf("Cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // A pad can be announced twice. SDL counts the opens of a device, so this close only undoes
    // the open just made, and the entry already in the map stays valid.
    if (controllers_.contains(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    controllers_[id] = pad;
    input_.PushGamepadAdded(int(id));
    Log::Infof("Game controller connected: {}",
               SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
}

// An id that is not in the map, such as a pad that failed to open, is ignored, so the input hears
// of a removal only for a pad it was told about.
void SdlInput::CloseController(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    input_.PushGamepadRemoved(int(id));
    Log::Info("Game controller disconnected");
}

// windowSize must be in the same units as SDL's mouse coordinates, since mouse positions pass
// unscaled and finger positions are multiplied by it.
void SdlInput::Handle(const SDL_Event& e, glm::ivec2 windowSize, bool uiHasMouse, bool uiHasText) {
    // Sent before the event itself, so that a position is read against the right size.
    // pointerSpace_ starts at zero, so the first event with a real window size reports it.
    if (windowSize != pointerSpace_) {
        pointerSpace_ = windowSize;
        input_.PushPointerSpace(glm::vec2(windowSize));
    }
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Only presses are held back while a text field is in use. A key pressed before the
            // field took over still gets its release; otherwise the game would see it held down.
            if (e.key.repeat || (uiHasText && e.type == SDL_KEYDOWN)) return;
            input_.PushKey(KeyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            return;
        }
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. Passing them on would count each finger
            // twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // a finger, reported as a finger
            input_.PushMouseMove({float(e.motion.x), float(e.motion.y)});
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down && uiHasMouse) return;  // a click on the interface; releases always pass
            if (auto b = Button(e.button.button)) {
                // The position goes first, so that the button acts where it was clicked even if no
                // motion event came before it.
                input_.PushMouseMove({float(e.button.x), float(e.button.y)});
                input_.PushMouseButton(*b, down);
            }
            return;
        }
        case SDL_MOUSEWHEEL:
            if (!uiHasMouse) input_.PushMouseWheel(e.wheel.preciseY);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            input_.mouseActsAsFinger = false;  // a real touch screen: the mouse is only a mouse
            // SDL gives finger positions as fractions of the window: 0.5 across a window 1280 wide
            // becomes 640, the same space as the mouse.
            const glm::vec2 p{e.tfinger.x * float(windowSize.x), e.tfinger.y * float(windowSize.y)};
            const auto id = std::int64_t(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) input_.PushFingerDown(id, p);
            if (e.type == SDL_FINGERMOTION) input_.PushFingerMove(id, p);
            if (e.type == SDL_FINGERUP) input_.PushFingerUp(id, p);
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For this event "which" is a device index; for the removal below it is an instance
            // id. The two must not be swapped.
            OpenController(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(SDL_JoystickID(e.cdevice.which));
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = PadButton(e.cbutton.button))
                input_.PushGamepadButton(int(e.cbutton.which), *b,
                                         e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            // Scales the signed 16-bit value so that 32767 becomes 1.0 and 16384 about 0.5. No
            // dead zone is applied here.
            const float v = float(e.caxis.value) / 32767.0f;
            switch (SDL_GameControllerAxis(e.caxis.axis)) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    input_.PushGamepadAxis(e.caxis.which, GamepadAxis::LeftX, v);
                    break;
                // SDL's sticks point down for +Y; ours point up.
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // A stick pushed fully up reads about -32767, so v is -1 and the game receives
                    // +1.
                    input_.PushGamepadAxis(e.caxis.which, GamepadAxis::LeftY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    input_.PushGamepadAxis(e.caxis.which, GamepadAxis::RightX, v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    input_.PushGamepadAxis(e.caxis.which, GamepadAxis::RightY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Triggers rest at 0 and run up to 32767, so they give 0 to 1 and need no
                    // change of sign.
                    input_.PushGamepadAxis(e.caxis.which, GamepadAxis::LeftTrigger, v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    input_.PushGamepadAxis(e.caxis.which, GamepadAxis::RightTrigger, v);
                    break;
                default:
                    break;
            }
            return;
        }
        case SDL_WINDOWEVENT:
            // Once the focus is gone, the releases of held keys may go to another window, so
            // everything is let go now.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.PushReleaseAll();
            return;
        default:
            return;
    }
}

}  // namespace quarrow
