#pragma once
// SDL's key codes to the game's key names (platform/input/Key.h).
#include <SDL.h>

#include "platform/input/Key.h"

namespace quarrow {

// Key::None for a key the table has no name for.
Key KeyFromSdl(SDL_Keycode code);

}  // namespace quarrow
