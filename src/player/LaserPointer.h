#pragma once
// The aim line from the muzzle of the equipped weapon: a line from this object along its forward
// direction to the first collider it meets. The weapons component moves the object to the
// muzzle and shows it only for weapons that have one.
#include "platform/core/Component.h"

namespace quarrow {

class LineRenderer;

class LaserPointer : public Component {
public:
    static constexpr float kNoHitLength = 5000.0f;

    // Running state: the line on this object, found on start.
    LineRenderer* lr = nullptr;

    void Start() override;
    void Update() override;
};

}  // namespace quarrow
