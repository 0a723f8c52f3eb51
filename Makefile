# The two commands of the README: `make run` and `make test`. Both install what is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
DEB_BUILD  ?= build-deb
JOBS       ?= $(shell nproc)
NINJA      := -G Ninja
ARGS       ?=

.PHONY: all deps build run deb test test-plain test-asan test-fuzz test-package test-format format

all: build

deps:
	@scripts/install-deps.sh

# CMake's default generator, the road a reader of the README takes by hand, so the test command
# keeps it working; the other builds use Ninja.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

# Runs the program's main job with ARGS, for example: make run ARGS="info bank.syx"; without ARGS
# the desktop app, or where there is no display the command line on a demo folder.
run: build
	@scripts/run.sh $(BUILD) $(ARGS)

# The Debian package $(DEB_BUILD)/kestrune_VERSION_ARCH.deb, built with Debian's compiler flags.
deb: deps
	scripts/build-deb.sh $(DEB_BUILD) $(JOBS)

test: test-format test-plain test-asan test-fuzz test-package

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# Every C++ file of ours as .clang-format shapes it; `make format` shapes them so.
test-format: deps
	scripts/check-format.sh

format: deps
	scripts/check-format.sh --fix

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(NINJA) -DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_WERROR=ON -DKESTRUNE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# Each libFuzzer target for a bounded time (KESTRUNE_FUZZ_SECONDS, 30 s); any finding fails.
test-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) $(NINJA) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_WERROR=ON -DKESTRUNE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# The package: lintian, then unpacked into a scratch root and checked there.
test-package: deb
	scripts/check-package.sh $(DEB_BUILD)
