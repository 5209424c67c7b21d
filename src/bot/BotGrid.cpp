/*
 * Answers movement questions on the grid: whether a straight line is clear, how many steps away
 * cells are, how much room can be claimed, and which way leads to a target. StepsFrom and
 * Territory run their own breadth-first floods over free cells, while PathFromPlayer and
 * FieldDistance read the distances and parents already held in g_. Step tables have one entry per
 * cell, addressed through Index.
 */
#include "bot/BotGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

namespace quarrow {
namespace {

// Order matters: the four straight steps come first, because Territory uses only those and
// StepsFrom treats index 4 and up as diagonal.
constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

}  // namespace

bool BotGrid::ClearLine(glm::vec2 a, glm::vec2 b, float clearance) const {
    const float length = glm::length(b - a);
    // Samples lie at most 0.2 apart with both ends included: a length of 0.5 gives 3 intervals and
    // 4 points. The minimum of 1 keeps a zero-length line from dividing by zero.
    const int samples = std::max(1, int(std::ceil(length / 0.2f)));
    for (int i = 0; i <= samples; ++i) {
        const glm::vec2 p = a + (b - a) * (float(i) / float(samples));
        if (!Free(CellOf(p))) return false;
        if (clearance <= 0.0f) continue;
        for (const glm::vec2 d :
             {glm::vec2(clearance, clearance), glm::vec2(-clearance, clearance),
              glm::vec2(clearance, -clearance), glm::vec2(-clearance, -clearance)})
            if (!Free(CellOf(p + d))) return false;
    }
    return true;
}

std::vector<int> BotGrid::StepsFrom(const std::vector<Cell>& sources, int maxSteps) const {
    std::vector<int> steps(std::size_t(cells()), kFar);
    std::deque<Cell> open;
    for (const Cell& s : sources) {
        // A source counts as 0 steps even if its cell is not free; duplicates are queued once.
        if (!g_.IsValid(s) || steps[std::size_t(Index(s))] == 0) continue;
        steps[std::size_t(Index(s))] = 0;
        open.push_back(s);
    }
    while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        const int next = steps[std::size_t(Index(c))] + 1;
        if (next > maxSteps) continue;
        for (int k = 0; k < 8; ++k) {
            const Cell n{c.x + kSteps[k][0], c.z + kSteps[k][1]};
            if (!Free(n) || steps[std::size_t(Index(n))] <= next) continue;
            // A diagonal needs both cells beside it free, so no corner is cut: (2,2) to (3,3)
            // needs (3,2) and (2,3).
            if (k >= 4 && (!Free({c.x + kSteps[k][0], c.z}) || !Free({c.x, c.z + kSteps[k][1]})))
                continue;
            steps[std::size_t(Index(n))] = next;
            open.push_back(n);
        }
    }
    return steps;
}

// Counts the cells reached from start strictly before the zombies, start included; a tie goes to
// the zombies. With firstStep 1, a neighbour is reached at step 2 and counts only if its
// zombieSteps is 3 or more.
int BotGrid::Territory(Cell start, int firstStep, const std::vector<int>& zombieSteps,
                       int depth) const {
    if (!Free(start) || zombieSteps[std::size_t(Index(start))] <= firstStep) return 0;
    std::vector<std::pair<Cell, int>> open{{start, firstStep}};
    std::vector<std::uint8_t> seen(std::size_t(cells()), 0);
    seen[std::size_t(Index(start))] = 1;
    auto visited = [&](Cell c) { return seen[std::size_t(Index(c))] != 0; };
    for (std::size_t i = 0; i < open.size(); ++i) {
        // Copied, since push_back below may move the vector's storage. Entries are never removed,
        // so the final size is the count.
        const auto [c, d] = open[i];
        if (d - firstStep >= depth) continue;
        for (int k = 0; k < 4; ++k) {
            const Cell n{c.x + kSteps[k][0], c.z + kSteps[k][1]};
            if (!Free(n) || zombieSteps[std::size_t(Index(n))] <= d + 1 || visited(n)) continue;
            seen[std::size_t(Index(n))] = 1;
            open.push_back({n, d + 1});
        }
    }
    return int(open.size());
}

// Follows parents back from target, then reverses: the result leaves out the player's cell and
// ends with target. It is empty if target is unreached or is the player's own cell.
std::vector<BotGrid::Cell> BotGrid::PathFromPlayer(Cell target) const {
    std::vector<Cell> path;
    if (FieldDistance(target) == PathfindingTypes::kUnreached) return path;
    Cell c = target;
    // The chain ends at the player's own cell, which is its own parent.
    for (int guard = 0; guard < cells(); ++guard) {
        const PathfindingTypes::Cell d = g_.GetCellDetails(c);
        if (!g_.IsValid(d.parent) || d.parent == c) break;
        path.push_back(c);
        c = d.parent;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

float BotGrid::FieldDistance(Cell target) const {
    if (!g_.IsValid(target) || g_.cellDetails.empty()) return PathfindingTypes::kUnreached;
    return g_.GetCellDetails(target).distance;
}

// Searches a square of cells, 5 by 5 for radius 2, measuring from p itself rather than its cell's
// centre. The first of equal distances wins, and out is left unchanged when nothing is free.
bool BotGrid::NearestFree(glm::vec2 p, int radius, Cell& out) const {
    const Cell at = CellOf(p);
    float best = 1e9f;
    bool found = false;
    for (int dz = -radius; dz <= radius; ++dz)
        for (int dx = -radius; dx <= radius; ++dx) {
            const Cell c{at.x + dx, at.z + dz};
            if (!Free(c)) continue;
            const float d = glm::length(Centre(c) - p);
            if (d < best) {
                best = d;
                out = c;
                found = true;
            }
        }
    return found;
}

}  // namespace quarrow
