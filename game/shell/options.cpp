/*
 * Maps key and pad presses to the player's actions, changes those bindings, and reads and writes
 * the options as text. One table gives each action its name, title and defaults, and the lookups,
 * the rebinding and the file format all index it by action number. BindKey and BindPad find who
 * holds the wanted key or button and leave the swap or refusal to Bind. ParseOptions applies plain
 * settings as it meets them but gathers key and pad lines for PlaceBindings, which needs them all.
 * TOptionsFile ties this to the disk: what Load learns of the file's version decides whether Save
 * may write.
 */
#include "options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <utility>

#include "replay.h"
#include "safesave.h"
#include "sysio.h"
#include "textcase.h"
#include "userfiles.h"

// ---------------------------------------------------------------------------------------
// The actions

namespace {

// One row of the table below. Name is the spelling options.conf uses after "key." and "pad.";
// Title is what the binding messages show; an empty DefaultPad means that no pad button is bound
// at first.
struct TActionInfo {
  const char* Name;
  const char* Title;
  TCoreKey Core;
  Word DefaultKey;
  std::optional<TPadButton> DefaultPad;
};

constexpr TKeyModifiers NoModifiers{};
// The fields go Shift, Alt, Ctrl, the order in which ModifiersOf fills them too.
constexpr TKeyModifiers AltOnly{false, true, false};

// By TAction. The default keys and buttons are the ones the game has always had.
const TActionInfo Actions[ActionCount] = {
    {"left", "Move left", {TGameKey::Left, NoModifiers}, VK_LEFT, TPadButton::Left},
    {"right", "Move right", {TGameKey::Right, NoModifiers}, VK_RIGHT, TPadButton::Right},
    {"down", "Move down", {TGameKey::Down, NoModifiers}, VK_DOWN, TPadButton::Down},
    {"rotate", "Rotate / colours", {TGameKey::Up, NoModifiers}, VK_UP, TPadButton::A},
    {"mirror", "Mirror / turn", {TGameKey::Space, NoModifiers}, VK_SPACE, TPadButton::B},
    {"start", "Start / pause", {TGameKey::F2, NoModifiers}, VK_F2, TPadButton::Start},
    {"sound", "Sound on / off", {TGameKey::F3, NoModifiers}, VK_F3, TPadButton::Y},
    {"gametype", "Game type", {TGameKey::F4, NoModifiers}, VK_F4, std::nullopt},
    {"reset", "Reset", {TGameKey::F10, NoModifiers}, VK_F10, TPadButton::Back},
    {"scores", "High scores", {TGameKey::F5, NoModifiers}, VK_F5, std::nullopt},
    {"help", "Help", {TGameKey::F1, NoModifiers}, VK_F1, std::nullopt},
    {"about", "About", {TGameKey::Space, AltOnly}, VK_SPACE, std::nullopt},
    {"minimise", "Minimise", {TGameKey::Escape, NoModifiers}, VK_ESCAPE, std::nullopt},
};

// The action's number is the row's index, with no range check, so the rows must stay in TAction's
// order.
const TActionInfo& Info(TAction A) { return Actions[static_cast<int>(A)]; }

bool SameModifiers(TKeyModifiers A, TKeyModifiers B) {
  return A.Shift == B.Shift && A.Alt == B.Alt && A.Ctrl == B.Ctrl;
}

}  // namespace

const char* ActionName(TAction Action) { return Info(Action).Name; }
const char* ActionTitle(TAction Action) { return Info(Action).Title; }

// Case is ignored here; TakeLine compares the spelling again where the file's names must be exact.
std::optional<TAction> ActionFromName(std::string_view Name) {
  for (int I = 0; I < ActionCount; ++I)
    if (SameIgnoringCase(Name, Actions[I].Name)) return static_cast<TAction>(I);
  return std::nullopt;
}

TCoreKey CoreKeyOf(TAction Action) { return Info(Action).Core; }

// Nothing for the actions that belong to neither repeat group.
std::optional<TRepeatGroup> RepeatGroupOf(TAction Action) {
  if (Action == TAction::Left || Action == TAction::Right) return TRepeatGroup::Sideways;
  if (Action == TAction::Down) return TRepeatGroup::Down;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Keys

bool TKeyBinding::Matches(Word Pressed, TKeyModifiers Held) const {
  // An empty binding has key 0 and matches no press, not even one of key 0. The modifiers must be
  // the same ones, not merely include the bound ones: that is how Space turns the piece while
  // Alt+Space opens the about box.
  return Key != 0 && Key == Pressed && SameModifiers(Modifiers, Held);
}

// The modifiers come out in the fixed order Ctrl, Alt, Shift; KeyBindingFromName takes them in any
// order. An empty binding gives an empty string, which Bind relies on to word its message;
// FormatOptions puts "none" in its stead.
std::string KeyBindingName(const TKeyBinding& B) {
  if (B.Empty()) return std::string();
  std::string Name;
  if (B.Modifiers.Ctrl) Name += "Ctrl+";
  if (B.Modifiers.Alt) Name += "Alt+";
  if (B.Modifiers.Shift) Name += "Shift+";
  return Name + VirtualKeyName(B.Key);
}

// An empty name or "none" is a good answer, the empty binding; nullopt means that the key's name
// is not known.
std::optional<TKeyBinding> KeyBindingFromName(std::string_view Name) {
  TKeyBinding B;
  if (Name.empty() || SameIgnoringCase(Name, "none")) return B;
  // Modifier words first, each ending in '+'; what is left is the key's own name (which may
  // itself hold a '+', as "Keypad +" and "+" do).
  for (;;) {
    const std::size_t Plus = Name.find('+');
    // A '+' at the very start or the very end belongs to the key's name. "Ctrl++" has its first
    // '+' at 4 of 6 characters, so "Ctrl" is taken off and "+" is left, which ends the loop
    // because its '+' is at 0.
    if (Plus == std::string_view::npos || Plus == 0 || Plus + 1 >= Name.size()) break;
    const std::string_view Word = Name.substr(0, Plus);
    bool* Flag = SameIgnoringCase(Word, "ctrl") || SameIgnoringCase(Word, "control") ? &B.Modifiers.Ctrl
                 : SameIgnoringCase(Word, "alt")                                     ? &B.Modifiers.Alt
                 : SameIgnoringCase(Word, "shift")                                   ? &B.Modifiers.Shift
                                                                                     : nullptr;
    // A word that is no modifier ends the loop with the text uncut, so VirtualKeyFromName gets it
    // together with its '+'.
    if (!Flag) break;
    *Flag = true;
    Name.remove_prefix(Plus + 1);
  }
  B.Key = VirtualKeyFromName(Name);
  if (B.Key == 0) return std::nullopt;
  return B;
}

// Returns the reason why a key cannot be bound, or an empty string when it can. BindKey and
// TakeLine both ask it, so the options window's rules and the file's are the same. The empty
// binding passes, since clearing a place is allowed.
std::string ReservedKeyWhy(const TKeyBinding& B) {
  if (B.Empty()) return std::string();
  if (IsModifierKey(B.Key)) return "A modifier alone is no key";
  const TKeyModifiers M = B.Modifiers;
  // Just this combination is kept back: F4 with Alt and Shift, for one, can still be bound.
  if (B.Key == VK_F4 && M.Alt && !M.Shift && !M.Ctrl) return "Alt+F4 always exits";
  if (B.Key == VK_F6 && !M.Any()) return "F6 always opens the options";
  if (B.Key == VK_RETURN && !M.Any()) return "Enter always plays the picked replay";
  // The window layer takes these before any window sees them.
  const bool ScaleKey =
      B.Key == VK_OEM_PLUS || B.Key == VK_ADD || B.Key == VK_OEM_MINUS || B.Key == VK_SUBTRACT;
  // Shift is left out of the test on purpose of the result: Ctrl+Shift with one of these keys is
  // refused as well, while Ctrl+Alt lets it through.
  if (ScaleKey && M.Ctrl && !M.Alt) return "Ctrl+Plus and Ctrl+Minus always scale the windows";
  return std::string();
}

// ---------------------------------------------------------------------------------------
// The options

TOptions TOptions::Defaults() {
  TOptions O;
  for (int I = 0; I < ActionCount; ++I) {
    const TActionInfo& A = Actions[I];
    // The default modifiers are those of the core key, so About gets Alt+Space from its AltOnly.
    // This fills the first place of each action; the second stays as TOptions makes it, except for
    // About below.
    O.Keys[std::size_t(I)][0] = TKeyBinding{A.DefaultKey, A.Core.Modifiers};
    O.Pad[std::size_t(I)] = A.DefaultPad;
  }
  // Alt+Space is the window menu's key on many desktops, and never reaches the game there.
  O.Key(TAction::About, 1) = TKeyBinding{VK_F11, NoModifiers};
  return O;
}

// The first match in action order wins. BindKey and PlaceBindings keep a key from standing in two
// places, so the order matters just for options filled in some other way.
std::optional<TAction> TOptions::ActionOfKey(Word Key, TKeyModifiers Held) const {
  for (int I = 0; I < ActionCount; ++I)
    for (const TKeyBinding& B : Keys[std::size_t(I)])
      if (B.Matches(Key, Held)) return static_cast<TAction>(I);
  return std::nullopt;
}

std::optional<TAction> TOptions::ActionOfPad(TPadButton Button) const {
  // An action without a button holds an empty optional, which equals no button, so it needs no
  // test of its own.
  for (int I = 0; I < ActionCount; ++I)
    if (Pad[std::size_t(I)] == Button) return static_cast<TAction>(I);
  return std::nullopt;
}

// A field added to TOptions has to be compared here too, or two sets that differ in it alone count
// as equal.
bool operator==(const TOptions& A, const TOptions& B) {
  return A.Keys == B.Keys && A.Pad == B.Pad && A.KeyRepeat == B.KeyRepeat && A.PadRepeat == B.PadRepeat &&
         A.NewPieceIgnoresDown == B.NewPieceIgnoresDown && A.MusicVolume == B.MusicVolume &&
         A.EffectsVolume == B.EffectsVolume && A.Shadow == B.Shadow && A.CalmFlashing == B.CalmFlashing;
}

// ---------------------------------------------------------------------------------------
// Binding

namespace {

// One place a key or a button is kept: the binding at Here is to be set to New; Holder is
// where another action holds New (if any). Shared by keys and pad buttons.
template <typename T>
TBindResult Bind(T& Here, const T& New, T* Holder, std::optional<TAction> HolderAction, TBindMode Mode,
                 const std::string& NewName, const std::string& OldName) {
  TBindResult R;
  // Asked before the holder is looked at, so setting a place to what it already has, empty to
  // empty included, changes nothing and is no conflict.
  if (Here == New) {
    R.Kind = TBindResult::Unchanged;
    return R;
  }
  if (!Holder) {
    Here = New;
    return R;
  }
  // Holder and HolderAction are set together by the callers, so the action can be read without a
  // test once Holder is not null.
  R.Other = HolderAction;
  const std::string Other = ActionTitle(*HolderAction);
  // Refusing writes to neither place, but Other and Word still tell who has the key, so that the
  // caller can offer the swap.
  if (Mode == TBindMode::Refuse) {
    R.Kind = TBindResult::Refused;
    R.Word = NewName + " is " + Other + "'s already";
    return R;
  }
  // The other place gets the old binding, so no key is lost. With the arrows at their defaults,
  // giving Right to "Move left" leaves "Move right" with Left. If Here was empty the other place
  // becomes empty, and the message says it has none now.
  R.Kind = TBindResult::Swapped;
  R.Word = OldName.empty() ? NewName + " taken from " + Other + ", which has none now"
                           : NewName + " taken from " + Other + ", which has " + OldName + " now";
  *Holder = Here;
  // This has to follow the line above: written first, it would destroy the old value and leave New
  // in both places.
  Here = New;
  return R;
}

}  // namespace

// Puts Binding into one of the action's key places. A bad slot or a reserved key is refused in
// either mode, before anything is changed; the rest is Bind's work.
TBindResult BindKey(TOptions& Options, TAction Action, int Slot, const TKeyBinding& Binding, TBindMode Mode) {
  if (Slot < 0 || Slot >= KeySlots) {
    TBindResult R;
    R.Kind = TBindResult::Refused;
    R.Word = "No such key place";
    return R;
  }
  if (const std::string Why = ReservedKeyWhy(Binding); !Why.empty()) {
    TBindResult R;
    R.Kind = TBindResult::Refused;
    R.Word = Why;
    return R;
  }
  TKeyBinding& Here = Options.Key(Action, Slot);
  TKeyBinding* Holder = nullptr;
  std::optional<TAction> HolderAction;
  // The empty binding has no holder. Without this test, clearing a key would find some other empty
  // place and swap with it.
  if (!Binding.Empty())
    for (int I = 0; I < ActionCount && !Holder; ++I)
      for (int S = 0; S < KeySlots; ++S) {
        TKeyBinding& B = Options.Key(static_cast<TAction>(I), S);
        // Places are told apart by address, not by action, so the action's other slot counts as a
        // holder too.
        if (&B != &Here && B == Binding) {
          Holder = &B;
          HolderAction = static_cast<TAction>(I);
          break;
        }
      }
  // The action's own other place holds it: the two places change round.
  return Bind(Here, Binding, Holder, HolderAction, Mode, KeyBindingName(Binding), KeyBindingName(Here));
}

TKeyModifiers ModifiersOf(TShiftState Shift) {
  return {Shift.Contains(ssShift), Shift.Contains(ssAlt), Shift.Contains(ssCtrl)};
}

bool IsModifierKey(Word Key) { return Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU; }

// The titles for messages to the player; the options file uses PadButtonName instead.
std::string PadTitle(TPadButton Button) {
  switch (Button) {
    case TPadButton::Up:
      return "Pad up";
    case TPadButton::Down:
      return "Pad down";
    case TPadButton::Left:
      return "Pad left";
    case TPadButton::Right:
      return "Pad right";
    case TPadButton::A:
      return "A";
    case TPadButton::B:
      return "B";
    case TPadButton::X:
      return "X";
    case TPadButton::Y:
      return "Y";
    case TPadButton::Back:
      return "Back";
    case TPadButton::Guide:
      return "Guide";
    case TPadButton::Start:
      return "Start";
    case TPadButton::LeftStick:
      return "Left stick";
    case TPadButton::RightStick:
      return "Right stick";
    case TPadButton::LeftShoulder:
      return "Left shoulder";
    case TPadButton::RightShoulder:
      // Leaves the switch for the return below it, so that every path through the function returns
      // a string.
      break;
  }
  return "Right shoulder";
}

// BindKey's counterpart for the pad: one place to an action, no reserved buttons, and an empty
// Button clears the place without looking for a holder.
TBindResult BindPad(TOptions& Options, TAction Action, std::optional<TPadButton> Button, TBindMode Mode) {
  std::optional<TPadButton>& Here = Options.PadButton(Action);
  std::optional<TPadButton>* Holder = nullptr;
  std::optional<TAction> HolderAction;
  if (Button)
    for (int I = 0; I < ActionCount; ++I) {
      auto& B = Options.PadButton(static_cast<TAction>(I));
      if (&B != &Here && B == Button) {
        Holder = &B;
        HolderAction = static_cast<TAction>(I);
        break;
      }
    }
  // Gives an empty string for no button, which Bind takes to mean that the old place was empty.
  const auto Name = [](const std::optional<TPadButton>& B) { return B ? PadTitle(*B) : std::string(); };
  return Bind(Here, Button, Holder, HolderAction, Mode, Name(Button), Name(Here));
}

// ---------------------------------------------------------------------------------------
// The file's text

namespace {

const char* OnOff(bool On) { return On ? "on" : "off"; }

const char* const GroupNames[RepeatGroupCount] = {"sideways", "down"};

// The result is a view into S and lasts no longer than S's text. A blank line gives an empty view.
std::string_view Trim(std::string_view S) {
  const char* Space = " \t\r";
  const std::size_t A = S.find_first_not_of(Space);
  if (A == std::string_view::npos) return {};
  // For "  on\r" the first kept character is at 2 and the last at 3, so the length is 3 - 2 + 1 =
  // 2.
  return S.substr(A, S.find_last_not_of(Space) - A + 1);
}

std::optional<int> Number(std::string_view V) {
  // Six digits at most keep N at 999999 or below, so the sum cannot overflow an int. A sign is no
  // digit, so negative numbers are turned down here and the callers need not expect them.
  if (V.empty() || V.size() > 6) return std::nullopt;
  int N = 0;
  for (char C : V) {
    if (C < '0' || C > '9') return std::nullopt;
    N = N * 10 + (C - '0');
  }
  return N;
}

std::optional<bool> Switch(std::string_view V) {
  if (SameIgnoringCase(V, "on")) return true;
  if (SameIgnoringCase(V, "off")) return false;
  return std::nullopt;
}

// What a line's name stands for, and how its value is taken. Each setter returns "" when
// the value was taken, or why not.
using TSetter = std::string (*)(TOptions&, std::string_view Name, std::string_view Value);

std::string SetVolume(int& Volume, std::string_view V) {
  const auto N = Number(V);
  if (!N) return "not a number";
  // There is no test below 0, as Number gives no negatives. The message spells the values out, so
  // it has to change along with MaxVolume and VolumeStep.
  if (*N > MaxVolume || *N % VolumeStep != 0) return "not one of 0, 10, ... 100";
  Volume = *N;
  return std::string();
}

std::string SetSwitch(bool& Flag, std::string_view V) {
  const auto S = Switch(V);
  if (!S) return "not on or off";
  Flag = *S;
  return std::string();
}

// Both ends are allowed. On a bad value Field is left alone, so the setting keeps what it had
// before the line.
std::string SetRange(int& Field, std::string_view V, int Min, int Max) {
  const auto N = Number(V);
  if (!N) return "not a number";
  if (*N < Min || *N > Max) return "not from " + std::to_string(Min) + " to " + std::to_string(Max);
  Field = *N;
  return std::string();
}

// A key or pad line's value, and where it goes: the file's key and pad lines are put in place
// together once every line is read (see PlaceBindings). Place numbers a key's action and slot
// (Action * KeySlots + Slot), or a pad button's action.
template <typename TValue>
struct TBindingLine {
  // Counted from 1, as the notes show it; PlaceBindings takes 1 off to find the line's text.
  int Line;
  int Place;
  TValue Value;
};

// The key and pad lines of one reading.
struct TBindingLines {
  std::vector<TBindingLine<TKeyBinding>> Keys;
  std::vector<TBindingLine<std::optional<TPadButton>>> Pads;
};

// Unknown is kept apart from Bad because ParseOptions passes over unknown names in a newer game's
// file, while a bad value is reported whatever the version.
enum class TLineResult { Taken, Unknown, Bad };

// Takes one "name = value" line; Why says what is wrong with a Bad one.
TLineResult TakeLine(TOptions& O, TBindingLines& Bindings, int LineNo, std::string_view Name,
                     std::string_view Value, std::string& Why) {
  // Turns a setter's answer into a result: an empty text means that the value was taken.
  auto Done = [&](std::string Problem) {
    Why = std::move(Problem);
    return Why.empty() ? TLineResult::Taken : TLineResult::Bad;
  };
  if (Name == "volume.music") return Done(SetVolume(O.MusicVolume, Value));
  if (Name == "volume.effects") return Done(SetVolume(O.EffectsVolume, Value));
  if (Name == "shadow") return Done(SetSwitch(O.Shadow, Value));
  if (Name == "calm_flashing") return Done(SetSwitch(O.CalmFlashing, Value));
  if (Name == "new_piece_ignores_down") return Done(SetSwitch(O.NewPieceIgnoresDown, Value));
  if (Name.substr(0, 4) == "key.") {
    std::string_view Rest = Name.substr(4);
    int Slot = 0;
    // The size test leaves a bare ".2" uncut, so it is looked up as a name instead of becoming an
    // empty one.
    if (Rest.size() > 2 && Rest.substr(Rest.size() - 2) == ".2") {
      Slot = 1;
      Rest.remove_suffix(2);
    }
    const auto Action = ActionFromName(Rest);
    // The lookup ignores case, but the file's names must be spelled exactly: "key.Left" is
    // unknown, although "Left" and "left" are both tried as values.
    if (!Action || Rest != ActionName(*Action)) return TLineResult::Unknown;
    const auto B = KeyBindingFromName(Value);
    if (!B) return Done("no key of that name");
    if (const std::string R = ReservedKeyWhy(*B); !R.empty()) return Done(R);
    // Gathered, not yet set, because a clash can be judged just when every line is known. With two
    // slots to an action, key.right.2 becomes place 1 * 2 + 1 = 3.
    Bindings.Keys.push_back({LineNo, static_cast<int>(*Action) * KeySlots + Slot, *B});
    return TLineResult::Taken;
  }
  if (Name.substr(0, 4) == "pad.") {
    const std::string_view Rest = Name.substr(4);
    const auto Action = ActionFromName(Rest);
    if (!Action || Rest != ActionName(*Action)) return TLineResult::Unknown;
    std::optional<TPadButton> Button;
    // An empty value is not "none" here but goes to PadButtonFromName, whereas an empty value on a
    // key line clears the key.
    if (!SameIgnoringCase(Value, "none")) {
      Button = PadButtonFromName(Value);
      if (!Button) return Done("no pad button of that name");
    }
    Bindings.Pads.push_back({LineNo, static_cast<int>(*Action), Button});
    return TLineResult::Taken;
  }
  if (Name.substr(0, 7) == "repeat.") {
    // repeat.keys.GROUP, repeat.pad.GROUP, each with .delay and .interval
    std::string_view Rest = Name.substr(7);
    std::array<TRepeat, RepeatGroupCount>* Repeats = nullptr;
    if (Rest.substr(0, 5) == "keys.") {
      Repeats = &O.KeyRepeat;
      Rest.remove_prefix(5);
    } else if (Rest.substr(0, 4) == "pad.") {
      Repeats = &O.PadRepeat;
      Rest.remove_prefix(4);
    } else {
      return TLineResult::Unknown;
    }
    // For "repeat.keys.down.delay" Rest is now "down.delay": "sideways" does not fit, "down" does,
    // and Field is ".delay". A field that is none of those below runs on to the end of the loop
    // and is unknown.
    for (int G = 0; G < RepeatGroupCount; ++G) {
      const std::string_view Group = GroupNames[G];
      if (Rest.substr(0, Group.size()) != Group) continue;
      const std::string_view Field = Rest.substr(Group.size());
      TRepeat& R = (*Repeats)[std::size_t(G)];
      if (Field.empty()) {
        if (SameIgnoringCase(Value, "standard"))
          R.Own = false;
        else if (SameIgnoringCase(Value, "game"))
          R.Own = true;
        else
          return Done("not standard or game");
        return TLineResult::Taken;
      }
      // The delay and interval are kept even while the group is on "standard", and neither line
      // switches it to "game".
      if (Field == ".delay") return Done(SetRange(R.Delay, Value, MinRepeatDelay, MaxRepeatDelay));
      if (Field == ".interval")
        return Done(SetRange(R.Interval, Value, MinRepeatInterval, MaxRepeatInterval));
    }
    return TLineResult::Unknown;
  }
  return TLineResult::Unknown;
}

std::string LineNote(int LineNo, std::string_view Text, const std::string& Why) {
  return "line " + std::to_string(LineNo) + " (" + std::string(Text) + ") ignored: " + Why;
}

// Puts the file's key or pad lines in place over the defaults (Places: every place by its
// number, PlaceSize of them to an action). A key or button the file gives two places goes to
// the first line that names it; a default that the file gives another place is taken from
// the place it was the default of.
template <typename TValue>
void PlaceBindings(const std::vector<TValue*>& Places, int PlaceSize,
                   const std::vector<TBindingLine<TValue>>& Lines, const char* What,
                   const std::vector<std::string>& Text, std::vector<std::string>& Problems) {
  // TValue's default is the empty place, so any number of places may be "none" without clashing.
  const auto IsSet = [](const TValue& V) { return V != TValue{}; };
  std::map<int, int> FromFile;  // place -> the line that set it
  for (const TBindingLine<TValue>& L : Lines) {
    const auto Holder =
        std::find_if(FromFile.begin(), FromFile.end(), [&](const std::pair<const int, int>& F) {
          // Compares with what the place holds now, among the places the file has set so far. A
          // second line for the same place replaces the first, and the key it gave up is free
          // again for the lines that follow.
          return F.first != L.Place && IsSet(L.Value) && *Places[std::size_t(F.first)] == L.Value;
        });
    if (Holder != FromFile.end()) {
      Problems.push_back(LineNote(L.Line, Text[std::size_t(L.Line - 1)],
                                  std::string("the ") + What + " is " +
                                      ActionName(TAction(Holder->first / PlaceSize)) + "'s (line " +
                                      std::to_string(Holder->second) + ")"));
      // The refused line leaves its place as it was, so the place still counts as a default in the
      // loop below.
      continue;
    }
    *Places[std::size_t(L.Place)] = L.Value;
    FromFile[L.Place] = L.Line;
  }
  for (std::size_t P = 0; P < Places.size(); ++P) {
    TValue& V = *Places[P];
    // Places the file set are passed over: each would find itself in FromFile and be cleared.
    // Those left are defaults, and one is cleared if the file uses its key elsewhere. If the file
    // gives the Right arrow to "left" and says nothing of "right", "right" ends up with no first
    // key.
    if (!IsSet(V) || FromFile.count(int(P))) continue;
    for (const auto& F : FromFile)
      if (*Places[std::size_t(F.first)] == V) {
        V = TValue{};
        break;
      }
  }
}

}  // namespace

// Reads the whole text whatever is wrong in it: a bad line adds a note to Problems and is skipped,
// and a setting not given keeps the value TOptionsRead starts with.
TOptionsRead ParseOptions(std::string_view Text) {
  TOptionsRead R;
  // A file saved by a Windows editor may start with a byte order mark and end its lines with
  // CR LF (Trim takes the CR).
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  std::vector<std::string> Lines;
  // Empty lines are kept so that the numbers agree with an editor's. A newline at the very end
  // adds no further line, and a last line without one is still read.
  for (std::size_t Pos = 0; Pos < Text.size();) {
    std::size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos) End = Text.size();
    Lines.emplace_back(Text.substr(Pos, End - Pos));
    Pos = End + 1;
  }
  TBindingLines Bindings;
  bool SeenVersion = false;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    const int LineNo = int(I) + 1;
    // Kept trimmed, for the notes of the key lines placed later.
    Lines[I] = std::string(Trim(Lines[I]));
    const std::string_view Line = Lines[I];
    // A '#' starts a comment just at the head of a line; after a value it is part of the value.
    if (Line.empty() || Line[0] == '#') continue;
    // The first '=' divides the line, so a value may itself hold one.
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string_view::npos) {
      R.Problems.push_back(LineNote(LineNo, Line, "no \"name = value\""));
      continue;
    }
    const std::string_view Name = Trim(Line.substr(0, Eq));
    const std::string_view Value = Trim(Line.substr(Eq + 1));
    if (Name == "version") {
      const auto N = Number(Value);
      // A bad version line does not set SeenVersion, so a good one after it still counts; after a
      // good one, any other is refused.
      if (SeenVersion || !N || *N < 1) {
        R.Problems.push_back(LineNote(LineNo, Line, SeenVersion ? "a second version line" : "not a version"));
        continue;
      }
      SeenVersion = true;
      R.Version = *N;
      continue;
    }
    std::string Why;
    switch (TakeLine(R.Options, Bindings, LineNo, Name, Value, Why)) {
      case TLineResult::Taken:
        break;
      // This is asked while the lines are still being read, so a version line further down comes
      // too late for the unknown names above it. FormatOptions writes the version first.
      case TLineResult::Unknown:
        // A newer game's names are its own business.
        if (!R.Newer()) R.Problems.push_back(LineNote(LineNo, Line, "unknown name"));
        break;
      case TLineResult::Bad:
        R.Problems.push_back(LineNote(LineNo, Line, Why));
        break;
    }
  }
  // The order, slots within actions, has to agree with the place numbers TakeLine gives out.
  std::vector<TKeyBinding*> Keys;
  std::vector<std::optional<TPadButton>*> Pads;
  for (auto& Action : R.Options.Keys)
    for (TKeyBinding& B : Action) Keys.push_back(&B);
  for (auto& B : R.Options.Pad) Pads.push_back(&B);
  PlaceBindings(Keys, KeySlots, Bindings.Keys, "key", Lines, R.Problems);
  PlaceBindings(Pads, 1, Bindings.Pads, "button", Lines, R.Problems);
  return R;
}

// Writes each setting under the name TakeLine reads, defaults included, so that the text can be
// read back to the same options.
std::string FormatOptions(const TOptions& O) {
  std::string S = "# The player's options of Kelporan (see the README for every name).\n";
  S += "version = " + std::to_string(OptionsFileVersion) + "\n";
  auto Line = [&S](const std::string& Name, const std::string& Value) { S += Name + " = " + Value + "\n"; };
  for (int A = 0; A < ActionCount; ++A) {
    const std::string Name = ActionName(TAction(A));
    for (int Slot = 0; Slot < KeySlots; ++Slot) {
      const TKeyBinding& B = O.Keys[std::size_t(A)][std::size_t(Slot)];
      Line("key." + Name + (Slot ? ".2" : ""), B.Empty() ? "none" : KeyBindingName(B));
    }
  }
  for (int A = 0; A < ActionCount; ++A) {
    const auto& B = O.Pad[std::size_t(A)];
    Line(std::string("pad.") + ActionName(TAction(A)), B ? PadButtonName(*B) : "none");
  }
  for (const auto& [Device, Repeats] :
       {std::pair<const char*, const std::array<TRepeat, RepeatGroupCount>*>{"keys", &O.KeyRepeat},
        {"pad", &O.PadRepeat}})
    for (int G = 0; G < RepeatGroupCount; ++G) {
      const TRepeat& R = (*Repeats)[std::size_t(G)];
      const std::string Name = std::string("repeat.") + Device + "." + GroupNames[G];
      // The numbers follow even for "standard", so a player's own delay and interval outlast
      // switching them off.
      Line(Name, R.Own ? "game" : "standard");
      Line(Name + ".delay", std::to_string(R.Delay));
      Line(Name + ".interval", std::to_string(R.Interval));
    }
  Line("new_piece_ignores_down", OnOff(O.NewPieceIgnoresDown));
  Line("volume.music", std::to_string(O.MusicVolume));
  Line("volume.effects", std::to_string(O.EffectsVolume));
  Line("shadow", OnOff(O.Shadow));
  Line("calm_flashing", OnOff(O.CalmFlashing));
  return S;
}

// ---------------------------------------------------------------------------------------
// The file

std::string OptionsFilePath() {
  const std::string Base = XdgConfigHome();
  // With no base folder the path is empty, for which TOptionsFile loads the defaults and saves
  // nothing.
  return Base.empty() ? std::string() : Base + "/kelporan/options.conf";
}

namespace {

// More than any options file of this game holds: a file this long is not one.
constexpr std::size_t MaxOptionsFileSize = 64 * 1024;

}  // namespace

TOptionsFile::TOptionsFile(std::string Path) : FPath(std::move(Path)) { RemoveSaveLeftover(FPath); }

TOptions TOptionsFile::Load() {
  // Cleared on each load, so saving is possible again once the newer file has gone.
  FNewer = false;
  if (FPath.empty()) return TOptions::Defaults();
  // No file (or a link to none) is the defaults, unsaid; anything but a plain file of a
  // sensible size is refused, a pipe of that name included.
  kpio::FileInfo St;
  // Just a missing file goes unmentioned; any other failure falls through to ReadWholeFile, whose
  // reason is printed.
  if (kpio::stat(FPath.c_str(), &St) != 0 && errno == ENOENT) return TOptions::Defaults();
  std::string Text, Why;
  if (!ReadWholeFile(FPath, "options file", MaxOptionsFileSize, Text, Why)) {
    std::fprintf(stderr, "vodrelsh: %s: %s; the options are the defaults\n", FPath.c_str(), Why.c_str());
    return TOptions::Defaults();
  }
  TOptionsRead Read = ParseOptions(Text);
  for (const std::string& P : Read.Problems)
    std::fprintf(stderr, "vodrelsh: %s: %s\n", FPath.c_str(), P.c_str());
  // Kept for Save: writing such a file back would drop the names that this game does not know.
  FNewer = Read.Newer();
  if (FNewer)
    std::fprintf(stderr,
                 "vodrelsh: %s was written by a newer version of the game: read as far as understood, "
                 "and left as it is\n",
                 FPath.c_str());
  return Read.Options;
}

bool TOptionsFile::Save(const TOptions& Options) {
  if (FPath.empty() || FNewer) return false;
  const std::size_t Slash = FPath.find_last_of(kpio::PathSeparators);
  // Makes the folders above the file, with access for the owner alone. A bare file name, or a file
  // directly under the root, has no folder to make.
  if (Slash != std::string::npos && Slash > 0 && !MakeFolders(FPath.substr(0, Slash), 0700)) return false;
  const std::string Text = FormatOptions(Options);
  // The writer borrows Text, which lasts until this function returns, so it must run within the
  // call.
  return SaveFileSafely(FPath, Text.size(),
                        [&Text](int Fd) { return WriteAllBytes(Fd, Text.data(), Text.size()); });
}
