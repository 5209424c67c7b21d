#pragma once
// The level of the game scene: a fixed map (one of premadeLevels, already in the scene) or, for
// map index 0, a generated grid that the host shares as text rows and every peer builds.
// Lives on the object tagged "InGameManager", beside InGameManager and EnemyPathfinding.
#include <functional>
#include <string>
#include <vector>

#include "match/LevelGenerator.h"
#include "match/LevelObstacles.h"
#include "match/LevelSource.h"
#include "match/LevelText.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"

namespace quarrow {

class LevelMaker : public Component, public LevelGenerator {
public:
    // Scene data, set when the scene is assembled (values from data/level.toml).
    std::vector<ObjectRef> premadeLevels;   // per map index; 0 is the random map's object
    ObjectRef objectDump;                   // parent of every object built from the grid
    std::vector<std::string> levelObjects;  // template name per cell code ("" for Path)
    // Level objects a change destroys, then builds, in one tick (data/level.toml): a whole level
    // is thousands, too many for one tick.
    int changeObjectsPerTick = 1000;

    // Found on start (the pathfinding grid): the origin of the world placement, whose obstacles
    // go with the level.
    ComponentRef<LevelObstacles> pathfindingScript;

    // Network wiring, set by whoever owns the shared-data entity and the global events.
    LevelSource* globalDataScript = nullptr;       // the shared-data entity, once attached
    std::function<void()> raisePlayerLoadedEvent;  // raise PlayerLoadedEvent to every peer
    std::function<bool()> isHost;                  // this peer runs the session
    std::function<void()> emptyWaveSpawners;       // give wave spawning an empty spawner list

    // Running state: the built level (emptied by ClearLevel) and the loader's wait (set at scene
    // load and level changes on clients, cleared once a shared level is built).
    std::vector<ObjectRef> currentLevelObjects;
    bool waitingToLoad = false;

    void Start() override;
    // Loads the shared level once it is ready (while waitingToLoad).
    void Update() override;

    static std::vector<std::string> MakeSyncableLevel(const LevelGrid& grid, int rows, int cols) {
        return quarrow::MakeSyncableLevel(grid, rows, cols);
    }
    static std::optional<LevelGrid> getSyncableLevel(std::span<const std::string> rowsText,
                                                     int rows, int cols) {
        return quarrow::getSyncableLevel(rowsText, rows, cols);
    }

    // Builds an object per non-path cell of map under objectDump; codes without a template are
    // logged and skipped.
    void GenerateLevel();
    // Removes the built level: spawners, obstacle map, objects.
    void ClearLevel();
    // A change to the level in map, spread over ticks: the spawners and obstacle map go at once,
    // the old objects changeObjectsPerTick a tick, then the new ones are built as many a tick
    // (each tick's batch starts in the next). Logs "Level built" when the last is in.
    void ChangeLevelGradually();
    bool changingLevel() const { return changing_; }
    // Host: publishes map through the shared-data entity.
    void ShareLevel();
    // map := the shared level; false (map unchanged) when it cannot be decoded.
    bool LoadLevel();
    void LoadWhenReady() { waitingToLoad = true; }
    void AddDataScript(LevelSource* dataScript) { globalDataScript = dataScript; }
    // PlayerLoadedEvent: the host counts the peer; clients do nothing.
    void OnPlayerLoadedEvent();

    // The world position of cell (r, c): the centre of pathfinding cell (c - 1, r - 1).
    glm::vec3 CellPosition(int r, int c);

private:
    LevelObstacles* Pathfinding();
    // Builds the cells from cell_ on until budget objects are made or the map is done; true when
    // it is done.
    bool BuildCells(int budget);
    void LogBuilt();
    void ContinueChange();

    bool changing_ = false;
    std::vector<ObjectRef> leaving_;  // the old level's objects a change has still to destroy
    int cell_ = 0;                    // the next cell a gradual build looks at (row-major)
};

}  // namespace quarrow
