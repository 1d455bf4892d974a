# The commands of the README: `make run`, `make test`, `make install`, `make package`.
# Each build runs one of the presets of CMakePresets.json (warnings are errors in all of them).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: deps configure build run test bench sanitize tsan fuzz release clang install package walkthrough-pictures clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake --preset dev -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/src/gui/xsp

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target run_benches

# Installs into PREFIX (/usr/local unless given): make install PREFIX=$$HOME/.local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package xsp_<version>_<arch>.deb, in the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

# Address and undefined-behaviour sanitizers over the whole test suite.
sanitize: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# ThreadSanitizer over the threaded parts (preview and output).
tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

# The optimised build a package is made from, with its tests.
release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

# The developer build with Clang instead of GCC.
clang: deps
	cmake --preset dev-clang
	cmake --build --preset dev-clang -j $(JOBS)

# libFuzzer binaries (clang); run one with e.g. build-fuzz/fuzz/session_loader/fuzz_session_loader -max_total_time=120
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

# The pictures of docs/walkthrough.md: the window test that builds a first
# show, run on a 1920 x 1080 Xvfb display, saves them as it goes.
walkthrough-pictures: build
	xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb XSP_WALKTHROUGH_PICTURES=$(CURDIR)/docs/walkthrough \
	  ./$(BUILD)/tests/gui_editors/test_show_from_scratch showWrittenToACardImageAndReadBack

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-release build-clang
