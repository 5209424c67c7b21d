/*
 * Tells the engine's ControlsUser components to reload their key bindings, one after another.
 */
#include "player/ControlsUser.h"

#include "platform/core/Engine.h"

namespace quarrow {

void UpdateAllControls(Engine& engine) {
    for (ControlsUser* user : engine.FindComponents<ControlsUser>(true)) user->UpdateControls();
}

}  // namespace quarrow
