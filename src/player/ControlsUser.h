#pragma once
// A component that keeps its own copy of the key bindings (movement, weapons, buying). The
// bindings panel has every one of them reload the stored table after a change.
namespace quarrow {

class ControlsUser {
public:
    virtual ~ControlsUser() = default;
    // Replaces the component's table with Tools::loadControls().
    virtual void UpdateControls() = 0;
};

// Has every ControlsUser of the engine reload the stored bindings.
class Engine;
void UpdateAllControls(Engine& engine);

}  // namespace quarrow
