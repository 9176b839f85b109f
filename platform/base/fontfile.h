// Opening a face of a font file for SDL_ttf from a read-only mapping of the file, made once
// per file for the life of the program: the glyphs then load from memory, where reading the
// file as a stream costs a seek and a read for every glyph not yet loaded.
#pragma once

#include <SDL_ttf.h>

#include <string>

// Face Index of File at Size pixels to the em (72 dots per inch), or null with SDL_ttf's
// error set. A file that cannot be mapped is opened as a stream instead.
TTF_Font* OpenFontFile(const std::string& File, int Size, long Index);
