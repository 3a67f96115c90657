# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Two commands over the CMake presets: `make run` and `make test`.
.PHONY: run test build windows test-windows dist lint fuzz bench clean

build:
	cmake --preset default
	cmake --build --preset default

# Builds the program and starts the dialogue at this console.
run: build
	@./build/default/dialogue/cerchi

# Builds the program and runs every test.
test: build
	ctest --preset default

# Cross-builds the 32-bit and 64-bit Windows executables,
# build/mingw/dialogue/cerchi.exe and build/mingw64/dialogue/cerchi.exe.
WINDOWS_PRESETS = mingw mingw64
windows: $(addprefix windows-,$(WINDOWS_PRESETS))
windows-%:
	cmake --preset $*
	cmake --build --preset $*

# Runs the Windows unit tests and the program's tests (pipes, files and
# Wine's console on a terminal) under Wine, for both executables; each in a
# Wine prefix of its own, so that `make -j2 test-windows` runs both at once.
test-windows: $(addprefix test-windows-,$(WINDOWS_PRESETS))
test-windows-%: build windows-%
	WINEPREFIX=$(CURDIR)/build/wine-$* tests/with-wine sh -c 'ctest --preset $* && \
	  tests/windows-process-suite build/default/tests/process_test build/$*/dialogue/cerchi.exe'

# Builds and checks the release packages and their checksums in dist/.
dist:
	packaging/dist

# Format check, clang-tidy and cppcheck; each fails on any finding.
SOURCES = $(shell git ls-files '*.cpp' '*.h' '*.c')
# Windows-only sources are not in the native build's compile commands.
WINDOWS_SOURCES = tests/windows_resources_test.cpp
lint: build
	clang-format --dry-run --Werror $(SOURCES)
	clang-tidy -p build/default --quiet $(filter-out $(WINDOWS_SOURCES),$(filter %.cpp,$(SOURCES)))
	cppcheck --enable=warning,performance,portability --error-exitcode=1 \
	  --inline-suppr --std=c++17 --library=googletest,posix -I . \
	  --suppress=missingIncludeSystem --quiet geometry dialogue tests bench

# Fuzzes the dialogue, then the reader of numbers against libstdc++'s, for
# FUZZ_SECONDS each; a failing input lands in build/fuzz/artifacts/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = dialogue number
fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz
	set -e; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/found-$$target build/fuzz/artifacts; \
	  build/fuzz/tests/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) \
	    -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ \
	    build/fuzz/found-$$target tests/fuzz/corpus; \
	done

# Measures cerchi against the same dialogue written with C stdio.
bench:
	bench/run

clean:
	rm -rf build
