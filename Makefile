# Two entry points for a fresh Debian 12 machine:
#   make run   installs what is missing, builds, starts the app
#   make test  installs what is missing, builds, runs every test
# and two for hostile input:
#   make fuzz      builds the libFuzzer targets (clang) and runs each FUZZ_SECONDS on its corpus
#   make sanitize  builds the test suite with AddressSanitizer and UBSan and runs it
BUILD_DIR ?= build
PACKAGES := build-essential cmake ninja-build ccache pkg-config \
            qt6-base-dev qt6-image-formats-plugins qt6-svg-dev libqt6svg6 \
            nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libharfbuzz-dev \
            libsqlite3-dev libgl1-mesa-dev xvfb xauth fonts-noto-color-emoji \
            fonts-liberation2 fonts-dejavu-core
# The fuzz targets need clang with its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES := clang libclang-rt-14-dev
# npm fetches the font faces at build time; a machine may already have Node.js from another source,
# so it is installed only when the command is missing.
NPM_PACKAGES := nodejs npm
# Worktrees of one clone share compiled objects.
export CCACHE_BASEDIR := $(CURDIR)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 20
FUZZ_TARGETS := parse_project import_image analyze cli_args
SANITIZE_DIR ?= build-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer

.PHONY: run test build configure deps install-missing bench clean fuzz fuzz-build sanitize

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
	@$(MAKE) --no-print-directory install-missing INSTALL="$(PACKAGES)"

# Installs those of $(INSTALL) that are missing, and npm when its command is missing.
install-missing:
	@missing=$$(for p in $(INSTALL); do \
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

# Each target runs on a scratch copy of its checked-in corpus, so new inputs never touch the tree;
# a crash, leak or hang (over 10 s on one input) fails the run and leaves the input in $(FUZZ_DIR).
fuzz: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  rm -rf $(FUZZ_DIR)/corpus-$$t && mkdir -p $(FUZZ_DIR)/corpus-$$t && \
	  (cd $(FUZZ_DIR) && ./fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -print_final_stats=1 corpus-$$t $(CURDIR)/fuzz/corpus/$$t 2>fuzz_$$t.log) || \
	  { tail -n 40 $(FUZZ_DIR)/fuzz_$$t.log; exit 1; }; \
	  grep -E '^(stat::number_of_executed_units|stat::new_units_added)' $(FUZZ_DIR)/fuzz_$$t.log; \
	done

fuzz-build:
	@$(MAKE) --no-print-directory install-missing INSTALL="$(FUZZ_PACKAGES) cmake ninja-build ccache nlohmann-json3-dev"
	@[ -f $(FUZZ_DIR)/build.ninja ] || cmake -S fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
	cmake --build $(FUZZ_DIR)

# For developers (CI does not run it: it doubles the build). Leaks are not counted: Qt and
# fontconfig keep caches until exit on purpose.
sanitize: deps
	@[ -f $(SANITIZE_DIR)/build.ninja ] || cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DTOLVA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR)
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j 2

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(SANITIZE_DIR)
