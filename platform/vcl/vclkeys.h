// Key codes: the platform's virtual-key codes, mapped from SDL keys, the shift state of the
// keyboard, and typed text as characters.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vcltypes.h"

using Word = std::uint16_t;

constexpr Word VK_BACK = 8;
constexpr Word VK_TAB = 9;
constexpr Word VK_RETURN = 13;
constexpr Word VK_SHIFT = 16;
constexpr Word VK_CONTROL = 17;
constexpr Word VK_MENU = 18;  // Alt
constexpr Word VK_PAUSE = 19;
constexpr Word VK_CAPITAL = 20;
constexpr Word VK_ESCAPE = 27;
constexpr Word VK_SPACE = 32;
constexpr Word VK_PRIOR = 33;  // Page Up
constexpr Word VK_NEXT = 34;   // Page Down
constexpr Word VK_END = 35;
constexpr Word VK_HOME = 36;
constexpr Word VK_LEFT = 37;
constexpr Word VK_UP = 38;
constexpr Word VK_RIGHT = 39;
constexpr Word VK_DOWN = 40;
constexpr Word VK_SNAPSHOT = 44;
constexpr Word VK_INSERT = 45;
constexpr Word VK_DELETE = 46;
// '0'..'9' are 48..57 and 'A'..'Z' are 65..90, as their characters.
constexpr Word VK_LWIN = 91;
constexpr Word VK_RWIN = 92;
constexpr Word VK_APPS = 93;
constexpr Word VK_NUMPAD0 = 96;  // .. VK_NUMPAD9 = 105
constexpr Word VK_MULTIPLY = 106;
constexpr Word VK_ADD = 107;
constexpr Word VK_SUBTRACT = 109;
constexpr Word VK_DECIMAL = 110;
constexpr Word VK_DIVIDE = 111;
constexpr Word VK_F1 = 112;
constexpr Word VK_F2 = 113;
constexpr Word VK_F3 = 114;
constexpr Word VK_F4 = 115;
constexpr Word VK_F5 = 116;
constexpr Word VK_F6 = 117;
constexpr Word VK_F7 = 118;
constexpr Word VK_F8 = 119;
constexpr Word VK_F9 = 120;
constexpr Word VK_F10 = 121;
constexpr Word VK_F11 = 122;
constexpr Word VK_F12 = 123;
constexpr Word VK_NUMLOCK = 144;
constexpr Word VK_SCROLL = 145;
constexpr Word VK_OEM_1 = 186;       // ;
constexpr Word VK_OEM_PLUS = 187;    // =
constexpr Word VK_OEM_COMMA = 188;   // ,
constexpr Word VK_OEM_MINUS = 189;   // -
constexpr Word VK_OEM_PERIOD = 190;  // .
constexpr Word VK_OEM_2 = 191;       // /
constexpr Word VK_OEM_3 = 192;       // `
constexpr Word VK_OEM_4 = 219;       // [
constexpr Word VK_OEM_5 = 220;       // backslash
constexpr Word VK_OEM_6 = 221;       // ]
constexpr Word VK_OEM_7 = 222;       // '

// The virtual-key code of an SDL key; 0 for keys that have none. Letters and digits follow
// the keyboard layout; letters of other scripts fall back to the key's position.
Word VirtualKeyFromSDL(SDL_Keycode Key, SDL_Scancode Scancode);

// The name SDL gives the key of a window key code ("Left", "A", "Keypad 4", "Space",
// "Return"); empty for 0 and for a code no key gives.
std::string VirtualKeyName(Word Code);
// The window key code of a key named as SDL names keys, in any case; 0 for a name no key of
// the window has. Names SDL gives to more keys of one code ("Keypad Enter") give that code.
Word VirtualKeyFromName(std::string_view Name);

// Shift, Alt and Ctrl of an SDL modifier state.
TShiftState ShiftStateFromSDL(Uint16 Mod);
// Alt+F4 with no other modifier: the standard key that closes a window.
bool IsCloseKey(Word Key, TShiftState Shift);

// The characters (code points) of UTF-8 text, as the text input delivers it; malformed
// bytes are skipped.
std::vector<char32_t> CodePointsFromUTF8(const char* Text);
