# The two commands: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test setup configure build clean format

setup:
	@scripts/setup-packages.sh

# Warnings fail the build: the tree is kept warning-free.
configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVU_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/src/app/zorvu

test: build
	@scripts/check-format.sh
	@scripts/run-tests.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)

format:
	@scripts/check-format.sh --fix
