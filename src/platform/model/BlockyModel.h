#pragma once
// What an object looks like: a list of boxes. Pure data, so headless game code builds the same
// objects; the renderer (quarrow_gfx) draws every active BlockyModel. A box may belong to a named
// part ("head", "torso", "armL", "armR", "legL", "legR", "weapon", ...) that the object's
// Animator poses: the part's PartPose rotates the box about the part's pivot, then offsets it.
//
// The Animator is looked up on the model's own object, else on its nearest ancestor, so a model
// may sit on a child object (a costume under the player) and still follow the player's clips.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace quarrow {

struct ModelBox {
    glm::vec3 size{1.0f};  // full size in units, in the object's local axes
    // Centre relative to the object; for a box of a part, relative to its part's pivot.
    glm::vec3 offset{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 colour{1.0f};  // linear RGBA; alpha < 1 is drawn see-through (after solid boxes)
    std::string part;        // "" = not posed
    std::string texture;     // optional texture name ("" = plain colour): see the renderer's list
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
    glm::vec4 tint{1.0f};  // multiplies every box colour (a fade)
    float flash = 0.0f;    // 0..1: every box washed toward glowing white (a hit landing)
    // Never moves or changes once built (walls, floors): the renderer may keep its boxes from
    // frame to frame instead of recomputing them. Set it before the first rendered frame.
    bool isStatic = false;

    ModelBox& AddBox(glm::vec3 size, glm::vec3 offset, glm::vec4 colour, std::string part = {}) {
        boxes.push_back({size, offset, {1, 0, 0, 0}, colour, std::move(part), {}, 0.0f});
        return boxes.back();
    }
    void AddPart(std::string name, glm::vec3 pivot) { parts.push_back({std::move(name), pivot}); }
    const ModelPart* FindPart(std::string_view name) const {
        for (const ModelPart& p : parts)
            if (p.name == name) return &p;
        return nullptr;
    }
};

}  // namespace quarrow
