#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/render/InstancedMesh.h"

namespace quarrow {

// Whether one ground slab's top fills the whole view: every ray from the camera through the
// picture meets it between the near and far planes, so every pixel is drawn (by the slab or by
// something nearer) and the frame needs no clear. grounds: the slabs (any others are ignored).
bool GroundCoversView(const std::vector<GpuInstance>& grounds, const glm::mat4& viewProj);

}  // namespace quarrow
