# The two quick-start commands: `make run` and `make test`.
BUILD    ?= build
DB_FILE  ?= $(HOME)/.local/share/Brinvolt/Dravik.sqlite
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build run test bench screenshots format clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

run: build
	@bash scripts/run.sh "$(BUILD)" "$(DB_FILE)"

test: build
	@bash scripts/run-tests.sh "$(BUILD)"

bench: build
	@bash scripts/run-bench.sh "$(BUILD)"

screenshots: build
	@bash scripts/screenshots.sh screenshots

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
