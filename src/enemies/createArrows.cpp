/*
 * Holds the debug switch and, on start, lays one arrow template per grid cell; the arrows are not
 * kept here, since they turn themselves.
 */
#include "enemies/createArrows.h"

#include "enemies/EnemyPathfinding.h"
#include "platform/core/Log.h"

namespace quarrow {
namespace {
bool g_showFlowField = false;
}

void SetShowFlowField(bool show) {
    g_showFlowField = show;
}
bool ShowFlowField() {
    return g_showFlowField;
}

void createArrows::Start() {
    pathfinder = gameObject().GetComponent<EnemyPathfinding>();
    if (!pathfinder) {
        Log::Warning("createArrows needs an EnemyPathfinding on its object");
        return;
    }
    // The half unit centres an arrow in its cell: with topLeftX -10, column 0 stands at x -9.5.
    for (int z = 0; z < pathfinder->gridRows; ++z)
        for (int x = 0; x < pathfinder->gridCols; ++x)
            engine().Instantiate(tile, {float(pathfinder->topLeftX) + float(x) + 0.5f, -0.99f,
                                        float(pathfinder->topLeftZ) + float(z) + 0.5f});
}

}  // namespace quarrow
