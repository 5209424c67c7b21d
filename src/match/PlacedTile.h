#pragma once
// The tile of a position: the integer parts of X and Z, truncated toward zero (so -0.7 and 0.4
// share tile 0). Placed items are unique per tile.
#include <glm/glm.hpp>

namespace quarrow {

struct Tile {
    int x, z;
    bool operator==(const Tile&) const = default;
};

inline Tile TileOf(const glm::vec3& p) { return {int(p.x), int(p.z)}; }

}  // namespace quarrow
