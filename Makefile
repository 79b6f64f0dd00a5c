# Thin wrapper around CMake. `make` and `make demo` build only the two
# programs (nothing but a C++20 compiler and CMake needed); `make test` builds
# and runs every test, after installing (or naming) the packages they need.
# CMAKE_FLAGS adds configure options.
BUILD       ?= build
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX      ?= /usr/local
CMAKE_FLAGS ?=
MAKEFLAGS   += --no-print-directory

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
PROGRAMS  = factconv answerfilter

.PHONY: all programs demo test bench bench-quick fuzz install package clean

all: programs

programs:
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# The examples without a solver first, then the pipelines through the real
# grounder and solver, which skip themselves where those are missing.
DEMOS = $(filter-out examples/asp/demo.sh,$(sort $(wildcard examples/*/demo.sh))) examples/asp/demo.sh

demo: programs
	@for script in $(DEMOS); do \
	    BIN=$(abspath $(BUILD)) bash $$script || exit 1; \
	done

# Everything the build folder holds, the tests with it. The packages the
# tests need are checked first (installed when root with apt), so that no
# test is skipped for a missing tool; FACTBRIDGE_SKIP_SOLVER=1 runs without
# the grounder and solver, and without their pipeline tests.
FACTBRIDGE_SKIP_SOLVER ?= 0
CTEST_FLAGS = $(if $(filter 1,$(FACTBRIDGE_SKIP_SOLVER)),-LE solver)

test:
	FACTBRIDGE_SKIP_SOLVER=$(FACTBRIDGE_SKIP_SOLVER) bash .ci/setup test
	$(CONFIGURE) -DFACTBRIDGE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

# Timings of both programs beside cat, wc and sort; bench-quick runs the
# smallest size only.
bench: programs
	cmake --build $(BUILD) -j $(JOBS) --target benchgen
	BIN=$(abspath $(BUILD)) bash bench/run.sh

bench-quick: programs
	cmake --build $(BUILD) -j $(JOBS) --target benchgen
	BIN=$(abspath $(BUILD)) bash bench/run.sh --quick

# Runs every fuzz target for FUZZ_SECONDS (default 60) each.
fuzz:
	bash fuzz/run.sh

install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

package: programs
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-*
