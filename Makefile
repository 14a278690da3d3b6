# Thin wrapper over CMake. `make run` and `make test` first prepare the machine
# (scripts/setup installs what is missing), then build.
# `make install` installs the suite into PREFIX (DESTDIR is honoured);
# `make package` makes the Debian package in BUILD_DIR.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local

.PHONY: all setup configure build run test bench install package clean

all: build

setup:
	scripts/setup

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what the suite needs to run; `make build` builds the tests and
# benchmarks too.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmor_suite
	scripts/run-suite $(BUILD_DIR)

test: build
	scripts/run-tests $(BUILD_DIR)

bench: build
	scripts/run-bench $(BUILD_DIR)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR)
