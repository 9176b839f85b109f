// Whole-number magnification of the program's windows. Everything is laid out and drawn at
// 1x ("logical" pixels); only the real windows, their pictures on the screen, their shapes
// and the pointer positions that arrive from the window system are in device pixels, the
// logical ones times the factor. This file holds the pieces that need no window: choosing
// the factor, reading it from the command line, the environment and the remembered choice,
// and the nearest-neighbour magnifier that puts a picture on the screen.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

constexpr int MinScale = 1;
constexpr int MaxScale = 4;

// The factor for a display: the largest one whose window of WindowW x WindowH logical
// pixels still fits in two thirds of the usable height (and in the usable width), never
// below 1 nor above MaxScale. A display that reports no DPI (Dpi <= 0) gets 1.
int ChooseScale(int UsableW, int UsableH, float Dpi, int WindowW, int WindowH);

// The largest factor whose window of WindowW x WindowH logical pixels fits wholly in the
// usable area, within 1 to MaxScale (1 when even 1x does not fit).
int LargestFittingScale(int UsableW, int UsableH, int WindowW, int WindowH);

// The factor that Text names ("1" to "4", nothing else), or 0 when it names none.
int ParseScale(const std::string& Text);

// Where the factor comes from at start: "--scale N" or "--scale=N" among Args (the program
// name not included) wins over Env (the value of KELPORAN_SCALE, null or empty when unset),
// which wins over Remembered (0 when there is none). Factor 0 means: choose from the
// display. A value given but not usable is described in Problems (one line each, without
// the program's name) and leaves the choice to the display.
struct TStartScale {
  int Factor = 0;
  std::vector<std::string> Problems;
};
TStartScale StartScale(const std::vector<std::string>& Args, const char* Env, int Remembered);

// The remembered choice: scale.conf in the program's folder of the user's configuration
// ($XDG_CONFIG_HOME/kelporan, else ~/.config/kelporan). Empty when neither is known.
std::string ScaleSettingsPath();
// The factor stored in the file at Path: a line "scale=N". 0 when the file is missing,
// unreadable or damaged.
int ReadScaleSettings(const std::string& Path);
// Stores Factor in the file at Path, making its folder first; the file is written aside and
// renamed over the old one, so a crash leaves either the old or the new choice. False when
// it could not be written.
bool WriteScaleSettings(const std::string& Path, int Factor);

// Copies the rectangle Part of Source magnified Factor times, each pixel becoming a Factor
// x Factor square, to the same place times Factor on Target, clipped to Target. Both
// surfaces 32 bits a pixel with the same layout (other formats go through SDL's nearest-
// neighbour blit). Returns the rectangle of Target that changed (empty when none).
SDL_Rect MagnifyRect(SDL_Surface* Source, const SDL_Rect& Part, SDL_Surface* Target, int Factor);

// Whole-number division that rounds towards minus infinity (a pointer left of a window at
// x = -1 device pixel is at logical -1, not 0).
inline int FloorDiv(int A, int B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

// +1 for the keys that magnify (Ctrl with Plus, =, or keypad Plus), -1 for those that
// shrink (Ctrl with Minus or keypad Minus), 0 for any other key. Alt must not be held.
int ScaleKeyStep(const SDL_Keysym& Key);
