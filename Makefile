# The two everyday commands: `make run` plays the game, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup build run test sanitize fuzz install package clean web serve-web

all: build

setup:
	@sh scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The game reads data/ relative to its working directory: it runs from here.
run: build
	./$(BUILD)/zestrel

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Installs as root into /usr/local (the programs in /usr/local/games), as
# anyone else into ~/.local (the programs in ~/.local/bin, on the path);
# PREFIX chooses another place. A build folder of its own, so that the
# everyday build keeps running from the source tree.
install: setup
	@if [ "$$(id -u)" -eq 0 ]; then prefix="$${PREFIX:-/usr/local}"; bindir=games; \
	else prefix="$${PREFIX:-$$HOME/.local}"; bindir=bin; fi; \
	cmake -S . -B build-install -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$$prefix" \
	  -DZESTREL_GAMES_BINDIR=$$bindir >/dev/null && \
	cmake --build build-install -j $(JOBS) && cmake --install build-install && \
	echo "Installed in $$prefix: run $$prefix/$$bindir/zestrel"

# The Debian package, checked by lintian: build-package/zestrel_*.deb.
package: setup
	@cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
	  -DZESTREL_GAMES_BINDIR=games >/dev/null
	@cmake --build build-package -j $(JOBS)
	cd build-package && cpack -G DEB && lintian --fail-on error,warning zestrel_*.deb

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, with
# leak checking: only leaks inside system libraries are let pass
# (tests/lsan.supp), so a leak of the game's own fails. The slow unwinder
# sees through SDL 2, which keeps no frame pointers, to the call a leak
# came from.
sanitize: setup
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZESTREL_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets (level loader, checkpoint, demo and drawing readers), each run for
# FUZZ_SECONDS on top of its corpus; any crash, leak, slow or huge input fails.
FUZZ_SECONDS ?= 60
fuzz: setup
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZESTREL_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++ -DZESTREL_TOOLS=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target level_fuzz checkpoint_fuzz demo_fuzz drawing_fuzz
	sh tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# The game in the browser (web/web.mk): build-web/ holds the page, the .js,
# the .wasm and the preloaded data; only what changed is built again.
web: setup
	@$(MAKE) --no-print-directory -f web/web.mk -j $(JOBS) web

# Serves build-web/ on http://127.0.0.1:$(PORT)/ only, to play it in a browser.
PORT ?= 8000
serve-web: web
	node web/serve.js build-web $(PORT)

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-install build-package build-web
