# Two commands over the CMake presets: `make run` and `make test`.
.PHONY: run test build windows test-windows clean

build:
	cmake --preset default
	cmake --build --preset default

# Builds the program and starts the dialogue at this console.
run: build
	@./build/default/dialogue/cerchi

# Builds the program and runs every test.
test: build
	ctest --preset default

# Cross-builds the 32-bit Windows executable, build/mingw/dialogue/cerchi.exe.
windows:
	cmake --preset mingw
	cmake --build --preset mingw

# Runs the Windows unit tests and the program's pipe tests under Wine.
test-windows: build windows
	tests/with-wine sh -c 'ctest --preset mingw && \
	  build/default/tests/process_test --line-end=crlf --gtest_filter=-Pty.* \
	    -- wine build/mingw/dialogue/cerchi.exe'

clean:
	rm -rf build
