#pragma once
// The crosshair that stands in for the system pointer while the player aims with the mouse: a
// ring with four ticks and a dot, light on a dark edge so it reads on bright and dark floors
// alike, by day and by night.
#include <glm/glm.hpp>

struct ImDrawList;

namespace quarrow {

// scale: the interface's pixels per canvas unit (the ring grows with the interface).
void DrawAimCursor(ImDrawList* dl, glm::vec2 at, float scale);

}  // namespace quarrow
