#pragma once
// A movement stick as the player's movement reads it: horizontal and vertical deflection in
// [-1, 1], +vertical away from the player (up the screen). The touch controls' on-screen stick
// and the gamepad's left stick both stand behind it.
namespace quarrow {

class Joystick {
public:
    virtual ~Joystick() = default;
    virtual float Horizontal() const = 0;
    virtual float Vertical() const = 0;
};

}  // namespace quarrow
