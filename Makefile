# Set-up, build and test in one command each; see README.md.
.PHONY: run test test-asan test-terminal-only fuzz bench deps build build-asan clean

JOBS ?= $(shell nproc)

run: build
	./build/nelto

test: build
	ctest --preset default

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# The program as it builds where SDL2 is missing: the terminal display only.
test-terminal-only: deps
	cmake --preset terminal-only >/dev/null
	cmake --build --preset terminal-only -j $(JOBS)
	ctest --preset terminal-only

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	./tests/fuzz/run-all build-fuzz $(FUZZ_SECONDS)

bench: build
	./tests/bench/run-all build

deps:
	./scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

clean:
	rm -rf build build-debug build-asan build-fuzz build-terminal-only
