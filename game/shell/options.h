// The player's options: the keys and pad buttons of every command, the game's own repeat,
// the held-Down rule, the two volumes, the landing shadow and calm flashing, and the file
// options.conf that keeps them beside scale.conf.
//
// Options change what reaches the game, never the game's rules: a key or a button gives
// the same command as the default key of its command, so a game played with any options
// is recorded, and plays back, the same as one played with the defaults.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game.h"
#include "vclgamepad.h"
#include "vclkeys.h"

// The commands a key or a pad button can be bound to, in the order the options window
// lists them.
enum class TAction : std::uint8_t {
  Left,        // move left
  Right,       // move right
  Down,        // one row down
  Rotate,      // Game A: quarter turn; Game B: colour cycle (default: Up)
  Mirror,      // Game A: mirror; Game B: quarter turn (default: Space)
  StartPause,  // start, pause, resume (F2)
  Sound,       // sound on and off (F3, on release)
  GameType,    // Game A or B (F4)
  Reset,       // reset (F10, on release)
  Scores,      // the high-score table (F5)
  Help,        // help (F1)
  About,       // the about box (Alt+Space, F11)
  Minimise,    // minimise (Esc)
};
constexpr int ActionCount = static_cast<int>(TAction::Minimise) + 1;

// The action's word in options.conf ("left", "rotate", "start", ...): the file's name is
// "key." or "pad." followed by it.
const char* ActionName(TAction Action);
// How the options window names it ("Move left", "Start / pause", ...).
const char* ActionTitle(TAction Action);
std::optional<TAction> ActionFromName(std::string_view Name);

// What the game is given for an action: the key (and modifiers) the game knows it by.
// About is Alt+Space; every other action a key without modifiers.
struct TCoreKey {
  TGameKey Key = TGameKey::None;
  TKeyModifiers Modifiers;
};
TCoreKey CoreKeyOf(TAction Action);

// The sideways moves and Down repeat on their own settings; no other action has a repeat
// of the game's own.
enum class TRepeatGroup : std::uint8_t { Sideways, Down };
constexpr int RepeatGroupCount = 2;
std::optional<TRepeatGroup> RepeatGroupOf(TAction Action);

// A key (a window key code, 0 for none) with the modifiers that must be held with it:
// exactly those, no more and no fewer.
struct TKeyBinding {
  Word Key = 0;
  TKeyModifiers Modifiers;

  bool Empty() const { return Key == 0; }
  bool Matches(Word Pressed, TKeyModifiers Held) const;
  friend bool operator==(const TKeyBinding& A, const TKeyBinding& B) {
    return A.Key == B.Key && A.Modifiers.Shift == B.Modifiers.Shift && A.Modifiers.Alt == B.Modifiers.Alt &&
           A.Modifiers.Ctrl == B.Modifiers.Ctrl;
  }
  friend bool operator!=(const TKeyBinding& A, const TKeyBinding& B) { return !(A == B); }
};
// The binding as options.conf and the options window write it: the modifiers, then the
// key's name as SDL names it ("Left", "Alt+Space", "Ctrl+Shift+Keypad 4"); "" for none.
std::string KeyBindingName(const TKeyBinding& Binding);
// The binding a name stands for (modifier words in any order and case, "none" or "" for
// no key); none when a word is not understood.
std::optional<TKeyBinding> KeyBindingFromName(std::string_view Name);
// Why Binding cannot be bound to any action, in a word for the player, or "" when it can:
// Alt+F4 always ends the program, F6 always opens the options, Enter always plays the
// replay picked in the high-score table, Ctrl+Plus and Ctrl+Minus always scale the windows,
// and a modifier alone is no key.
std::string ReservedKeyWhy(const TKeyBinding& Binding);

// Every action has two keys (either may be empty).
constexpr int KeySlots = 2;

// A repeat of the game's own, counted in frames of the 30 ms frame timer. Own false: the
// standard repeat instead, the desktop's for keys, 250 ms then 30 a second for the pad.
struct TRepeat {
  bool Own = false;
  int Delay = 8;     // frames from the press to the first repeat
  int Interval = 1;  // frames between repeats after that
  friend bool operator==(const TRepeat& A, const TRepeat& B) {
    return A.Own == B.Own && A.Delay == B.Delay && A.Interval == B.Interval;
  }
};
constexpr int MinRepeatDelay = 1;
constexpr int MaxRepeatDelay = 60;
constexpr int MinRepeatInterval = 1;
constexpr int MaxRepeatInterval = 30;

// The volumes go from 0 to 100 % in steps of 10.
constexpr int MaxVolume = 100;
constexpr int VolumeStep = 10;

struct TOptions {
  std::array<std::array<TKeyBinding, KeySlots>, ActionCount> Keys{};
  std::array<std::optional<TPadButton>, ActionCount> Pad{};
  std::array<TRepeat, RepeatGroupCount> KeyRepeat{};  // by TRepeatGroup
  std::array<TRepeat, RepeatGroupCount> PadRepeat{};
  // A new piece ignores a Down still held, until it is let go and pressed again.
  bool NewPieceIgnoresDown = false;
  int MusicVolume = MaxVolume;
  int EffectsVolume = MaxVolume;
  bool Shadow = false;
  bool CalmFlashing = false;

  // The defaults: the keys and buttons the game has always had (and F11 for About beside
  // Alt+Space, which many desktops take for their window menu), the standard repeat, full
  // volumes, no shadow, the flashing as it was.
  static TOptions Defaults();

  TKeyBinding& Key(TAction Action, int Slot) { return Keys[std::size_t(Action)][std::size_t(Slot)]; }
  const TKeyBinding& Key(TAction Action, int Slot) const {
    return Keys[std::size_t(Action)][std::size_t(Slot)];
  }
  std::optional<TPadButton>& PadButton(TAction Action) { return Pad[std::size_t(Action)]; }
  const std::optional<TPadButton>& PadButton(TAction Action) const { return Pad[std::size_t(Action)]; }
  TRepeat& KeyRepeatOf(TRepeatGroup G) { return KeyRepeat[std::size_t(G)]; }
  const TRepeat& KeyRepeatOf(TRepeatGroup G) const { return KeyRepeat[std::size_t(G)]; }
  TRepeat& PadRepeatOf(TRepeatGroup G) { return PadRepeat[std::size_t(G)]; }
  const TRepeat& PadRepeatOf(TRepeatGroup G) const { return PadRepeat[std::size_t(G)]; }

  // The action a key pressed with modifiers Held is bound to (the modifiers must be those
  // of the binding exactly), or none.
  std::optional<TAction> ActionOfKey(Word Key, TKeyModifiers Held) const;
  // The action a pad button is bound to, or none.
  std::optional<TAction> ActionOfPad(TPadButton Button) const;

  friend bool operator==(const TOptions& A, const TOptions& B);
  friend bool operator!=(const TOptions& A, const TOptions& B) { return !(A == B); }
};

// Binding a key or a button that another action holds: Swap gives the other action the key
// or button the bound one had (none when it had none); Refuse leaves everything as it was.
enum class TBindMode : std::uint8_t { Swap, Refuse };
struct TBindResult {
  enum TKind : std::uint8_t {
    Bound,      // the action has the key now; no other action had it
    Unchanged,  // the action had that key already
    Swapped,    // Other had it and now has the action's old key (or none)
    Refused,    // nothing changed: the key is reserved, or Other has it and Refuse was asked
  };
  TKind Kind = Bound;
  std::optional<TAction> Other;  // the action that held the key or button
  std::string Word;              // what the options window tells the player ("" for Bound)
};
// Binds Binding to slot Slot (0 or 1) of Action. An empty binding clears the slot.
TBindResult BindKey(TOptions& Options, TAction Action, int Slot, const TKeyBinding& Binding,
                    TBindMode Mode = TBindMode::Swap);
// The modifiers a key came with, as the game and the bindings count them.
TKeyModifiers ModifiersOf(TShiftState Shift);
// Whether Key is Shift, Ctrl or Alt itself, which no binding takes alone.
bool IsModifierKey(Word Key);
// How the player is shown a pad button ("Pad left", "A", "Left shoulder"): in the options
// window's list and in what binding one says.
std::string PadTitle(TPadButton Button);
// Binds Button (none: clears) to Action.
TBindResult BindPad(TOptions& Options, TAction Action, std::optional<TPadButton> Button,
                    TBindMode Mode = TBindMode::Swap);

// ---------------------------------------------------------------------------------------
// options.conf: a version line, then one "name = value" a line ('#' starts a comment line).

constexpr int OptionsFileVersion = 1;

// What reading a text of options.conf found.
struct TOptionsRead {
  TOptions Options = TOptions::Defaults();
  // One line for each line ignored (damaged, unknown, out of range), naming its number.
  std::vector<std::string> Problems;
  // The file's version (OptionsFileVersion when it has no version line).
  int Version = OptionsFileVersion;
  bool Newer() const { return Version > OptionsFileVersion; }
};
// Reads Text: what is understood is taken over the defaults, the rest noted in Problems. A
// newer version's names that this one does not know are skipped without a note.
TOptionsRead ParseOptions(std::string_view Text);
// The whole file for Options: the version line, then every name, one a line.
std::string FormatOptions(const TOptions& Options);

// options.conf beside scale.conf ($XDG_CONFIG_HOME/kelporan, else ~/.config/kelporan);
// empty when neither is known.
std::string OptionsFilePath();

// The file of the player's options at one path.
class TOptionsFile {
 public:
  // An empty path keeps nothing: Load gives the defaults and Save writes nothing.
  explicit TOptionsFile(std::string Path);

  // Reads the file: the defaults when it is missing; each ignored line is told on stderr,
  // one line each. A file of a newer version is read as far as it is understood and from
  // then on never written.
  TOptions Load();
  // Writes Options to the file (making its folder) atomically: a new file beside it takes
  // the name once it is whole, and a link of that name is replaced, never written through,
  // as vodrel.dat is saved. False when nothing was written (a newer file, a failed write).
  bool Save(const TOptions& Options);

  const std::string& Path() const { return FPath; }
  // The file read was written by a newer version of the game: it is kept as it is.
  bool Newer() const { return FNewer; }

 private:
  std::string FPath;
  bool FNewer = false;
};
