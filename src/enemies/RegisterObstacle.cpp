/*
 * Stamps the object's rectangle into the grid cell by cell on start, then reports the change once,
 * after the last cell is written.
 */
#include "enemies/RegisterObstacle.h"

#include "enemies/EnemyPathfinding.h"
#include "platform/core/Log.h"

namespace quarrow {

void RegisterObstacle::Start() {
    controller = engine().FindWithTag("InGameManager");
    EnemyPathfinding* grid = controller ? controller->GetComponent<EnemyPathfinding>() : nullptr;
    if (!grid) {
        Log::Info("Could not find controller!");
        return;
    }
    const glm::vec3 p = transform().position();
    const float x0 = p.x - xOffset, z0 = p.z - zOffset;
    const float x1 = x0 + float(length), z1 = z0 + float(width);
    // The far edge is excluded: length 1 at x 3.5 with offset 0.5 samples only 3.0.
    for (float b = x0; b < x1; b += 1.0f)
        for (float c = z0; c < z1; c += 1.0f) {
            const PathfindingGrid::GridPoint g = grid->GameToGrid(b, c);
            // Parts outside the grid are skipped; the map takes row (z) first.
            if (grid->IsValid(g)) grid->obstacleMap(g.z, g.x) = obstacleType;
        }
    grid->ObstaclesChanged();
}

}  // namespace quarrow
