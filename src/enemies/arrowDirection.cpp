/*
 * Looks up the pathfinding grid once on start, then reads the cell under the arrow each frame;
 * without a grid, or outside it, the arrow keeps its heading.
 */
#include "enemies/arrowDirection.h"

#include "enemies/EnemyPathfinding.h"
#include "platform/core/Transform.h"

namespace quarrow {

void arrowDirection::Start() {
    controller = engine().FindWithTag("InGameManager");
    pathScript = controller ? controller->GetComponent<EnemyPathfinding>() : nullptr;
}

void arrowDirection::Update() {
    if (!pathScript || !controller) return;
    const glm::vec3 p = transform().position();
    const PathfindingGrid::GridPoint g = pathScript->GameToGrid(p.x, p.z);
    if (!pathScript->IsValid(g)) return;
    // Turn by the difference between the cell's heading and the arrow's own.
    const float turn = pathScript->GetCellDetails(g).direction - transform().yaw();
    // Cell heading 90 and arrow yaw 30 give a turn of 60, added to the present rotation.
    transform().SetRotation(YawRotation(turn) * transform().rotation());
}

}  // namespace quarrow
