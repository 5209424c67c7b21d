#pragma once
// Still boxes (walls, floors) merged into fewer, larger boxes: a run of wall cells of one
// material becomes one long box, and boxes stacked on each other become one tall box. The
// picture is the same (textures repeat per unit, so a merged wall tiles like its cells), but
// there are far fewer boxes and no hidden faces between neighbours to rasterise, which is most
// of what the software renderer spends its time on.
#include <glm/glm.hpp>

#include <vector>

#include "platform/render/InstancedMesh.h"

namespace quarrow {

struct StillBox {
    GpuInstance box;
    bool casts = true;
};

struct MergedBox {
    GpuInstance box;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;  // of the sphere around the box, for culling
    bool casts = true;
};

// Merges axis-aligned boxes of the same colour, texture, glow and shadow casting that touch
// face to face and match in their other two extents, up to maxLength units along any axis.
// Turned boxes are kept as they are.
std::vector<MergedBox> MergeStillBoxes(const std::vector<StillBox>& boxes, float maxLength = 6.0f);

}  // namespace quarrow
