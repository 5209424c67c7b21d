#pragma once
// One thing a device (or a bot, or a replay) did to the input, as InputState queues it until the
// next tick. Plain data, so a replay file can store the exact stream the game read.
#include <glm/glm.hpp>

#include <cstdint>

namespace quarrow {

struct InputEvent {
    enum class Kind : std::uint8_t {
        Key,
        MouseMove,
        MouseButton,
        Wheel,
        FingerDown,
        FingerMove,
        FingerUp,
        PadAdded,
        PadRemoved,
        PadButton,
        PadAxis,
        ReleaseAll,
        PointerSpace,  // v: the window's size in the pixels that pointer positions use
        Count
    };
    Kind kind = Kind::Key;
    int code = 0;  // key, button or axis; -1 on a finger event made by the mouse
    int pad = 0;   // pad events: the device id
    bool down = false;
    std::int64_t id = 0;  // finger
    glm::vec2 v{0.0f};    // position, or (value, 0)

    bool operator==(const InputEvent&) const = default;
};

}  // namespace quarrow
