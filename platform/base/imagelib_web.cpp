// The picture decoders in the browser: SDL_image is linked into the program (a page loads no
// libraries), so the calls go straight to it.
#include <SDL_image.h>

#include "imagelib.h"

SDL_Surface* LoadImageTyped(SDL_RWops* Source, bool FreeSource, const char* Type) {
  return IMG_LoadTyped_RW(Source, FreeSource ? 1 : 0, Type);
}

SDL_Surface* LoadPNGImage(SDL_RWops* Source) { return IMG_LoadPNG_RW(Source); }
