#pragma once
// Blocky looks read from data/: a list of boxes (size, centre, "#rrggbb" colour, glow, and an
// optional accent share) that a template turns into a BlockyModel. The level's objects and the
// items read the same format. Problems throw DataError naming the file, line and key.
#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace quarrow {

class BlockyModel;
class DataTable;
class GameObject;

struct BoxData {
    glm::vec3 size{1.0f};
    glm::vec3 at{0.0f};
    glm::vec4 colour{1.0f};  // linear RGBA
    float emissive = 0.0f;
    float accent = 0.0f;  // > 0: the box takes the owner's colour code times this (stores)
};
using BoxList = std::vector<BoxData>;

// At least one box, every side above 0.
BoxList ReadBoxes(const DataTable& t, std::string_view key);

// Adds the boxes to the object's model (creating the model when it has none).
BlockyModel& AddBoxes(GameObject& object, const BoxList& boxes);

}  // namespace quarrow
