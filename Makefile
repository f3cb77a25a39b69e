# Two entry points for a fresh Debian 12 machine:
#   make run   installs what is missing, builds, starts the app
#   make test  installs what is missing, builds, runs every test
BUILD_DIR ?= build
PACKAGES := build-essential cmake ninja-build ccache pkg-config \
            qt6-base-dev qt6-image-formats-plugins qt6-svg-dev libqt6svg6 \
            nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev \
            libsqlite3-dev libgl1-mesa-dev xvfb xauth fonts-noto-color-emoji \
            fonts-liberation2 fonts-dejavu-core
# npm fetches the font faces at build time; a machine may already have Node.js from another source,
# so it is installed only when the command is missing.
NPM_PACKAGES := nodejs npm
# Worktrees of one clone share compiled objects.
export CCACHE_BASEDIR := $(CURDIR)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run test build configure deps bench clean

run: build
	./$(BUILD_DIR)/tolva-map-builder

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j 2

build: configure
	cmake --build $(BUILD_DIR)

configure: deps
	@[ -f $(BUILD_DIR)/build.ninja ] || cmake -S . -B $(BUILD_DIR) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done; \
	command -v npm >/dev/null 2>&1 || echo $(NPM_PACKAGES)); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

bench: build
	@for b in $(BUILD_DIR)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD_DIR)
