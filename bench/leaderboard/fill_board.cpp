// fill_board DATABASE COUNT: a leaderboard filled for the throughput benchmark.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "BenchBoard.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fill_board DATABASE COUNT\n");
        return 2;
    }
    try {
        quarrow::leaderboard::bench::FillBoard(argv[1], std::atoi(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fill_board: %s\n", e.what());
        return 1;
    }
    return 0;
}
