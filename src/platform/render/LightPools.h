#pragma once
// Where a local light can brighten the floor (y = 0): the rectangle its light pool is drawn
// over. A spot light's is only what its cone reaches; every texel of a pool costs the software
// renderer a blend, and a flashlight's cone is a small part of the circle its range spans.
#include <glm/glm.hpp>

#include <optional>

#include "platform/render/SceneGather.h"

namespace quarrow {

// xz min, xz max; none when the light cannot reach the floor.
std::optional<glm::vec4> PoolRect(const LocalLight& light, bool spot);

}  // namespace quarrow
