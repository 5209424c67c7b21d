#pragma once
// The world behind the title screen: one of the game's own maps, a camera drifting slowly over
// it, and a few zombies shambling about. Nothing here is networked or plays: the zombies only
// walk from one free spot to another in sight of it, and stand a while.
#include <glm/glm.hpp>

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace quarrow {

class Animator;
class PathfindingGrid;

// Where a backdrop zombie may stand: on the map's floor and off every obstacle.
struct BackdropGround {
    std::vector<std::pair<glm::vec2, glm::vec2>> floor;  // world X/Z rectangles (min, max)
    const PathfindingGrid* obstacles = nullptr;          // the level's obstacle map

    bool Walkable(glm::vec2 xz) const;
    // Every point of the segment, at steps of a quarter unit, with room for radius around it.
    bool ClearPath(glm::vec2 from, glm::vec2 to, float radius) const;
};

class BackdropCamera : public Component {
public:
    // Scene data (data/menu.toml's [Backdrop]): the point looked at goes round an ellipse.
    glm::vec2 centre{0.0f};         // world X/Z of the ellipse's centre
    glm::vec2 radius{10.0f, 6.0f};  // units along X and Z
    float secondsPerLap = 180.0f;
    float height = 14.0f;   // above the floor
    float pitch = 52.0f;    // degrees below the horizon
    float sideways = 0.0f;  // units the camera sits left of the point, so it shows right
    float floorY = -1.0f;

    // Running state: seconds along the lap.
    float lapTime = 0.0f;

    void Start() override { Place(); }
    void Update() override;

private:
    void Place();
};

class WanderingZombie : public Component {
public:
    // Scene data.
    std::shared_ptr<const BackdropGround> ground;
    float speed = 0.8f;                 // units per second
    float turnSpeed = 120.0f;           // degrees per second
    float radius = 0.35f;               // room kept from walls
    float reach = 7.0f;                 // how far a new spot may be
    glm::vec2 restSeconds{1.0f, 4.0f};  // a stand between walks, from .. to

    // Running state.
    glm::vec2 target{0.0f};
    float resting = 0.0f;
    bool walking = false;

    void Start() override;
    void Update() override;

    // A free spot within reach in a straight, clear line; false after a few tries.
    bool PickTarget();

private:
    void Walk(float dt);
    void Face(glm::vec2 direction, float dt);
    Animator* animator_ = nullptr;
};

}  // namespace quarrow
