#include "app/Crowd.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "enemies/EnemyMovement.h"
#include "enemies/EnemyPathfinding.h"
#include "enemies/EnemySpawning.h"
#include "enemies/NetworkedObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace quarrow {
namespace {

constexpr float kNearest = 2.5f;  // cells from the player: not on top of him
constexpr float kFarthest = 9.0f;

// The open cells the flow field reaches from the player, nearest first.
std::vector<glm::vec3> OpenCellsAround(const EnemyPathfinding& grid) {
    std::vector<std::pair<float, glm::vec3>> cells;
    for (int z = 0; z < grid.gridRows; ++z)
        for (int x = 0; x < grid.gridCols; ++x) {
            const float d = grid.GetCellDetails({x, z}).distance;
            if (d < kNearest || d > kFarthest) continue;
            cells.push_back(
                {d, {float(grid.topLeftX + x) + 0.5f, 0.0f, float(grid.topLeftZ + z) + 0.5f}});
        }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<glm::vec3> out;
    for (const auto& c : cells) out.push_back(c.second);
    return out;
}

}  // namespace

void AddCrowd(Engine& engine, int count) {
    if (count <= 0) return;
    auto done = std::make_shared<bool>(false);
    engine.AddHook(Phase::LateUpdate, [&engine, count, done] {
        if (*done) return;
        auto* spawning = engine.FindComponent<EnemySpawning>();
        auto* grid = engine.FindComponent<EnemyPathfinding>();
        if (!spawning || !grid || spawning->spawners.empty()) return;
        const std::vector<glm::vec3> cells = OpenCellsAround(*grid);
        if (cells.empty()) return;  // the field has not reached the player's surroundings yet
        *done = true;
        // Spread over the ring: every k-th cell, so they do not all stand in one corner.
        const std::size_t step = std::max<std::size_t>(1, cells.size() / std::size_t(count));
        int made = 0;
        for (std::size_t i = 0; made < count; i += step, ++made) {
            const glm::vec3 at = cells[i % cells.size()];
            GameObject* zombie = CreateNetworked(engine, spawning->zombiePrefab, at);
            if (!zombie) break;
            zombie->transform().SetPosition(at);  // it hides itself below ground on creation
            // Harmless: the scene is for measuring, and wants the player alive with his lights.
            if (auto* movement = zombie->GetComponent<EnemyMovement>()) movement->enemyDamage = 0;
            zombie->SetActive(true);
            spawning->enemiesAlive += 1.0f;
        }
        Log::Infof("Crowd: {} zombies around the player", made);
    });
}

}  // namespace quarrow
