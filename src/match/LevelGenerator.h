#pragma once
// The random level: a lattice of 2 x 2 path blocks grown from a start cell, stores in 6 x 6
// clearings spread along the growth, and four spawners in 5 x 5 clearings, each joined to the
// paths by a tunnel. The host alone generates; peers receive the result as text.
#include <span>
#include <string>
#include <vector>

#include "match/LevelComponents.h"

namespace quarrow {

class LevelGenerator {
public:
    // Scene data (data/level.toml, [generator]).
    int numberOfStores = 0;  // store kinds: codes 3 ... 3 + numberOfStores - 1
    int storesToCreate = 0;  // stores per random level; at most numberOfStores
    int rows = 100;          // cells along world Z
    int cols = 100;          // cells along world X
    int topLeftX = -50;      // world cell of column 0 (with startX: the start cell)
    int topLeftZ = -50;
    int startX = 0;  // world cell where the path starts
    int startZ = 0;
    float pathNumber = 100;  // target number of carved 2 x 2 path blocks
    int branchLength = 0;    // upper bound of branch lengths

    // Running state, reset by each makeVirtualLevel.
    LevelGrid map;                     // the current grid (empty until generated or loaded)
    int storesCreated = 0;             // stores placed so far
    std::vector<int> remainingStores;  // store codes not used yet, ascending
    int pathsCreated = 0;              // carved blocks and tunnel steps
    int nextStore = 3;                 // the store code being placed

    // Generates a new grid into map. Logs and leaves map alone when the values above cannot
    // produce a level (see CheckConfiguration).
    void makeVirtualLevel();
    // Carves the block at (x, y) (row, column) and grows the path from it with probability prob.
    void makePath(int x, int y, float prob);
    // Clears the 6 x 6 block from (x - 2, y - 2) and puts the store there; false when the block
    // meets a spawner or another store (the cells cleared so far stay Path).
    bool makeStore(int x, int y, int kind);
    // Places spawners with their clearings and tunnels; returns how many were placed.
    int MakeSpawners(int n, std::span<const Pair> locations);

    // Why these values cannot generate a level, or "" when they can.
    std::string CheckConfiguration() const;

private:
    bool AllWall(int x, int y) const;
    void DigTunnel(int sr, int sc, Grid<unsigned char>& visited);
    void PlaceStoreAt(int r, int c);
};

// The step of direction code a in [-1, 3): two cells along a row or a column.
Pair DirectionStep(int a);

}  // namespace quarrow
