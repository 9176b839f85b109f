#include "vclkeys.h"

#include "textcase.h"

namespace {

// The keys with a code of their own, beside the letters, digits, function keys and keypad
// digits. The first key of a code is the one its name is taken from.
struct TKeyCode {
  SDL_Keycode Sdl;
  Word Code;
};
constexpr TKeyCode KeyCodes[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_MENU, VK_APPS},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DECIMAL, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

}  // namespace

Word VirtualKeyFromSDL(SDL_Keycode Key, SDL_Scancode Scancode) {
  if (Key >= SDLK_a && Key <= SDLK_z) return static_cast<Word>('A' + (Key - SDLK_a));
  if (Key >= SDLK_0 && Key <= SDLK_9) return static_cast<Word>(Key);
  if (Key >= SDLK_F1 && Key <= SDLK_F12) return static_cast<Word>(VK_F1 + (Key - SDLK_F1));
  if (Key >= SDLK_F13 && Key <= SDLK_F24) return static_cast<Word>(VK_F1 + 12 + (Key - SDLK_F13));
  if (Key >= SDLK_KP_1 && Key <= SDLK_KP_9) return static_cast<Word>(VK_NUMPAD0 + 1 + (Key - SDLK_KP_1));
  for (const TKeyCode& K : KeyCodes)
    if (K.Sdl == Key) return K.Code;
  // A layout whose letter keys give no Latin letters: take the key's place on the keyboard.
  if (Scancode >= SDL_SCANCODE_A && Scancode <= SDL_SCANCODE_Z)
    return static_cast<Word>('A' + (Scancode - SDL_SCANCODE_A));
  if (Scancode >= SDL_SCANCODE_1 && Scancode <= SDL_SCANCODE_9)
    return static_cast<Word>('1' + (Scancode - SDL_SCANCODE_1));
  if (Scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

bool IsCloseKey(Word Key, TShiftState Shift) { return Key == VK_F4 && Shift == TShiftState{ssAlt}; }

// Each KMOD mask covers the left and right key; lock and GUI modifiers are left out.
TShiftState ShiftStateFromSDL(Uint16 Mod) {
  TShiftState S;
  if (Mod & KMOD_SHIFT) S.Include(ssShift);
  if (Mod & KMOD_ALT) S.Include(ssAlt);
  if (Mod & KMOD_CTRL) S.Include(ssCtrl);
  return S;
}

// Text must be non-null and end in a zero byte. The bytes C3 A9 give 3 from the lead byte, then (3
// << 6) | 0x29 = 0xE9, 'é'.
std::vector<char32_t> CodePointsFromUTF8(const char* Text) {
  std::vector<char32_t> Out;
  const auto* p = reinterpret_cast<const unsigned char*>(Text);
  while (*p) {
    char32_t C = *p;
    // The lead byte's high bits tell how many bytes follow; -1 marks a stray continuation byte or
    // one that can't start a sequence.
    int More = C < 0x80 ? 0 : (C >> 5) == 0x6 ? 1 : (C >> 4) == 0xE ? 2 : (C >> 3) == 0x1E ? 3 : -1;
    if (More < 0) {
      ++p;
      continue;
    }
    C &= More == 0 ? 0x7F : More == 1 ? 0x1F : More == 2 ? 0x0F : 0x07;
    ++p;
    bool Ok = true;
    for (int i = 0; i < More; ++i, ++p) {
      // The offending byte is not consumed, so the outer loop reads it as a new start. The final
      // zero also fails this test, which keeps a cut-off sequence from running past the end.
      if ((*p & 0xC0) != 0x80) {
        Ok = false;
        break;
      }
      C = (C << 6) | (*p & 0x3F);
    }
    if (Ok) Out.push_back(C);
  }
  return Out;
}

namespace {

// The SDL key a window key code stands for (the first of the table's keys for the code);
// SDLK_UNKNOWN for none.
SDL_Keycode SDLKeyOf(Word Code) {
  if (Code >= 'A' && Code <= 'Z') return SDLK_a + (Code - 'A');
  if (Code >= '0' && Code <= '9') return SDLK_0 + (Code - '0');
  if (Code >= VK_F1 && Code < VK_F1 + 12) return SDLK_F1 + (Code - VK_F1);
  if (Code >= VK_F1 + 12 && Code < VK_F1 + 24) return SDLK_F13 + (Code - VK_F1 - 12);
  if (Code > VK_NUMPAD0 && Code <= VK_NUMPAD0 + 9) return SDLK_KP_1 + (Code - VK_NUMPAD0 - 1);
  for (const TKeyCode& K : KeyCodes)
    if (K.Code == Code) return K.Sdl;
  return SDLK_UNKNOWN;
}

}  // namespace

std::string VirtualKeyName(Word Code) {
  const SDL_Keycode Key = SDLKeyOf(Code);
  return Key == SDLK_UNKNOWN ? std::string() : std::string(SDL_GetKeyName(Key));
}

Word VirtualKeyFromName(std::string_view Name) {
  if (Name.empty()) return 0;
  // Every SDL key the window knows a code for, by SDL's name of it: the names a player reads
  // in SDL's own tools and in this game's options are the same. SDL's names need no display.
  auto Matches = [&](SDL_Keycode Key) { return SameIgnoringCase(Name, SDL_GetKeyName(Key)); };
  for (SDL_Keycode K = SDLK_a; K <= SDLK_z; ++K)
    if (Matches(K)) return static_cast<Word>('A' + (K - SDLK_a));
  for (SDL_Keycode K = SDLK_0; K <= SDLK_9; ++K)
    if (Matches(K)) return static_cast<Word>(K);
  for (Word C = VK_F1; C < VK_F1 + 24; ++C)
    if (Matches(SDLKeyOf(C))) return C;
  for (Word C = VK_NUMPAD0 + 1; C <= VK_NUMPAD0 + 9; ++C)
    if (Matches(SDLKeyOf(C))) return C;
  for (const TKeyCode& K : KeyCodes)
    if (Matches(K.Sdl)) return K.Code;
  return 0;
}
