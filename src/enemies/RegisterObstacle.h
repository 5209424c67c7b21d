#pragma once
// Marks a blocking level object's footprint in the pathfinding grid's obstacle map when it
// starts. Obstacles are only ever added this way or wiped with the whole level.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace quarrow {

class RegisterObstacle : public Component {
public:
    // Scene data, set on the object's template.
    int length = 1;        // footprint extent along X, world units
    int width = 1;         // footprint extent along Z, world units
    float xOffset = 0.5f;  // from the object's position back to the footprint's low-X edge
    float zOffset = 0.5f;  // from the object's position back to the footprint's low-Z edge
    int obstacleType = 1;  // written into the obstacle map; any non-zero value blocks

    // Found on start: the object tagged "InGameManager".
    ObjectRef controller;

    void Start() override;
};

}  // namespace quarrow
