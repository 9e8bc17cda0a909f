# Skewer: the two commands that do everything on a fresh Debian machine are `make play` and
# `make test`; both install what is missing first (scripts/setup).

JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build-test
WEB_DIR := build-web
PREFIX ?= /usr/local
WEB_PORT ?= 8080
ARGS ?=
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

.PHONY: setup setup-web build play test soak bench fuzz clean update-references screenshots \
	web web-site install deb

setup:
	@bash scripts/setup

setup-web:
	@bash scripts/setup --web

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

# Builds with AddressSanitizer and UndefinedBehaviorSanitizer, builds the browser's version,
# and runs every test, the browser tests among them.
test: setup-web $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	bash scripts/web-build $(WEB_DIR) $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# The browser's version in $(WEB_DIR)/site (a static folder for any web host), then served on
# 127.0.0.1:$(WEB_PORT) with the address printed; web-site only builds the folder.
web-site: setup-web
	bash scripts/web-build $(WEB_DIR) $(JOBS)

web: web-site
	node web/serve.js $(WEB_DIR)/site $(WEB_PORT)

# Installs the Release game under $(PREFIX) (bin/, share/skewer/levels, the desktop entry and
# its icon); deb makes a Debian package of the same files with CPack, in $(RELEASE_DIR).
install: build
	cmake --install $(RELEASE_DIR) --prefix $(PREFIX)

deb: build
	cd $(RELEASE_DIR) && cpack -G DEB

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
	rm -rf $(RELEASE_DIR) $(TEST_DIR) $(WEB_DIR) build-fuzz
