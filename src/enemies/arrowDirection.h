#pragma once
// Debug aid: turns its object (one arrow of createArrows) every frame to the heading of the
// flow-field cell under it.
#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"

namespace quarrow {

class EnemyPathfinding;

class arrowDirection : public Component {
public:
    // Found on start: the object tagged "InGameManager" and its EnemyPathfinding.
    ObjectRef controller;
    ComponentRef<EnemyPathfinding> pathScript;

    void Start() override;
    void Update() override;
};

}  // namespace quarrow
