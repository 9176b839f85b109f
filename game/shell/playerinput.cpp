#include "playerinput.h"

#include <utility>

TPlayerInput::TPlayerInput(TSend Send) : FSend(std::move(Send)) {}

void TPlayerInput::SetOptions(const TOptions& Options) {
  FOptions = Options;
  FHeld.clear();
}

const TRepeat* TPlayerInput::OwnRepeat(TSource Source, TAction Action) const {
  const auto Group = RepeatGroupOf(Action);
  if (!Group) return nullptr;
  const TRepeat& R = Source == FromKeys ? FOptions.KeyRepeatOf(*Group) : FOptions.PadRepeatOf(*Group);
  return R.Own ? &R : nullptr;
}

TPlayerInput::THeld* TPlayerInput::Find(TSource Source, Word Key, TPadButton Button) {
  for (THeld& H : FHeld)
    if (H.Source == Source && (Source == FromKeys ? H.Key == Key : H.Button == Button)) return &H;
  return nullptr;
}

void TPlayerInput::Press(TAction Action) {
  const TCoreKey Core = CoreKeyOf(Action);
  FSend(TGameCommand::Down(Core.Key, Core.Modifiers));
}

void TPlayerInput::Pressed(THeld Press, bool Repeat) {
  THeld* H = Find(Press.Source, Press.Key, Press.Button);
  if (Repeat && H) {
    // A repeat of the desktop's or the pad's: not after a new piece stopped it, and not
    // where the game runs its own repeat instead.
    if (H->Stopped || OwnRepeat(Press.Source, Press.Action)) return;
  } else if (H) {
    *H = Press;
  } else {
    FHeld.push_back(Press);
  }
  this->Press(Press.Action);
}

void TPlayerInput::KeyDown(Word Key, TKeyModifiers Held) {
  const auto Action = FOptions.ActionOfKey(Key, Held);
  // A key that is bound to nothing (or held with modifiers its binding does not name) does
  // nothing but what any key does: it ends the title's demo.
  if (!Action) {
    FSend(TGameCommand::Down(TGameKey::None, Held));
    return;
  }
  THeld Press{FromKeys, Key, TPadButton::Up, *Action, Held};
  // The desktop repeats a held key as further presses with no release between.
  Pressed(Press, Find(FromKeys, Key, TPadButton::Up) != nullptr);
}

void TPlayerInput::KeyUp(Word Key, TKeyModifiers Held) {
  for (auto It = FHeld.begin(); It != FHeld.end(); ++It) {
    if (It->Source != FromKeys || It->Key != Key) continue;
    // The release belongs to the action the key pressed. It counts as that action's release
    // with no more modifiers held than its binding names (F3 and F10 act on release); held
    // with others as well, the game is told of those, as it would be of the key's.
    const TAction Action = It->Action;
    const TKeyModifiers Bound = It->Modifiers;
    FHeld.erase(It);
    const TKeyModifiers Extra{Held.Shift && !Bound.Shift, Held.Alt && !Bound.Alt, Held.Ctrl && !Bound.Ctrl};
    const TCoreKey Core = CoreKeyOf(Action);
    FSend(TGameCommand::Up(Core.Key, Extra.Any() ? Extra : Core.Modifiers));
    return;
  }
  // A key let go that pressed nothing the game saw as held (pressed with other modifiers, or
  // before the window had the keys): its release counts as its binding's.
  if (const auto Action = FOptions.ActionOfKey(Key, Held)) {
    const TCoreKey Core = CoreKeyOf(*Action);
    FSend(TGameCommand::Up(Core.Key, Core.Modifiers));
  }
}

void TPlayerInput::PadDown(TPadButton Button, bool Repeat) {
  const auto Action = FOptions.ActionOfPad(Button);
  if (!Action) return;
  if (Repeat && !Find(FromPad, 0, Button)) return;  // the press went elsewhere (a box)
  Pressed(THeld{FromPad, 0, Button, *Action, {}}, Repeat);
}

void TPlayerInput::PadUp(TPadButton Button) {
  for (auto It = FHeld.begin(); It != FHeld.end(); ++It) {
    if (It->Source != FromPad || It->Button != Button) continue;
    const TCoreKey Core = CoreKeyOf(It->Action);
    FHeld.erase(It);
    FSend(TGameCommand::Up(Core.Key, Core.Modifiers));
    return;
  }
  // A button let go whose press the game never saw (it answered a box) does nothing.
}

void TPlayerInput::Frame() {
  // By place: a command may change what is held (a window opened lets go of everything).
  for (std::size_t I = 0; I < FHeld.size(); ++I) {
    THeld& H = FHeld[I];
    const TRepeat* R = OwnRepeat(H.Source, H.Action);
    if (!R || H.Stopped) continue;
    ++H.Frames;
    if (H.Frames >= R->Delay && (H.Frames - R->Delay) % R->Interval == 0) Press(H.Action);
  }
}

void TPlayerInput::PieceAppeared() {
  if (!FOptions.NewPieceIgnoresDown) return;
  for (THeld& H : FHeld)
    if (H.Action == TAction::Down) H.Stopped = true;
}

void TPlayerInput::ReleaseAll() { FHeld.clear(); }

bool TPieceWatch::Look(const TGame& G) {
  const bool Appeared = G.PlayState() == psFalling && (FState != psFalling || G.Field().PieceY < FY);
  FState = G.PlayState();
  FY = G.Field().PieceY;
  return Appeared;
}
