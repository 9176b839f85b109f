/*
 * Leaves SDL's window outline as it is and reports success.
 */
#include "vclshape.h"

bool RefineWindowShape(SDL_Window*, const SDL_Surface*) { return true; }
