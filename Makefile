# Thin wrapper over the CMake presets: installs what a fresh Debian 12 machine lacks,
# then configures, builds, runs or tests. Compiling itself is CMake's job.

# What building the program needs (`make run`, `make package`), what it needs at run time, and
# what only the tests need; `make build` and `make test` install all of them.
BUILD_PACKAGES := cmake ninja-build g++ make pkg-config \
                  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libgl-dev libical-dev \
                  libxcb1-dev zlib1g-dev
RUNTIME_PACKAGES := tzdata qt6-translations-l10n
PACKAGE_PACKAGES := dpkg-dev file
TEST_PACKAGES := libgtest-dev libgmock-dev fonts-dejavu-core poppler-utils \
                 desktop-file-utils appstream man-db locales
PACKAGES := $(BUILD_PACKAGES) $(RUNTIME_PACKAGES) $(PACKAGE_PACKAGES) $(TEST_PACKAGES)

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
	@# The test of decimal points under a Swedish locale needs that locale to exist.
	@if ! locale -a 2>/dev/null | grep -qix 'sv_SE.utf8'; then \
	  if [ "$$(id -u)" = "0" ]; then \
	    echo "Generating the locale sv_SE.UTF-8"; \
	    localedef -i sv_SE -f UTF-8 sv_SE.UTF-8; \
	  else \
	    echo "The locale sv_SE.UTF-8 is missing (its test is skipped). Generate it with:"; \
	    echo "  sudo localedef -i sv_SE -f UTF-8 sv_SE.UTF-8"; \
	  fi; \
	fi

$(BUILD_DEFAULT)/CMakeCache.txt: | deps
	cmake --preset default

build: deps $(BUILD_DEFAULT)/CMakeCache.txt
	cmake --build --preset default -j $(JOBS)

# The program alone, none of the tests; without a display it says so before building.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No graphical display found (DISPLAY and WAYLAND_DISPLAY are empty)."; \
	  echo "Start 'make run' from a desktop session, or run it under Xvfb: xvfb-run make run"; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory deps $(BUILD_DEFAULT)/CMakeCache.txt
	cmake --build --preset default -j $(JOBS) --target skiftora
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
	pdftoppm -png -r 75 -singlefile build/report.pdf docs/report

# The Debian package of an optimized build, in build/release/skiftora_<version>_<arch>.deb,
# with Debian's hardening flags and the environment's CPPFLAGS/CXXFLAGS/LDFLAGS (the release
# preset). dpkg-shlibdeps (dpkg-dev) and file work out its dependencies on the Qt 6 libraries.
# It needs neither GoogleTest nor Qt Test, so it installs only what building needs. Every
# member of the package is stamped with the last commit's time (SOURCE_DATE_EPOCH), so two
# packs of one build are the same bytes. Where lintian is installed it checks the package,
# pedantic hints included, and any finding stops the build.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH

package:
	@$(MAKE) --no-print-directory deps PACKAGES="$(BUILD_PACKAGES) $(RUNTIME_PACKAGES) $(PACKAGE_PACKAGES)"
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	rm -f $(BUILD_RELEASE)/skiftora_*.deb
	cpack --preset release
	@if command -v lintian >/dev/null 2>&1; then \
	  lintian --pedantic --fail-on error,warning,info,pedantic $(BUILD_RELEASE)/skiftora_*.deb; \
	else \
	  echo "lintian is not installed (apt-get install lintian): the package was not checked"; \
	fi

# Every libFuzzer harness of fuzz/ for FUZZ_SECONDS each (ten minutes unless given), in a clang
# build of its own with AddressSanitizer and UndefinedBehaviorSanitizer; what they find lands in
# $(BUILD_FUZZ)/findings/. `make test` replays their seed corpora and fuzz/findings/.
# FUZZ_ONLY="record_path schedule" runs only those.
FUZZ_SECONDS ?= 600
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev

fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_ONLY="$(FUZZ_ONLY)" fuzz/run.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

# The SIGKILL test of saves with STRESS_KILLS kills instead of the 300 of `make test`.
STRESS_KILLS ?= 3000

stress: build
	STRESS_KILLS=$(STRESS_KILLS) ./$(BUILD_DEFAULT)/tests/stress/savekill_tests

# The benchmarks of bench/ in an optimized build of their own, run in one go: the hot paths
# (Google Benchmark), start-up and peak memory beside a small Qt main window with a table
# (offscreen and under Xvfb), the command line's calls, and the data file's load and save
# beside a durable rewrite, printed as one table. See bench/README.md.
BENCH_PACKAGES := libbenchmark-dev jq xvfb xauth valgrind

bench: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	bench/run.sh $(BUILD_BENCH)

format:
	@$(MAKE) --no-print-directory deps PACKAGES=clang-format
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
