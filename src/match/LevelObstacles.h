#pragma once
// The flow field as the level maker sees it: where its grid's corner lies and wiping the
// obstacles of a level being cleared. EnemyPathfinding (enemies, the folder above) implements it
// beside the level maker, so the level stays free of the enemies that walk it.
namespace quarrow {

class LevelObstacles {
public:
    virtual ~LevelObstacles() = default;
    // World X and Z of the grid's low corner.
    virtual int GridCornerX() const = 0;
    virtual int GridCornerZ() const = 0;
    // Every cell free again.
    virtual void ClearObstacles() = 0;
};

}  // namespace quarrow
