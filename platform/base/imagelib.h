// The picture decoders of SDL_image (PNG, JPEG, GIF and the rest), loaded when a picture
// first needs one: the title decodes none, so the program starts without the library and
// the many decoder libraries it brings. The calls behave as SDL_image's own; when the
// library cannot be loaded they fail as a decoder would, with SDL_GetError saying why.
#pragma once

#include <SDL.h>

// IMG_LoadTyped_RW: the picture in Source, its format found from its data (Type a hint for
// formats without a signature); FreeSource closes Source whatever the outcome.
SDL_Surface* LoadImageTyped(SDL_RWops* Source, bool FreeSource, const char* Type);
// IMG_LoadPNG_RW: Source as a PNG picture only; Source stays open.
SDL_Surface* LoadPNGImage(SDL_RWops* Source);
