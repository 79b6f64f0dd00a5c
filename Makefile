# Thin wrapper around CMake: `make` builds, `make demo` runs the examples,
# `make test` builds and runs every test.
BUILD  ?= build
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all build demo test bench bench-quick fuzz install package clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@for script in examples/*/demo.sh; do \
	    BIN=$(abspath $(BUILD)) bash $$script || exit 1; \
	done

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Timings of both programs beside cat, wc and sort; bench-quick runs the
# smallest size only.
bench: build
	BIN=$(abspath $(BUILD)) bash bench/run.sh

bench-quick: build
	BIN=$(abspath $(BUILD)) bash bench/run.sh --quick

# Runs every fuzz target for FUZZ_SECONDS (default 60) each.
fuzz:
	bash fuzz/run.sh

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-*
