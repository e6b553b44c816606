# The two commands of the README: `make play` and `make test`. Each installs what is missing,
# configures, builds, then plays or runs every test. Beside them `make package` builds what a
# player installs: build/package/storyplayer_<version>_amd64.deb and a tar archive.

SHELL := /bin/bash
JOBS ?= $(shell nproc)

# Debian packages the build, the game and the tests need.
DEBIAN_PACKAGES := g++ cmake ninja-build pkg-config \
	libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev \
	libfontconfig-dev fonts-noto-cjk \
	nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libspdlog-dev libcli11-dev \
	libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev \
	xvfb xauth xdotool imagemagick \
	clang libclang-rt-14-dev gettext libvalijson-dev

# What the picture and audio generators under tools/ need.
ASSET_PACKAGES := python3-pil python3-numpy sox vorbis-tools imagemagick fonts-noto-cjk

# What the package needs beyond the build: the font cutter, the manual pages' converter, the
# Debian packaging tools that compute its dependencies, and the checkers of its files.
PACKAGE_PACKAGES := python3-fonttools pandoc dpkg-dev file fakeroot lintian desktop-file-utils appstream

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

.PHONY: deps build play test bench fuzz fuzz-build assets package screens clean

deps:
	$(call install_missing,$(DEBIAN_PACKAGES))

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

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@for benchmark in build/bench/bin/bench_*; do [ -x "$$benchmark" ] && "$$benchmark"; done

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

clean:
	rm -rf build
