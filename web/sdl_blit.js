// A blit in the browser's SDL 1.2 layer, without its copy back to memory.
//
// After every blit into a surface that is not the screen, the layer reads
// the whole surface back from its canvas into memory, for code that reads
// pixels without locking. The game always locks first (and a lock reads the
// canvas afresh), so the copy is left out here: redrawing a level's
// background after a key or a door, a few hundred cells into a 736 x 384
// surface, took a third of a second a time with it.
mergeInto(LibraryManager.library, {
  SDL_UpperBlit__deps: ['$SDL'],
  SDL_UpperBlit: function(src, srcrect, dst, dstrect) {
    // The layer skips the copy for the screen alone.
    var screen = SDL.screen;
    SDL.screen = dst;
    try {
      return SDL.blitSurface(src, srcrect, dst, dstrect, false);
    } finally {
      SDL.screen = screen;
    }
  },
});
