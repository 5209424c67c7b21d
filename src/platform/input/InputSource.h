#pragma once
// Whoever drives the local player's input instead of the devices: a bot or a replay. While one
// is set, InputState drops what the devices push, and at the start of every tick asks the source
// for that tick's events; the game reads them exactly as it reads a person's.
namespace quarrow {

class InputState;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Pushes this tick's events (InputState::Push...). tick: the ticks completed so far.
    virtual void Feed(InputState& input, long long tick) = 0;
};

}  // namespace quarrow
