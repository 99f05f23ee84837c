# The game in the browser: the same sources built by emscripten against its
# own SDL 1.2 layer, into build-web/ with a page of our own (web/index.html).
# Run through the top Makefile: `make web`.
WEB ?= build-web
EMXX ?= em++
VERA_MONO ?= /usr/share/fonts/truetype/ttf-bitstream-vera/VeraMono.ttf

# Debian's emscripten runs its JavaScript optimiser on the first node on the
# PATH; when that node is not Debian's, it finds Debian's modules only here.
export NODE_PATH := /usr/share/nodejs:/usr/lib/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

SOURCES := $(wildcard src/*.cpp)
OBJECTS := $(patsubst src/%.cpp,$(WEB)/obj/%.o,$(SOURCES))
VERSION := $(word 3,$(shell grep -m1 '^project.zestrel VERSION' CMakeLists.txt))

# The sound unit keeps its desktop thread helpers, unused here.
CXXFLAGS_WEB := -std=c++17 -O2 -Wall -Wextra -Wno-unused-function -Wno-unused-const-variable \
  -Isrc -MMD -MP \
  -DZESTREL_DATA_FROM_BIN='"../share/games/zestrel"' -DZESTREL_VERSION='"$(VERSION)"'

# Asyncify lets the frame loop hand control to the browser inside its
# waits; stb_image decodes the BMPs exactly, as SDL_image does; IDBFS keeps
# the player's files; the runtime ends with the game, so the page hears it.
LDFLAGS_WEB := -O2 -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 \
  -sSTB_IMAGE=1 -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1 -lidbfs.js \
  -sEXPORTED_RUNTIME_METHODS=['FS'] -sENVIRONMENT=web --js-library web/sdl_blit.js

# Some tunes have spaces in their names, which make cannot take as
# prerequisites: the data's checksum stands for them, rewritten only when
# something changed.
DATA_DIRS := data/levels data/images data/sound tests/replays
DATA_SUM := $(shell find $(DATA_DIRS) -type f -print0 | sort -z | xargs -0 cat | md5sum | cut -c1-32)
PRELOAD := --preload-file data/levels@/data/levels --preload-file data/images@/data/images \
  --preload-file data/sound@/data/sound \
  --preload-file $(WEB)/fonts/VeraMono.ttf@/data/fonts/VeraMono.ttf \
  --preload-file tests/replays@/tests/replays

.PHONY: web
web: $(WEB)/index.html $(WEB)/zestrel.js

$(WEB)/obj/%.o: src/%.cpp web/web.mk
	@mkdir -p $(dir $@)
	$(EMXX) $(CXXFLAGS_WEB) -c $< -o $@

$(WEB)/fonts/VeraMono.ttf: $(VERA_MONO)
	@mkdir -p $(dir $@)
	cp $< $@

$(WEB)/data.sum: FORCE
	@mkdir -p $(WEB)
	@echo $(DATA_SUM) | cmp -s - $@ || echo $(DATA_SUM) > $@

.PHONY: FORCE
FORCE:

# The .js loads the .wasm and the .data beside it. emscripten's own page
# step fails on Debian 12; the page is ours anyway.
$(WEB)/zestrel.js: $(OBJECTS) $(WEB)/data.sum $(WEB)/fonts/VeraMono.ttf web/sdl_blit.js web/web.mk
	$(EMXX) $(OBJECTS) $(LDFLAGS_WEB) $(PRELOAD) -o $@

$(WEB)/index.html: web/index.html
	@mkdir -p $(WEB)
	cp $< $@

-include $(OBJECTS:.o=.d)
