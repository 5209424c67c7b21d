#pragma once
// The fixed maps: text grids in data/maps/, one character per cell (the legend is in
// data/level.toml). The first line is the north edge (+Z), the first column the west edge (-X).
// A map is placed so that the south-west corner of its start cell 'P' is the world origin,
// where players appear, and must lie inside the pathfinding grid. A bad file stops start-up
// with a DataError naming the file, line and column.
#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/LevelConfig.h"
#include "platform/core/Component.h"

namespace quarrow {

class Engine;
class GameObject;

struct MapPlacement {
    std::string templateName;
    glm::vec3 position;  // world position of the object (the centre of its footprint), Y = 0
};

struct FixedMap {
    std::string name;
    int lines = 0;    // rows of text (cells along Z)
    int columns = 0;  // characters per row (cells along X)
    std::vector<MapPlacement> objects;
    // The ground as rectangles in world X and Z (min, max): the whole map less its void cells.
    std::vector<std::pair<glm::vec2, glm::vec2>> floor;
    std::map<std::string, int> counts;  // objects per template
};

// The pathfinding grid a map must fit in.
struct GridBounds {
    int rows = 100;
    int cols = 100;
    int topLeftX = -50;
    int topLeftZ = -50;
};

FixedMap ParseFixedMap(std::string_view text, const std::string& fileLabel, std::string name,
                       const MapLegend& legend, const GridBounds& grid);
FixedMap LoadFixedMap(const std::filesystem::path& file, std::string name, const MapLegend& legend,
                      const GridBounds& grid);

// On a fixed map's object: builds the map's objects as its children the first time the map is
// shown (one of premadeLevels, activated by the map logic).
class PremadeLevel : public Component {
public:
    // Scene data.
    FixedMap map;
    glm::vec4 wallTint{1.0f};
    // Running state: the objects exist (once per scene).
    bool built = false;

    void Start() override;
};

// Creates a map's object, named after it and inactive until the map is chosen, with its floor.
// Its walls, obstacles, spawners and stores become its children when it is first shown (see
// PremadeLevel): a hidden map costs the engine nothing each frame.
GameObject& BuildPremadeLevel(Engine& engine, const FixedMap& map, const MapEntry& look);
// Creates the map's objects under root (walls tinted with wallTint).
void BuildMapObjects(GameObject& root, const FixedMap& map, const glm::vec4& wallTint);

}  // namespace quarrow
