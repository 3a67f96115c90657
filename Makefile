# Two commands over the CMake presets: `make run` and `make test`.
.PHONY: run test build clean

build:
	cmake --preset default
	cmake --build --preset default

# Builds the program and starts the dialogue at this console.
run: build
	@./build/default/dialogue/cerchi

# Builds the program and runs every test.
test: build
	ctest --preset default

clean:
	rm -rf build
