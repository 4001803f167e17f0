# Tumbledown developer entry points. Every target installs what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build run test bench clean servers

deps:
	@scripts/install-deps

build/release/build.ninja: | deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release

build/test/build.ninja: | deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTD_SANITIZE=ON -DTD_WERROR=ON

build: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

run: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target td_run
	@scripts/run-game $(ARGS)

test: deps build/test/build.ninja build/release/build.ninja
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS)
	@# The determinism test once more, optimised: only the targets it needs are built in Release.
	cmake --build build/release -j $(JOBS) --target test_game_determinism
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/release/tests/test_game_determinism

# The servers the game talks to, in the foreground (Ctrl-C stops them); defaults from the settings.
servers: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target tumbledown-scoreboard tumbledown-matchmaker
	@scripts/run-servers $(ARGS)

bench: build
	@scripts/run-bench

# The networking tests under ThreadSanitizer: the session's network thread and the lock it shares
# with the game's thread. Not part of `make test` (CI's time); run it after touching engine/net.
build/tsan/build.ninja: | deps
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
.PHONY: tsan
tsan: deps build/tsan/build.ninja
	cmake --build build/tsan -j $(JOBS) --target test_engine_net
	@# The poor-connection test bounds delays, which ThreadSanitizer's slowness would break.
	TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/test_engine_net --gtest_filter=-PoorConnection.*

clean:
	rm -rf build

# Fuzz the network decoders for FUZZ_SECONDS (default 600); new finds join fuzz/corpus.
FUZZ_SECONDS ?= 600
.PHONY: fuzz
fuzz: deps build/test/build.ninja
	cmake --build build/test --target net_fuzz
	mkdir -p build/test/fuzz/finds
	build/test/fuzz/net_fuzzer build/test/fuzz/finds fuzz/corpus -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10
	build/test/fuzz/net_fuzzer -merge=1 fuzz/corpus build/test/fuzz/finds
