// The last step of cutting a window to its outline, where a platform needs one of its own
// (vclshape_posix.cpp, vclshape_win.cpp).
#pragma once

#include <SDL.h>

// Called after SDL_SetWindowShape succeeded with Mask (one byte a pixel, 0 cut away): on
// Windows the window's region is set again from Mask, pixel for pixel, since SDL's own grows
// every rectangle of it by a pixel right and down (the key colour then shows along the
// outline). Elsewhere SDL's outline is exact and nothing is done. False, with SDL's error
// set, when the region could not be set.
bool RefineWindowShape(SDL_Window* Window, const SDL_Surface* Mask);
