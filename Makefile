# Thin wrapper around CMake. `make play` builds and launches the game, `make test` builds and runs every test.
BUILD_DIR ?= build/release
TEST_DIR ?= build/test
SANITIZE_DIR ?= build/sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test test-sanitize fuzz bench deps clean

deps:
	@tools/install-deps

play: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DPITCHFLICK_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target pitchflick
	$(BUILD_DIR)/app/pitchflick $(ARGS)

test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DPITCHFLICK_SANITIZE=ON -DPITCHFLICK_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE realtime

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS on its seed corpus.
FUZZ_DIR ?= build/fuzz
FUZZ_SECONDS ?= 20
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPITCHFLICK_FUZZ=ON -DPITCHFLICK_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	tools/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

bench: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)
	bench/run-all $(BUILD_DIR)

clean:
	rm -rf build
