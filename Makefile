# The front door: `make run` and `make test` install what is missing first.
BUILD ?= build
# Warnings are errors: the project builds clean on Debian 12's compilers.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOTRAVO_WERROR=ON

.PHONY: deps configure build test check asan-test bench run windows package web web-run fuzz format clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

test: build
	@scripts/can-run-32bit >/dev/null || echo "make test: $$(scripts/can-run-32bit); the 32-bit Wine runs are reported as skipped; the 64-bit ones run, and the 32-bit arithmetic runs under qemu-i386"
	@cd $(BUILD) && ctest --output-on-failure --timeout 300 -j2

# What CI runs: make test, then the suites built with AddressSanitizer and
# UndefinedBehaviorSanitizer (any report ends the run), without the
# cross-builds, the packages and the live JACK clocks judged in real time
# (label timing), which the slower sanitized program cannot keep up with; the
# JACK client, its ring and the window that follows are run sanitized.
check: test asan-test

asan-test: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan -j2 --timeout 300 --label-exclude "package|timing"

# The 32-bit Windows program, cross-built: $(BUILD)/windows-i686/notravo.exe
windows: configure
	@cmake --build $(BUILD) --target notravo_windows_i686
	@file $(BUILD)/windows-i686/notravo.exe

# What people download, in $(BUILD): the Debian package (CPack over the install
# rules) and the zip of the 32-bit Windows program.
package: build
	@cmake --build $(BUILD) --target package notravo_win32_zip
	@ls -l $(BUILD)/notravo_*_amd64.deb $(BUILD)/notravo-*-win32.zip

# The web page as a static site: $(BUILD)/web (the core compiled to
# WebAssembly, the page, its service worker, manifest and icons).
web: configure
	@cmake --build $(BUILD) --target notravo_web
	@echo "make web: the site is in $(BUILD)/web"

# Serves the site on 127.0.0.1 (a free port unless WEB_PORT names one) and
# prints its address; Ctrl+C stops it.
WEB_PORT ?= 0
web-run: web
	@python3 -u -m http.server --bind 127.0.0.1 --directory $(BUILD)/web $(WEB_PORT)

# Builds the program and what it links, nothing else: configuring only writes
# the build files (the cross-builds and the page are built when their own
# targets are), so a fresh clone starts the window after one compile of the
# program's sources.
run: configure
	@cmake --build $(BUILD) --target notravo
	@scripts/run-notravo $(BUILD)/notravo $(BUILD)/notravo.png

bench: deps
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOTRAVO_BUILD_BENCH=ON \
	  -DNOTRAVO_BUILD_TESTS=OFF >/dev/null
	@cmake --build build-bench
	@bench/run-all build-bench

FUZZ_SECONDS ?= 600
fuzz: deps
	@CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DNOTRAVO_BUILD_FUZZ=ON -DNOTRAVO_BUILD_TESTS=OFF -DNOTRAVO_BUILD_GUI=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined" >/dev/null
	@cmake --build build-fuzz --target complete_number_fuzz clock_tempo_fuzz clean_clock_fuzz tempo_estimator_fuzz
	@mkdir -p build-fuzz/corpus build-fuzz/clock-corpus
	@build-fuzz/fuzz/complete_number_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -print_final_stats=1 build-fuzz/corpus fuzz/corpus
	@build-fuzz/fuzz/clock_tempo_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 \
	  -print_final_stats=1 build-fuzz/clock-corpus
	@mkdir -p build-fuzz/tempo-corpus
	@build-fuzz/fuzz/tempo_estimator_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=262144 -timeout=30 \
	  -print_final_stats=1 build-fuzz/tempo-corpus
	@mkdir -p build-fuzz/clean-clock-corpus
	@build-fuzz/fuzz/clean_clock_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=64 -timeout=10 \
	  -print_final_stats=1 build-fuzz/clean-clock-corpus

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf $(BUILD) build-bench build-fuzz
