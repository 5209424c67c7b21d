#pragma once
// A barricade: a wall a player puts down on the 2-unit grid, turned to one of eight headings,
// that enemies must break through. Its scene object is named after the replicated Name
// ("Barricade " + the placer's name), by which the placer recognises it to pick it up again.
#include <vector>

#include "items/PlacedItem.h"
#include "platform/core/ComponentRef.h"

namespace quarrow {

class InGameManager;
class Transform;

class Barricade : public PlacedItem {
public:
    // Scene data (the template).
    ComponentRef<InGameManager> inGameManager;                               // set by the creator
    std::vector<float> eightDirections{0, 45, 90, 135, 180, 225, 270, 315};  // degrees

    void Attached() override;
    void SetName();
    // Host, at creation: turns the (unrotated) barricade to the heading nearest the player's.
    void SetRotation(const Transform& playerTransform);
    float Closest8Direction(const Transform& playerTransform) const;
    // The heading snap on a yaw in [0, 360): the first entry strictly nearest, compared without
    // wrapping around the circle (350 -> 315 with the usual eight); 360 with no entries.
    static float Closest8Direction(float yaw, const std::vector<float>& directions);

protected:
    void OnHealthUsedUp() override;
};

}  // namespace quarrow
