# The README's two commands, and the rest of the project's chores.
#   make run    install what is missing, build, start the game
#   make test   install what is missing, build (with sanitizers) with the benchmarks, run every test
BUILD      ?= build/release
TEST_BUILD ?= build/test
BENCH_BUILD ?= build/bench
JOBS       ?= $(shell nproc)
# The test build precompiles its common headers; ccache caches such files only when told to.
export CCACHE_SLOPPINESS ?= pch_defines,time_macros
ARGS       ?=

.PHONY: run test build build-test build-clang bench fuzz format clean bootstrap balance soak

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_TESTS=OFF

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/quarrow $(ARGS)

# The test build compiles every benchmark as well (it never runs them), so one that stops
# building fails make test and CI; a tree configured before that is switched over here.
$(TEST_BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARROW_SANITIZE=ON -DQUARROW_BENCH=ON

build-test: bootstrap $(TEST_BUILD)/build.ninja
	@grep -q '^QUARROW_BENCH:BOOL=ON$$' $(TEST_BUILD)/CMakeCache.txt || cmake -S . -B $(TEST_BUILD) -DQUARROW_BENCH=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)

test: build-test
	scripts/run-tests $(TEST_BUILD)

# Online play for SOAK_SECONDS (10 minutes) through lossy, slow links, with its faults; prints
# its figures. make test runs a short game of it.
SOAK_SECONDS ?= 600
soak: build-test
	SOAK_SECONDS=$(SOAK_SECONDS) scripts/soak $(TEST_BUILD)

# The same code base with clang (the fuzz targets need it): tests and all, in build/clang.
CLANG_BUILD ?= build/clang
$(CLANG_BUILD)/build.ninja: | bootstrap
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug

build-clang: bootstrap $(CLANG_BUILD)/build.ninja
	cmake --build $(CLANG_BUILD) -j $(JOBS)

$(BENCH_BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARROW_TESTS=OFF -DQUARROW_BENCH=ON

bench: bootstrap $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	scripts/run-benchmarks $(BENCH_BUILD)

# Headless bot games per difficulty and map kind: the median, lowest and highest round reached.
BALANCE_GAMES ?= 8
BALANCE_JOBS  ?= 4
balance: build
	scripts/balance --binary $(BUILD)/src/app/quarrow --games $(BALANCE_GAMES) --jobs $(BALANCE_JOBS)

# libFuzzer targets of every decoder of outside input; FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
fuzz: bootstrap
	scripts/run-fuzz $(FUZZ_SECONDS)

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
