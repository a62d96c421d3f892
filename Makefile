# The two commands: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test setup configure build clean format sanitize gallery

setup:
	@scripts/setup-packages.sh

# Warnings fail the build: the tree is kept warning-free.
configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVU_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/src/app/zorvu

# Set-up, build, format check and tests, each timed; the summary ends the output.
test:
	@scripts/make-test.sh $(BUILD_DIR) $(JOBS)

# Every test under the address and undefined-behaviour sanitizers; not part of make test, since
# it builds the whole tree a second time. The first report ends its test. Leaks are not checked:
# Qt keeps process-wide objects to the end. The fuzz targets are sanitized in their own tree.
sanitize: setup
	@cmake -S . -B $(BUILD_DIR)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVU_WERROR=ON \
		-DZORVU_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_DIR)-sanitize -j $(JOBS)
	@UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=0 \
		scripts/run-tests.sh $(BUILD_DIR)-sanitize -LE fuzz

# Every form as the form check opens it, as PNG files in $(BUILD_DIR)/gallery.
gallery: build
	@rm -rf $(BUILD_DIR)/gallery
	@cd $(BUILD_DIR) && ctest -L gallery --output-on-failure

clean:
	rm -rf $(BUILD_DIR)

format:
	@scripts/check-format.sh --fix
