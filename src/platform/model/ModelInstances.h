#pragma once
// From BlockyModels to world-space boxes: the posing and culling the renderer does each frame,
// kept free of GL so it is tested headless.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/Frustum.h"

namespace quarrow {

class Engine;

// One box to draw: the unit cube (-0.5..0.5 on each axis) through world.
struct BoxInstance {
    glm::mat4 world{1.0f};
    glm::vec4 colour{1.0f};  // box colour x model tint
    float emissive = 0.0f;
    const std::string* texture = nullptr;  // transient: valid while the model lives
    bool castsShadow = true;
};

// The object-space matrix of a box, with its part posed (pose may be null: the rest pose).
glm::mat4 BoxMatrix(const BlockyModel& model, const ModelBox& box, const Pose* pose);
// Appends every box of the model through objectWorld.
void AppendModelBoxes(const BlockyModel& model, const Pose* pose, const glm::mat4& objectWorld,
                      std::vector<BoxInstance>& out);
// Per box, the faces that lie wholly inside another opaque box of the list (a head's top under
// its hair, a leg's top inside the hips): never seen from anywhere, so never drawn. Bit f is face
// f of the unit cube in the order +X, -X, +Y, -Y, +Z, -Z; see-through boxes neither hide nor
// get hidden faces. masks is resized to boxes.size().
void HiddenFaces(const std::vector<BoxInstance>& boxes, std::vector<std::uint8_t>& masks);
// HiddenFaces worked out once for a model: boxes of one part move together, so what they hide of
// each other holds in every pose; only pairs of different parts close enough to touch are left
// to test per pose.
struct HiddenFacePlan {
    std::vector<std::uint8_t> rigid;  // per box: the faces its own part hides
    std::vector<std::pair<std::uint16_t, std::uint16_t>> across;  // (box, a box that may hide it)
};
HiddenFacePlan PlanHiddenFaces(const BlockyModel& model);
// The same as HiddenFaces(boxes) for the model's boxes as AppendModelBoxes gives them.
void HiddenFaces(const HiddenFacePlan& plan, const std::vector<BoxInstance>& boxes,
                 std::vector<std::uint8_t>& masks);
// Changes whenever the model's boxes change shape, place, part or opacity (a plan then is stale).
std::uint64_t ShapeKey(const BlockyModel& model);
// A sphere around the model in its object's space (centre at the object), loose enough to hold
// any pose: parts are allowed to turn freely about their pivots.
float ModelRadius(const BlockyModel& model);
// The pose that drives the model: its object's Animator, else its nearest ancestor's.
const Pose* FindPose(const BlockyModel& model);

struct CollectStats {
    int models = 0;  // visible models considered
    int culled = 0;  // of those, outside the frustum
    int boxes = 0;   // boxes appended
};

// Every shown model (active, enabled, visible) that touches the frustum. castersOnly: only
// models that cast shadows, and only their boxes (for shadow maps). skipStatic: leave out
// models marked isStatic (the caller keeps those itself).
CollectStats CollectBoxes(Engine& engine, const Frustum& frustum, std::vector<BoxInstance>& out,
                          bool castersOnly = false, bool skipStatic = false);

}  // namespace quarrow
