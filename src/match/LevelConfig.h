#pragma once
// The level's scene data from data/level.toml: the generator's values, the look and footprint of
// every level object, the legend of the fixed maps' text grids and the list of fixed maps. Read
// once at start-up; every problem throws DataError naming the file, line and key.
#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "match/LevelGenerator.h"
#include "platform/model/BoxModelData.h"

namespace quarrow {

class DataTable;

using ModelBoxData = BoxData;
using ModelData = BoxList;

struct StoreKindData {
    std::string templateName;  // "PistolStore", ...
    std::string weaponName;    // the weapon sold ("" at the ammunition store)
    std::string tag;           // "WeaponStore" or "AmmoStore"
    glm::vec4 accent{1.0f};    // the store's colour code
    ModelData goods;           // the model of what it sells
};

struct ObstacleData {
    std::string templateName;
    int length = 1;  // cells along X
    int width = 1;   // cells along Z
    ModelData model;
};

struct StoreLook {
    float area = 3.0f;     // side of the buying area
    float counter = 1.0f;  // side of the solid counter
    glm::vec3 goodsAt{0.0f, 1.3f, 0.0f};
    float goodsScale = 1.0f;  // the goods' model is shown this much larger
    ModelData kiosk;
};

// What a character of a map's text grid stands for.
struct LegendEntry {
    // Void: no ground at all (nothing may be walkable beside it).
    enum class Kind { Floor, Start, Void, Object };
    Kind kind = Kind::Floor;
    std::string templateName;  // Object only
    int length = 1;            // footprint in cells along X (columns of the text)
    int width = 1;             // footprint in cells along Z (lines of the text)
    bool blocks = false;       // Object: stops players and enemies (walls, obstacles)
};
using MapLegend = std::map<char, LegendEntry>;

struct MapEntry {
    std::string name;            // as players see it and statistics keys spell it
    std::filesystem::path file;  // the text grid
    glm::vec4 floor{1.0f};       // ground colour
    glm::vec4 wallTint{1.0f};    // multiplies the walls' colours on this map
};

struct LevelConfig {
    LevelGenerator generator;         // the level maker's scene values (no level generated)
    int changeObjectsPerTick = 1000;  // a level change's objects destroyed or built per tick
    ModelData wall;
    float wallVariation = 0.0f;
    ModelData spawner;
    StoreLook store;
    std::vector<StoreKindData> stores;  // cell code 3 + i
    std::vector<ObstacleData> obstacles;
    ModelData arrow;
    glm::vec4 randomFloor{1.0f};
    MapLegend legend;
    std::vector<MapEntry> maps;  // map indices 1, 2, ...

    // Template name per cell code: "" for Path, then Wall, Spawner and the stores.
    std::vector<std::string> LevelObjects() const;
};

LevelConfig LoadLevelConfig(const std::filesystem::path& file);

}  // namespace quarrow
