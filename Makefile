# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# The project's commands over its CMake presets and scripts: `make run` and
# `make test` for everyone (README.md), the others for contributors
# (CONTRIBUTING.md says what each needs and does).
.PHONY: run test build windows test-windows list-windows-presets sysroots dist lint fuzz bench clean

# Each target first names any tool it lacks; `sudo .ci/setup` installs them.
need = @for tool in $(1); do command -v $$tool >/dev/null || \
  { echo "make $@ needs $$tool, which is not installed: run sudo .ci/setup"; exit 1; }; done
# The same before anything is built, for targets that build first.
need_first = $(if $(filter $(1),$(MAKECMDGOALS)),$(foreach tool,$(2),$(if $(shell command -v $(tool)),,\
  $(error make $(firstword $(filter $(1),$(MAKECMDGOALS))) needs $(tool), which is not installed: run sudo .ci/setup))))

# Configures a preset. A folder whose last configure failed starts afresh:
# its cache keeps what that run found missing.
configure = if [ -e build/$(1)/CMakeCache.txt ] && [ ! -e build/$(1)/.configured ]; then \
  echo "build/$(1): the last configure failed; configuring afresh"; fresh=--fresh; fi; \
  rm -f build/$(1)/.configured; \
  cmake --preset $(1) $$fresh && touch build/$(1)/.configured

build:
	$(call need,cmake ninja g++)
	$(call configure,default)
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
list-windows-presets:
	@echo $(WINDOWS_PRESETS)
windows: $(addprefix windows-,$(WINDOWS_PRESETS))
WINDOWS_COMPILER_mingw = i686-w64-mingw32-g++-posix
WINDOWS_COMPILER_mingw64 = x86_64-w64-mingw32-g++-posix
windows-%:
	$(call need,cmake ninja $(WINDOWS_COMPILER_$*))
	$(call configure,$*)
	cmake --build --preset $*

# Runs the Windows unit tests and the program's tests (pipes, files and
# Wine's console on a terminal) under Wine, for both executables; each in a
# Wine prefix of its own, so that `make -j2 test-windows` runs both at once.
test-windows: $(addprefix test-windows-,$(WINDOWS_PRESETS))
$(call need_first,test-windows $(addprefix test-windows-,$(WINDOWS_PRESETS)),wine \
  cmake ninja g++ $(foreach p,$(WINDOWS_PRESETS),$(WINDOWS_COMPILER_$(p))))
test-windows-%: build windows-%
	WINEPREFIX=$(CURDIR)/build/wine-$* tests/with-wine sh -c 'ctest --preset $* && \
	  tests/windows-process-suite build/default/tests/process_test build/$*/dialogue/cerchi.exe'

# Unpacks Debian's C library for each ARM machine into build/sysroot/, for
# the ARM presets to link (apt must know the architectures: .ci/setup).
sysroots:
	cmake/libc-sysroot --all

# Builds and checks the release packages and their checksums in dist/.
dist:
	$(call need,python3 rpmbuild rpmlint lintian zip unzip file dpkg-deb gpg qemu-aarch64 qemu-arm wine)
	packaging/dist

# Format check, clang-tidy and cppcheck over what the native and 32-bit
# Windows builds compile; each fails on any finding.
$(call need_first,lint,clang-format clang-tidy cppcheck shellcheck cmake ninja g++ \
  $(WINDOWS_COMPILER_mingw))
lint: build windows-mingw
	cmake/lint

# Fuzzes the dialogue and, at the same time, the reader of numbers against
# libstdc++'s, for FUZZ_SECONDS each; a failing input lands in
# build/fuzz/artifacts/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = dialogue number
fuzz:
	$(call need,clang++)
	$(call configure,fuzz)
	cmake --build --preset fuzz
	set -e; pids=; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/found-$$target build/fuzz/artifacts; \
	  build/fuzz/tests/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) \
	    -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ \
	    build/fuzz/found-$$target tests/fuzz/corpus & pids="$$pids $$!"; \
	done; for pid in $$pids; do wait $$pid; done

# Measures cerchi against the same dialogue written with C stdio.
bench:
	bench/run

clean:
	rm -rf build
