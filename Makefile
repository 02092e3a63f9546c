# Thin wrapper over the CMake presets: installs what a fresh Debian 12 machine lacks,
# then configures, builds, runs or tests. Compiling itself is CMake's job.

PACKAGES := cmake ninja-build g++ make pkg-config \
            qt6-base-dev qt6-base-dev-tools libgl-dev \
            libgtest-dev libgmock-dev fonts-dejavu-core poppler-utils \
            dpkg-dev file libical-dev tzdata

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DEFAULT := build/default
BUILD_ASAN := build/asan
BUILD_RELEASE := build/release
BUILD_FUZZ := build/fuzz
BUILD_BENCH := build/bench

.PHONY: all deps build run test test-asan build-asan screenshot format clean package
.PHONY: fuzz stress
.PHONY: bench

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = "0" ]; then \
	    echo "Installing missing packages:$$missing"; \
	    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	  else \
	    echo "Some packages are missing. Install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD_DEFAULT)/CMakeCache.txt: | deps
	cmake --preset default

build: deps $(BUILD_DEFAULT)/CMakeCache.txt
	cmake --build --preset default -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No graphical display found (DISPLAY and WAYLAND_DISPLAY are empty)."; \
	  echo "Start 'make run' from a desktop session, or run it under Xvfb: xvfb-run make run"; \
	  exit 1; \
	fi
	./$(BUILD_DEFAULT)/app/skiftora

test: build
	QT_QPA_PLATFORM=offscreen ctest --preset default -j $(JOBS)

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

test-asan: build-asan
	QT_QPA_PLATFORM=offscreen ctest --preset asan -j $(JOBS)

# The README's pictures of the window and of the printed month, rendered offscreen from a
# sample month (the report through its PDF).
screenshot: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DEFAULT)/tools/skiftora_screenshot docs/screenshot.png build/report.pdf
	pdftoppm -png -r 50 -singlefile build/report.pdf docs/report

# The Debian package of an optimized build, in build/release/skiftora_<version>_<arch>.deb.
# dpkg-shlibdeps (dpkg-dev) and file work out its dependencies on the Qt 6 libraries.
package: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	rm -f $(BUILD_RELEASE)/skiftora_*.deb
	cpack --preset release

# Every libFuzzer harness of fuzz/ for FUZZ_SECONDS each, in a clang build of its own; what
# they find lands in $(BUILD_FUZZ)/findings/. `make test` replays their seed corpora.
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev

fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

# The SIGKILL test of saves with STRESS_KILLS kills instead of the 300 of `make test`.
STRESS_KILLS ?= 3000

stress: build
	STRESS_KILLS=$(STRESS_KILLS) ./$(BUILD_DEFAULT)/tests/stress/savekill_tests

# The benchmarks of bench/ in an optimized build of their own, run in one go: the hot paths
# (Google Benchmark), start-up and peak memory beside a minimal Qt window, --pdf, and the data
# file's load and save beside cp, printed as one table. See bench/README.md.
BENCH_PACKAGES := libbenchmark-dev hyperfine time jq

bench: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	bench/run.sh $(BUILD_BENCH)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
