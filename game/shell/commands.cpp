// The player's input as the game's commands: the keys, the bitmap buttons and shots at the
// title's fish. Each command runs on the game, then the buttons, the cursor and the side
// panels follow what it changed.

#include "main.h"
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

TKeyModifiers ModifiersOf(TShiftState Shift) {
  return {Shift.Contains(ssShift), Shift.Contains(ssAlt), Shift.Contains(ssCtrl)};
}

void TMainWindow::Command(const TGameCommand& C) {
  if (!Game) return;
  RunCommand(*Game, C, *this);
  if (Continuing()) UpdateControls();
}

void TMainWindow::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  Command(TGameCommand::Down(GameKeyOf(Key), ModifiersOf(Shift)));
}

void TMainWindow::FormKeyUp(TObject*, Word& Key, TShiftState Shift) {
  Command(TGameCommand::Up(GameKeyOf(Key), ModifiersOf(Shift)));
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
