// Opened fonts for the canvas: face names resolved through fontconfig, files opened with
// SDL_ttf at the font's character height, and kept open for the rest of the run.
#pragma once

#include <SDL_ttf.h>

#include <string>

class TFont;

// The character height in pixels (the em size) that a font asks for.
int FontEmPixels(const TFont& Font);

// The opened font for Font's name, height and style; shared, owned by the cache. Raises an
// Exception when no face at all can be opened.
TTF_Font* AcquireFont(const TFont& Font);

// The file that fontconfig chooses for a face name ("arial" gives Liberation Sans).
std::string ResolveFontFile(const std::string& Name, bool Bold, bool Italic);
