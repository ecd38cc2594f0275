# Set-up, build and test in one command each; see README.md.
#   make               builds the program (build/nelto) and nothing else; installs no packages
#   make run           installs what building and running needs, builds the program, starts it
#   make test          installs what the tests need, builds everything, runs every test
#   make install       builds the program and installs it under prefix (below DESTDIR when set)
.PHONY: all run test test-asan test-terminal-only test-clang fuzz bench package install deps \
        test-deps build clean check-format

JOBS ?= $(shell nproc)
prefix ?= /usr/local

all:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS) --target nelto

run: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS) --target nelto
	./build/nelto

test: build
	ctest --preset default

test-asan: test-deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# The program as it builds where SDL2 is missing: the terminal display only.
test-terminal-only: test-deps
	cmake --preset terminal-only >/dev/null
	cmake --build --preset terminal-only -j $(JOBS)
	ctest --preset terminal-only

# The whole tree, benchmarks included, with clang.
test-clang: test-deps
	cmake --preset clang >/dev/null
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang

fuzz: test-deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	./tests/fuzz/run-all build-fuzz $(FUZZ_SECONDS)

# Every C and C++ file as .clang-format has it (scripts/check-format --fix formats them).
check-format: test-deps
	./scripts/check-format

bench: build
	./tests/bench/run-all build

# A Debian package of the program, its window display and their files, in build/.
package: build
	cd build && cpack -G DEB

install: all
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(prefix)"

deps:
	./scripts/install-deps

test-deps:
	./scripts/install-deps --test

build: test-deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

clean:
	rm -rf build build-debug build-asan build-fuzz build-terminal-only build-clang
