#pragma once
// Blocky looks read from data/: a list of boxes (size, centre, "#rrggbb" colour, glow) that a
// template turns into a BlockyModel. Problems throw DataError naming the file, line and key.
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
};
using BoxList = std::vector<BoxData>;

// At least one box, every side above 0.
BoxList ReadBoxes(const DataTable& t, std::string_view key);

// Adds the boxes to the object's model (creating the model when it has none).
BlockyModel& AddBoxes(GameObject& object, const BoxList& boxes);

}  // namespace quarrow
