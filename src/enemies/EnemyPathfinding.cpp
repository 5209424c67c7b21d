/*
 * Ties the grid search to the scene: creation sizes the tables, then each frame turns the alive
 * players' positions into search cells and passes them on together.
 */
#include "enemies/EnemyPathfinding.h"

#include <climits>

#include "match/InGameManager.h"
#include "match/LevelMaker.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace quarrow {

void EnemyPathfinding::Awake() {
    GameObject* managerObject = InGameManager.get();
    // The member InGameManager hides the class of that name in here, so the type needs its
    // namespace.
    if (!managerObject && gameObject().GetComponent<quarrow::InGameManager>())
        managerObject = &gameObject();
    if (!managerObject) managerObject = engine().FindWithTag("InGameManager");
    InGameManager = managerObject;
    // A managerObject without the component leaves this null, and Update then does nothing; the
    // engine-wide search runs only when no object was found.
    inGameManagerScript = managerObject ? managerObject->GetComponent<quarrow::InGameManager>()
                                        : engine().FindComponent<quarrow::InGameManager>();

    const LevelMaker* maker = managerObject ? managerObject->GetComponent<LevelMaker>() : nullptr;
    if (!maker) {
        // The level maker's defaults, so enemies still find their way on a 100 x 100 grid.
        Log::Warning("EnemyPathfinding found no LevelMaker: using a 100 x 100 grid from -50, -50");
        CreateTables(100, 100, -50, -50);
        return;
    }
    CreateTables(maker->rows, maker->cols, maker->topLeftX, maker->topLeftZ);
}

void EnemyPathfinding::Update() {
    QUARROW_TRACE("flow field");
    if (!inGameManagerScript) return;
    const std::vector<ObjectRef>& alive = inGameManagerScript->alivePlayers;
    cells_.clear();
    for (const ObjectRef& ref : alive) {
        // A player object that has gone has no cell: it starts no search.
        const GameObject* player = ref.get();
        if (!player) {
            // Keeps cells_ in step with alivePlayers, which enemies index by closestPlayer: with
            // the second of three players gone, the third stays at index 2.
            cells_.emplace_back(INT_MIN, INT_MIN);
            continue;
        }
        const glm::vec3 p = player->transform().position();
        cells_.push_back(SearchCellOf(p.x, p.z));
    }
    UpdatePlayers(cells_);
}

}  // namespace quarrow
