# Skewer: the two commands that do everything on a fresh Debian machine are `make play` and
# `make test`; both install what is missing first (scripts/setup).

JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build-test
ARGS ?=
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

.PHONY: setup build play test soak bench fuzz clean update-references screenshots

setup:
	@bash scripts/setup

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKEWER_TESTS=OFF

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKEWER_SANITIZE=ON -DSKEWER_BENCH=OFF

# Release build: build/skewer and build/skewer-bench.
build: setup $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# Builds, then plays. With no display the game says so and runs headless.
play: build
	bash scripts/play $(ARGS)

# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
test: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# Rewrites the image regression tests' references (tests/images/references) from the game as
# it draws now; look at what changed (git diff) before committing them.
update-references: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS) --target test_images
	cd $(TEST_DIR) && SKEWER_UPDATE_REFERENCES=1 ctest --output-on-failure -j $(JOBS) \
		-R '^Scenes/ImageRegressionTest\.'

# Regenerates docs/screenshots/ (shown at the top of the README) from the Release game in a
# window under Xvfb.
screenshots: build
	bash scripts/screenshots

# The tests' build plays the shipped levels headless for a long while (500 levels, in several
# processes): fails on any sanitizer report, a leak, or memory that grows after the first cycle.
# Not part of `make test`; scripts/soak says what can be set.
soak: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS) --target skewer
	bash scripts/soak $(TEST_DIR)/skewer

bench: build
	$(RELEASE_DIR)/skewer-bench

# Builds every fuzz target of fuzz/ with clang in build-fuzz/ and runs each for FUZZ_SECONDS
# (FUZZ_TARGETS="name ..." runs only those). Not part of `make test`; see fuzz/README.md.
fuzz: setup
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_TARGETS)

clean:
	rm -rf $(RELEASE_DIR) $(TEST_DIR) build-fuzz
