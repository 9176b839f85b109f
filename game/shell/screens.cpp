// The screens outside a game: the title with its fish and starfish, the game-over sequence
// and the win screen.

#include "boarddraw.h"
#include "fish.h"
#include "main.h"
#include "mmp.h"
#include "overlays.h"
#include "random.h"

void Tfrmain::StartTitle() {
  LeaveMode();
  DXDraw1View->SetCursor(TargetCursor);
  TitlePicture = &DXImageList1.Items.Find("title");
  Fish1Picture = &DXImageList1.Items.Find("fish1");
  Fish2Picture = &DXImageList1.Items.Find("fish2");
  GameMode = gmTitle;
  TitleSeaTimer = 0;
  UpdateControls();
  new TStarFish(&DXSpriteEngine1.Engine, DXImageList1.Items);
  const int Fish = Random(4) + 4;
  for (int I = 0; I < Fish; ++I) new TFish1(&DXSpriteEngine1.Engine, *Fish1Picture, *Fish2Picture);
  Player->PlayMusic("mtitle");
  PlaySound("sea", false);
}

void Tfrmain::TitleFrame() {
  TitlePicture->Draw(DXDraw1.Surface(), 0, 0, 0);
  DXSpriteEngine1.Draw();
  DXSpriteEngine1.Move(1);
  // The sea murmurs now and then: a chance every 151 frames (the single-precision sum of
  // 1/30 first reaches 5 there), heard half the time.
  TitleSeaTimer += 1.0f / 30.0f;
  if (TitleSeaTimer >= 5.0f) {
    TitleSeaTimer = 0;
    if (Random(2) == 1) PlaySound("sea", false);
  }
}

void Tfrmain::EnterGameOver() {
  LeaveMode();
  DXDraw1View->SetCursor(crDefault);
  GameMode = gmGameOver;
  GameOver = std::make_unique<TGameOver>(&DXSpriteEngine1.Engine, DXImageList1.Items, Field.Board,
                                         [this] { GameOverMusicCue(); });
  UpdateControls();
  PlaySound("drown", false);
}

void Tfrmain::GameOverMusicCue() {
  DXTimer1.SetEnabled(false);
  DXTimer1Timer(nullptr);
  Player->PlayMusic("mgameover");
  DXTimer1.SetEnabled(true);
}

void Tfrmain::GameOverFrame() {
  DrawPlayBackground();
  DrawBoardMask(1);
  // The sequence may be released by a command run inside its own nested frame.
  if (GameOver) GameOver->Draw();
  if (GameOver) GameOver->Step();
}

void Tfrmain::EnterWin() {
  LeaveMode();
  GameMode = gmWin;
  DXDraw1View->SetCursor(crDefault);
  UpdateControls();
  DXTimer1.SetEnabled(false);
  Player->PlayMusic("mwinsh");
  WinBackground = &DXImageList1.Items.Find("pb");
  DXTimer1Timer(nullptr);
  DXTimer1.SetEnabled(true);
}

void Tfrmain::WinFrame() { WinBackground->Draw(DXDraw1.Surface(), 0, 0, 0); }
