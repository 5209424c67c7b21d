#pragma once
// Debug aid: a carpet of arrows, one per cell of the pathfinding grid, each turned along the
// flow field (see arrowDirection). Added to the "InGameManager" object only when the flow-field
// debug switch is on.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"

namespace quarrow {

class EnemyPathfinding;

// The process-wide switch (the game's --debug-flowfield flag sets it before scenes are built).
void SetShowFlowField(bool show);
bool ShowFlowField();

class createArrows : public Component {
public:
    // Scene data: the arrow template, copied once per cell.
    std::string tile = "FlowArrow";
    // Found on start: the EnemyPathfinding on this object.
    ComponentRef<EnemyPathfinding> pathfinder;

    void Start() override;
};

}  // namespace quarrow
