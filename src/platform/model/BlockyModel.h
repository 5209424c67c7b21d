#pragma once
// What an object looks like: a list of boxes. Pure data, so headless game code builds the same
// objects; the renderer (quarrow_gfx) draws every active BlockyModel. A box may belong to a named
// part ("head", "torso", "armL", "armR", "legL", "legR", "weapon", ...) that the object's
// Animator poses: the part's PartPose rotates the box about the part's pivot, then offsets it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace quarrow {

struct ModelBox {
    glm::vec3 size{1.0f};    // full size in units, in the object's local axes
    glm::vec3 offset{0.0f};  // centre relative to the object (or to its part's pivot)
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 colour{1.0f};  // linear RGBA
    std::string part;        // "" = not posed
    std::string texture;     // optional texture name ("" = plain colour)
    float emissive = 0.0f;   // 0..1: glows regardless of lighting (muzzle flashes, screens, eyes)
};

struct ModelPart {
    std::string name;
    glm::vec3 pivot{0.0f};  // where the part turns (a shoulder, a hip), relative to the object
};

class BlockyModel : public Component {
public:
    // Scene data, set by templates.
    std::vector<ModelBox> boxes;
    std::vector<ModelPart> parts;
    bool castsShadow = true;
    bool visible = true;
    glm::vec4 tint{1.0f};  // multiplies every box colour (a flash on hit, a fade)

    ModelBox& AddBox(glm::vec3 size, glm::vec3 offset, glm::vec4 colour, std::string part = {}) {
        boxes.push_back({size, offset, {1, 0, 0, 0}, colour, std::move(part), {}, 0.0f});
        return boxes.back();
    }
};

}  // namespace quarrow
