// The player's input as the game's commands: the keys, the bitmap buttons and shots at the
// title's fish. Each command runs on the game, then the buttons, the cursor and the side
// panels follow what it changed.

#include "main.h"
#include "soundplayer.h"
#include "vclapplication.h"
#include "vclkeys.h"

TGameKey GameKeyOf(Word Key) {
  switch (Key) {
    case VK_LEFT:
      return TGameKey::Left;
    case VK_RIGHT:
      return TGameKey::Right;
    case VK_UP:
      return TGameKey::Up;
    case VK_DOWN:
      return TGameKey::Down;
    case VK_SPACE:
      return TGameKey::Space;
    case VK_ESCAPE:
      return TGameKey::Escape;
    case VK_F1:
      return TGameKey::F1;
    case VK_F2:
      return TGameKey::F2;
    case VK_F3:
      return TGameKey::F3;
    case VK_F4:
      return TGameKey::F4;
    case VK_F5:
      return TGameKey::F5;
    case VK_F6:
      return TGameKey::F6;
    case VK_F10:
      return TGameKey::F10;
    case VK_RETURN:
      return TGameKey::Enter;
    default:
      return TGameKey::None;
  }
}

void TMainWindow::Command(const TGameCommand& C) {
  if (!Game) return;
  RunCommand(*Game, C, *this);
  if (Continuing()) UpdateControls();
}

// The keys reach the game through the player's bindings (the key is never taken: Alt+F4
// goes on to close the window).
void TMainWindow::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  const TKeyModifiers Held = ModifiersOf(Shift);
  // The keys no binding can take reach the game as themselves: F6 opens the options, Enter
  // plays the entry picked in the high-score table.
  if (!Held.Any() && (Key == VK_F6 || Key == VK_RETURN)) {
    Command(TGameCommand::Down(GameKeyOf(Key)));
    return;
  }
  FInput.KeyDown(Key, Held);
}

void TMainWindow::FormKeyUp(TObject*, Word& Key, TShiftState Shift) { FInput.KeyUp(Key, ModifiersOf(Shift)); }

void TMainWindow::SetOptions(const TOptions& Options) {
  FOptions = Options;
  ApplyOptions();
  if (FOptionsFile) FOptionsFile->Save(FOptions);
}

namespace {

// A button's hint names the first key of its command: the hint it always had while that key
// is the default one.
std::string HintFor(const TOptions& Options, TAction Action, const char* Words, const char* Default) {
  const TKeyBinding& Key = Options.Key(Action, 0);
  if (Key == TOptions::Defaults().Key(Action, 0)) return Default;
  return Key.Empty() ? std::string(Words) : std::string(Words) + " (" + KeyBindingName(Key) + ")";
}

}  // namespace

void TMainWindow::ApplyOptions() {
  FInput.SetOptions(FOptions);
  if (gameabut) {
    const std::string GameType =
        HintFor(FOptions, TAction::GameType, "Select Game Type", "Select Game Type (F4)");
    gameabut->SetHint(GameType);
    gamebbut->SetHint(GameType);
    playbut->SetHint(HintFor(FOptions, TAction::StartPause, "Start/Resume Game", "Start/Resume Game (F2)"));
    pausebut->SetHint(HintFor(FOptions, TAction::StartPause, "Pause Game", "Pause Game (F2)"));
    soundonbut->SetHint(HintFor(FOptions, TAction::Sound, "Turn off Sound", "Turn off Sound (F3)"));
    soundoffbut->SetHint(HintFor(FOptions, TAction::Sound, "Turn on Sound", "Turn on Sound (F3)"));
    aboutbut->SetHint(HintFor(FOptions, TAction::About, "About", "About (Alt+Space)"));
    resetbut->SetHint(HintFor(FOptions, TAction::Reset, "Reset Game", "Reset Game (F10)"));
    helpbut->SetHint(HintFor(FOptions, TAction::Help, "Help", "Help (F1)"));
    minbut->SetHint(HintFor(FOptions, TAction::Minimise, "Minimize", "Minimize (Esc)"));
  }
  // Drawing and sound only: the rules, the score and the replays stay as they are.
  if (Painter) {
    Painter->SetShadow(FOptions.Shadow);
    Painter->SetCalmFlashing(FOptions.CalmFlashing);
  }
  if (Player) {
    Player->SetMusicVolume(FOptions.MusicVolume);
    Player->SetEffectsVolume(FOptions.EffectsVolume);
  }
}

void TMainWindow::PadInput(TPadButton Button, bool Down, bool Repeat) {
  if (Game && Down) {
    // The high-score table on the title: the d-pad picks an entry, A plays its replay.
    if (Game->GameMode() == gmTitle && Game->TitleShowsScores() && !Game->PlaybackRunning()) {
      if (Button == TPadButton::Up || Button == TPadButton::Down) {
        Command(TGameCommand::Down(Button == TPadButton::Up ? TGameKey::Up : TGameKey::Down));
        return;
      }
      if (Button == TPadButton::A && !Repeat) {
        Command(TGameCommand::Down(TGameKey::Enter));
        return;
      }
    }
    // B ends a replay being watched, as F10 does.
    if (Game->PlaybackRunning() && Button == TPadButton::B && !Repeat) {
      Command(TGameCommand::Up(TGameKey::F10));
      return;
    }
  }
  if (Down)
    FInput.PadDown(Button, Repeat);
  else
    FInput.PadUp(Button);
}

void TMainWindow::playbutClick(TObject*) { Command(TGameCommand::Of(TCommand::StartOrPause)); }

void TMainWindow::soundonbutClick(TObject*) { Command(TGameCommand::Of(TCommand::ToggleSound)); }

void TMainWindow::gameabutClick(TObject*) { Command(TGameCommand::Of(TCommand::SwitchGameType)); }

void TMainWindow::resetbutClick(TObject*) { Command(TGameCommand::Of(TCommand::Reset)); }

void TMainWindow::minbutClick(TObject*) { Command(TGameCommand::Of(TCommand::Minimise)); }

void TMainWindow::helpbutClick(TObject*) { Command(TGameCommand::Of(TCommand::Help)); }

void TMainWindow::optionsbutClick(TObject*) { Command(TGameCommand::Of(TCommand::Options)); }

void TMainWindow::aboutbutClick(TObject*) { Command(TGameCommand::Of(TCommand::About)); }

void TMainWindow::closebutClick(TObject*) { Close(); }

void TMainWindow::PlayfieldMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Shots count with the left button alone: no modifier, no other button, not the second
  // press of a double click.
  if (Button != mbLeft || !(Shift == TShiftState{ssLeft})) return;
  Command(TGameCommand::ShotAt(X, Y));
}
