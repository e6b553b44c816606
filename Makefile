# The two commands of the README: `make play` and `make test`. Each installs what is missing,
# configures, builds, then plays or runs every test. Beside them `make package` builds what a
# player installs: build/package/storyplayer_<version>_amd64.deb and a tar archive.

SHELL := /bin/bash
JOBS ?= $(shell nproc)

# Debian packages the build, the game and the tests need.
DEBIAN_PACKAGES := g++ cmake ninja-build pkg-config \
	libsdl2-dev libsdl2-ttf-dev libpng-dev libjpeg62-turbo-dev libharfbuzz-dev \
	libfontconfig-dev libasound2-dev libogg-dev libvorbis-dev fonts-noto-cjk \
	nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libspdlog-dev libcli11-dev \
	libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev zlib1g-dev \
	xvfb xauth xdotool x11-utils imagemagick \
	clang libclang-rt-14-dev gettext libvalijson-dev python3 \
	chromium nodejs \
	libspeechd-dev speech-dispatcher speech-dispatcher-espeak-ng

# What the browser build needs besides: the WebAssembly compiler, the tools that fetch and unpack
# Debian's library sources (and Tcl for SQLite's one-file source), and fonttools for the font
# subsets, Brotli for the compressed copies a host sends. The header-only libraries come from the
# packages above.
WEB_PACKAGES := emscripten dpkg-dev tcl python3-fonttools python3-pil pngquant brotli python3-brotli fonts-noto-cjk ninja-build cmake \
	nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev

# What the picture and audio generators under tools/ need.
ASSET_PACKAGES := python3-pil python3-numpy sox vorbis-tools imagemagick fonts-noto-cjk

# What the package needs beyond the build: the font cutter, the manual pages' converter, the
# Debian packaging tools that compute its dependencies, the checkers of its files, and patchelf,
# which points the tar archive's programs at the libraries it carries.
PACKAGE_PACKAGES := python3-fonttools pandoc dpkg-dev file fakeroot lintian desktop-file-utils appstream patchelf

# Installs those of the packages in $(1) that are missing, quietly when none is.
define install_missing
	@missing=$$(for package in $(1); do \
		dpkg-query -W -f='$${Status}\n' $$package 2>/dev/null | grep -q 'install ok installed' || echo $$package; \
	done); \
	if [ -n "$$missing" ]; then \
		sudo=""; \
		if [ "$$(id -u)" -ne 0 ]; then \
			command -v sudo >/dev/null || { echo "Installing the missing Debian packages needs root, and sudo is not installed:" \
				"run this as root, or install sudo as root first (apt-get install sudo) and add yourself to the group sudo." \
				"Missing:" $$missing >&2; exit 2; }; \
			sudo=sudo; \
		fi; \
		echo "Installing missing Debian packages:" $$missing; \
		$$sudo apt-get update -qq && \
		$$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

.PHONY: deps install-npm build play test bench soak fuzz fuzz-build assets package screens clean web serve-web

deps:
	$(call install_missing,$(DEBIAN_PACKAGES))
	@# Debian's npm conflicts with a nodejs that carries its own npm (NodeSource's): ask for the
	@# package only where there is no npm at all.
	@command -v npm >/dev/null || $(MAKE) --no-print-directory install-npm
	@# The browser test's driver; no browser comes with it (it drives Debian's chromium).
	@cd tests/web && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error; }

install-npm:
	$(call install_missing,npm)

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

play: build
	./build/bin/storyplayer $(ARGS)

# The package is built first so that the tests of the installed game run on it.
test: package
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	$(MAKE) --no-print-directory fuzz-build
	ctest --preset sanitize -j $(JOBS)

# The libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) under build/fuzz.
fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

# Each target for FUZZ_SECONDS from a random seed; a crash leaves its input in build/fuzz/crashes/.
FUZZ_SECONDS ?= 300
fuzz: fuzz-build
	fuzz/run-fuzzers.sh $(FUZZ_SECONDS)

# Builds the floor program and the benchmarks in release mode and prints one table of the figures
# against their targets, measured in one run in a virtual 3840x2160 display (BENCH_RUNS runs of each
# start-up, BENCH_PLAY_SECONDS of play for the memory), with the result of the composed screen's
# pixel identity test from the sanitizers' build. The micro-benchmarks of the runtime and of
# the text layout (build/bench/bin/bench_runtime, bench_text, bench_startup) run by hand.
bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS) --target platform_tests
	xvfb-run -a -s "-screen 0 3840x2160x24" /usr/bin/python3 bench/run_bench.py build/bench

# The soak of the play screen (tests/game/SoakTestShipped.cpp) for HOURS simulated hours, from
# SEED (the time when not given), in a release build of the game tests; SOAK_PRESET=sanitize runs
# it under the sanitizers instead, several times slower. A broken promise names the seed and the
# frame that replay it.
HOURS ?= 1
SOAK_PRESET ?= soak
soak: deps
	@[[ "$(HOURS)" =~ ^[0-9]+([.][0-9]+)?$$ && ! "$(HOURS)" =~ ^0+([.]0*)?$$ ]] || \
		{ echo "make soak: HOURS wants a number of simulated hours above 0, such as 1 or 0.5, not \"$(HOURS)\"" >&2; exit 2; }
	@[[ -z "$(SEED)" || "$(SEED)" =~ ^[0-9]+$$ ]] || { echo "make soak: SEED wants a whole number, not \"$(SEED)\"" >&2; exit 2; }
	cmake --preset $(SOAK_PRESET)
	cmake --build --preset $(SOAK_PRESET) -j $(JOBS) --target game_tests
	@# The seed is taken once, in this one shell, so that the run and the seed it reports agree.
	seed="$(SEED)"; seed="$${seed:-$$(date +%s)}"; \
	STORYPLAYER_SOAK_SEED=$$seed STORYPLAYER_SOAK_SECONDS=$$(awk 'BEGIN { printf "%d", $(HOURS) * 3600 }') \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		./build/$(SOAK_PRESET)/bin/game_tests --gtest_filter='Soak.*'

package: deps
	$(call install_missing,$(PACKAGE_PACKAGES))
	cmake --preset package
	cmake --build --preset package -j $(JOBS)
	# CPack's archiver reads file names in the locale's character set, and the content's names are
	# Chinese: without a UTF-8 locale (a minimal Debian sets none) it cannot find those files.
	cd build/package/build && LC_ALL=C.UTF-8 cpack --config CPackConfig.cmake
	@ls build/package/*.deb build/package/*.tar.gz

# Redraws the pictures and re-synthesizes the audio from the story table; run it again after
# roles, places, emotes, music or sounds change there. The outputs are committed.
assets:
	$(call install_missing,$(ASSET_PACKAGES))
	/usr/bin/python3 tools/make_pictures.py
	/usr/bin/python3 tools/make_audio.py
	/usr/bin/python3 tools/make_icons.py

# Takes the README's screenshots (doc/screens/) from replays of the real program.
screens: build
	/usr/bin/python3 tools/make_screens.py build/bin/storyplayer doc/screens

# The game in the browser: build-web/ is the page, ready to be served as one static folder.
# The C libraries are built once into a prefix under ~/.cache (see platform/web/build_libraries.sh).
web:
	$(call install_missing,$(WEB_PACKAGES))
	@prefix=$$(JOBS=$(JOBS) platform/web/build_libraries.sh) && \
	emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DSTORYPLAYER_WEB_PREFIX="$$prefix" >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build build/web -j $(JOBS)

WEB_PORT ?= 8000
serve-web: web
	@echo "The game is at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	/usr/bin/python3 platform/web/serve.py build-web $(WEB_PORT)

clean:
	rm -rf build build-web
