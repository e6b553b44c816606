# The two commands of the README: `make play` and `make test`. Each installs what is missing,
# configures, builds, then plays or runs every test.

SHELL := /bin/bash
JOBS ?= $(shell nproc)

# Debian packages the build, the game and the tests need.
DEBIAN_PACKAGES := g++ cmake ninja-build pkg-config \
	libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev \
	libfontconfig-dev fonts-noto-cjk \
	nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libspdlog-dev libcli11-dev \
	libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev \
	xvfb xauth xdotool imagemagick

# What the picture and audio generators under tools/ need.
ASSET_PACKAGES := python3-pil python3-numpy sox vorbis-tools imagemagick fonts-noto-cjk

# Installs those of the packages in $(1) that are missing, quietly when none is.
define install_missing
	@missing=$$(for package in $(1); do \
		dpkg-query -W -f='$${Status}\n' $$package 2>/dev/null | grep -q 'install ok installed' || echo $$package; \
	done); \
	if [ -n "$$missing" ]; then \
		sudo=""; [ "$$(id -u)" -ne 0 ] && sudo=sudo; \
		echo "Installing missing Debian packages:" $$missing; \
		$$sudo apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

.PHONY: deps build play test bench assets screens clean

deps:
	$(call install_missing,$(DEBIAN_PACKAGES))

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

play: build
	./build/bin/storyplayer $(ARGS)

test: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@for benchmark in build/bench/bin/bench_*; do [ -x "$$benchmark" ] && "$$benchmark"; done

# Redraws the pictures and re-synthesizes the audio from the story table; run it again after
# roles, places, emotes, music or sounds change there. The outputs are committed.
assets:
	$(call install_missing,$(ASSET_PACKAGES))
	/usr/bin/python3 tools/make_pictures.py
	/usr/bin/python3 tools/make_audio.py

# Takes the README's screenshots (doc/screens/) from replays of the real program.
screens: build
	/usr/bin/python3 tools/make_screens.py build/bin/storyplayer doc/screens

clean:
	rm -rf build
