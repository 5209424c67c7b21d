#pragma once
// The fuzz targets' own assertions: a broken invariant of a decoder is a finding like a crash,
// whether the target runs under libFuzzer or replays its corpus in the normal tests (and it
// holds in release builds, where assert is off).
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, \
                         #condition);                                                  \
            std::abort();                                                              \
        }                                                                              \
    } while (0)
