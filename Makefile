# The two quick-start commands: `make run` and `make test`.
BUILD    ?= build
DB_FILE  ?= $(HOME)/.local/share/Brinvolt/Dravik.sqlite
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build run run-demo test bench screenshots package format clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

run: build
	@bash scripts/run.sh "$(BUILD)" "$(DB_FILE)"

# `make run` on a demo shop: fills the embedded default database with a shop
# and 90 days of trading up to today when it holds no data yet (never touches
# one that does), stores it as the program's connection when none is stored
# (a stored one is kept), then starts as `make run`.
DEMO_OPTS ?= --days 90 --invoices-per-day 150
run-demo: build
	@mkdir -p "$$(dirname "$(DB_FILE)")"
	@"$(BUILD)/bin/brinvolt-cli" --db "sqlite:$(DB_FILE)" demo $(DEMO_OPTS) --store-connection || echo "The database is kept as it is."
	@bash scripts/run.sh "$(BUILD)" "$(DB_FILE)"

test: build
	@bash scripts/run-tests.sh "$(BUILD)"

bench: build
	@bash scripts/run-bench.sh "$(BUILD)"

# The Debian package of the program and the tool (CPack), written to $(BUILD).
package: build
	@cd $(BUILD) && rm -f brinvolt_*.deb && (cpack -G DEB > cpack.log 2>&1 || { cat cpack.log; exit 1; })
	@ls $(BUILD)/brinvolt_*.deb

screenshots: build
	@bash scripts/screenshots.sh screenshots

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
