#include "vclkeys.h"

Word VirtualKeyFromSDL(SDL_Keycode Key, SDL_Scancode Scancode) {
  if (Key >= SDLK_a && Key <= SDLK_z) return static_cast<Word>('A' + (Key - SDLK_a));
  if (Key >= SDLK_0 && Key <= SDLK_9) return static_cast<Word>(Key);
  if (Key >= SDLK_F1 && Key <= SDLK_F12) return static_cast<Word>(VK_F1 + (Key - SDLK_F1));
  if (Key >= SDLK_F13 && Key <= SDLK_F24) return static_cast<Word>(VK_F1 + 12 + (Key - SDLK_F13));
  if (Key >= SDLK_KP_1 && Key <= SDLK_KP_9) return static_cast<Word>(VK_NUMPAD0 + 1 + (Key - SDLK_KP_1));
  switch (Key) {
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2:
      return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    case SDLK_PAUSE:
      return VK_PAUSE;
    case SDLK_CAPSLOCK:
      return VK_CAPITAL;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_END:
      return VK_END;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_PRINTSCREEN:
      return VK_SNAPSHOT;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_LGUI:
      return VK_LWIN;
    case SDLK_RGUI:
      return VK_RWIN;
    case SDLK_APPLICATION:
    case SDLK_MENU:
      return VK_APPS;
    case SDLK_KP_0:
      return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDLK_KP_PLUS:
      return VK_ADD;
    case SDLK_KP_MINUS:
      return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL:
      return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
      return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR:
      return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
      return VK_SCROLL;
    case SDLK_SEMICOLON:
      return VK_OEM_1;
    case SDLK_EQUALS:
    case SDLK_PLUS:
      return VK_OEM_PLUS;
    case SDLK_COMMA:
      return VK_OEM_COMMA;
    case SDLK_MINUS:
      return VK_OEM_MINUS;
    case SDLK_PERIOD:
      return VK_OEM_PERIOD;
    case SDLK_SLASH:
      return VK_OEM_2;
    case SDLK_BACKQUOTE:
      return VK_OEM_3;
    case SDLK_LEFTBRACKET:
      return VK_OEM_4;
    case SDLK_BACKSLASH:
      return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
      return VK_OEM_6;
    case SDLK_QUOTE:
      return VK_OEM_7;
    default:
      break;
  }
  // A layout whose letter keys give no Latin letters: take the key's place on the keyboard.
  if (Scancode >= SDL_SCANCODE_A && Scancode <= SDL_SCANCODE_Z)
    return static_cast<Word>('A' + (Scancode - SDL_SCANCODE_A));
  if (Scancode >= SDL_SCANCODE_1 && Scancode <= SDL_SCANCODE_9)
    return static_cast<Word>('1' + (Scancode - SDL_SCANCODE_1));
  if (Scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

bool IsCloseKey(Word Key, TShiftState Shift) { return Key == VK_F4 && Shift == TShiftState{ssAlt}; }

TShiftState ShiftStateFromSDL(Uint16 Mod) {
  TShiftState S;
  if (Mod & KMOD_SHIFT) S.Include(ssShift);
  if (Mod & KMOD_ALT) S.Include(ssAlt);
  if (Mod & KMOD_CTRL) S.Include(ssCtrl);
  return S;
}

std::vector<char32_t> CodePointsFromUTF8(const char* Text) {
  std::vector<char32_t> Out;
  const auto* p = reinterpret_cast<const unsigned char*>(Text);
  while (*p) {
    char32_t C = *p;
    int More = C < 0x80 ? 0 : (C >> 5) == 0x6 ? 1 : (C >> 4) == 0xE ? 2 : (C >> 3) == 0x1E ? 3 : -1;
    if (More < 0) {
      ++p;
      continue;
    }
    C &= More == 0 ? 0x7F : More == 1 ? 0x1F : More == 2 ? 0x0F : 0x07;
    ++p;
    bool Ok = true;
    for (int i = 0; i < More; ++i, ++p) {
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
