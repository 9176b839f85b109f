// The player's commands: the key map, the bitmap buttons, pause and resume with the paused
// screen, the questions and windows a command opens, and shots at the title's fish.

#include "aboutsh.h"
#include "config.h"
#include "confirm.h"
#include "fish.h"
#include "help.h"
#include "main.h"
#include "mmp.h"

namespace {

bool AnyModifier(TShiftState Shift) {
  return Shift.Contains(ssShift) || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl);
}

bool GameOutside(TGameMode Mode) { return Mode == gmTitle || Mode == gmGameOver || Mode == gmWin; }

}  // namespace

void Tfrmain::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // With a modifier held only Alt+Space acts (Alt+F4 is left to the window's close key).
  if (AnyModifier(Shift)) {
    if (Key == VK_SPACE && Shift.Contains(ssAlt) && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl))
      homebutClick(nullptr);
    return;
  }
  // The game keys act on a falling piece only, and only on one that fits: a piece just
  // spawned over the stack ends the game at the next frame, and no key may land or move it
  // over the stack's blocks first.
  if (GameMode == gmPlay && PlayState == psFalling && Field.CurrentFits()) {
    switch (Key) {
      case VK_SPACE:
        Field.Flip();
        break;
      case VK_LEFT:
        Field.MoveLeft();
        break;
      case VK_UP:
        Field.Rotate();
        break;
      case VK_RIGHT:
        Field.MoveRight();
        break;
      case VK_DOWN:
        StepDown();
        break;
      default:
        break;
    }
  }
  switch (Key) {
    case VK_ESCAPE:
      minbutClick(nullptr);
      break;
    case VK_F1:
      helpbutClick(nullptr);
      break;
    case VK_F2:
      playbutClick(nullptr);
      break;
    case VK_F4:
      gameabutClick(nullptr);
      break;
    case VK_F5:
      ShowScores();
      break;
    default:
      break;
  }
}

void Tfrmain::FormKeyUp(TObject*, Word& Key, TShiftState Shift) {
  // F3 and F10 act when the key is released.
  if (AnyModifier(Shift)) return;
  if (Key == VK_F3)
    soundonbutClick(nullptr);
  else if (Key == VK_F10)
    resetbutClick(nullptr);
}

void Tfrmain::playbutClick(TObject*) {
  if (GameOutside(GameMode))
    StartGame();
  else if (GameMode == gmPlay)
    PauseGame();
  else if (GameMode == gmPaused)
    ResumeGame();
}

void Tfrmain::PauseGame() {
  LeaveMode();
  DXDraw1View->SetCursor(crDefault);
  GameMode = gmPaused;
  TPictureCollectionItem* Picture = &DXImageList1.Items.Find("paused");
  PausedSprite = new TImageSprite(&DXSpriteEngine1.Engine);
  PausedSprite->Image = Picture;
  PausedSprite->Width = Picture->Width();
  PausedSprite->Height = Picture->Height();
  PausedSprite->AnimCount = Picture->PatternCount();
  PausedSprite->AnimSpeed = 1.0 / 15;
  PausedSprite->AnimLooped = true;
  PausedSprite->SetZ(0);
  PausedSprite->X = 0;
  PausedSprite->Y = (DXDraw1.SurfaceHeight - PausedSprite->Height) / 2;
  UpdateControls();
}

void Tfrmain::ResumeGame() {
  LeaveMode();
  DXDraw1View->SetCursor(crDefault);
  GameMode = gmPlay;
  UpdateControls();
}

void Tfrmain::PausedFrame() {
  DrawPlayBackground();
  DrawBoardMask(1);
  DrawCurrentPiece();
  DXSpriteEngine1.Draw();
  DXSpriteEngine1.Move(1);
}

void Tfrmain::soundonbutClick(TObject*) {
  Config->ToggleSound();
  if (Config->GetSound() == 1) {
    Player->RestartMusic();
  } else {
    Player->StopMusic();
    if (SoundAvailable) {
      // Opening the device again cuts off every effect still sounding. A device that has
      // gone meanwhile leaves the game silent rather than ending it.
      try {
        DXSound1.Initialize();
      } catch (const std::exception&) {
        SoundAvailable = false;
      }
    }
  }
  UpdateControls();
}

void Tfrmain::gameabutClick(TObject*) {
  if (GameOutside(GameMode)) {
    Config->ToggleGameType();
  } else {
    const bool WasRunning = GameMode == gmPlay;
    if (WasRunning) playbutClick(nullptr);
    const std::string Other = Config->GetGameType() == 0 ? "Game B" : "Game A";
    const bool Yes = frconfirm->Ask("Are you sure want to switch into\r\n" + Other + " and restart the game?");
    if (!Continuing()) return;
    if (Yes) {
      Config->ToggleGameType();
      StartGame();
    } else if (WasRunning && GameMode == gmPaused) {
      playbutClick(nullptr);
    }
  }
  UpdateControls();
}

void Tfrmain::resetbutClick(TObject*) {
  const bool WasRunning = GameMode == gmPlay;
  if (WasRunning) playbutClick(nullptr);
  if (GameOutside(GameMode)) {
    StartTitle();
    return;
  }
  if (GameMode != gmPaused) return;
  const bool Yes = frconfirm->Ask("Are you sure want to reset\r\nthe game?");
  if (!Continuing()) return;
  if (Yes)
    StartTitle();
  else if (WasRunning && GameMode == gmPaused)
    playbutClick(nullptr);
}

void Tfrmain::minbutClick(TObject*) {
  if (GameMode == gmPlay) playbutClick(nullptr);
  Application->Minimize();
}

void Tfrmain::helpbutClick(TObject*) {
  const bool WasRunning = GameMode == gmPlay;
  if (WasRunning) playbutClick(nullptr);
  frhelp->Execute();
  if (WasRunning && Continuing() && GameMode == gmPaused) playbutClick(nullptr);
}

void Tfrmain::homebutClick(TObject*) {
  const bool WasRunning = GameMode == gmPlay;
  if (WasRunning) playbutClick(nullptr);
  fraboutsh->Execute();
  if (WasRunning && Continuing() && GameMode == gmPaused) playbutClick(nullptr);
}

void Tfrmain::closebutClick(TObject*) { Close(); }

void Tfrmain::DXDraw1MouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Shots count on the title only, with the left button alone: no modifier, no other
  // button, not the second press of a double click.
  if (GameMode != gmTitle || Button != mbLeft) return;
  if (!(Shift == TShiftState{ssLeft})) return;
  ShootAt(DXSpriteEngine1.Engine, FSoundRelay, X, Y);
}
