// The screens outside a game: the title with its fish and starfish, taking turns with the
// high-score table, the game-over sequence and the win screen, and the name box of a new
// high score.

#include <algorithm>

#include "boarddraw.h"
#include "config.h"
#include "fish.h"
#include "highscores.h"
#include "main.h"
#include "mmp.h"
#include "nameentry.h"
#include "overlays.h"
#include "random.h"

namespace {
// Frames of each turn of the title: its picture (about 9 s), then the high-score table
// (about 6 s).
constexpr int TitlePictureFrames = 300;
constexpr int TitleScoresFrames = 200;
}  // namespace

void Tfrmain::StartTitle() {
  LeaveMode();
  DXDraw1View->SetCursor(TargetCursor);
  TitlePicture = &DXImageList1.Items.Find("title");
  Fish1Picture = &DXImageList1.Items.Find("fish1");
  Fish2Picture = &DXImageList1.Items.Find("fish2");
  ScoresBackground = &DXImageList1.Items.Find("pb");
  GameMode = gmTitle;
  TitleSeaTimer = 0;
  TitleTurn = 0;
  TitleShowsScores = false;
  UpdateControls();
  new TStarFish(&DXSpriteEngine1.Engine, DXImageList1.Items);
  const int Fish = Random(4) + 4;
  for (int I = 0; I < Fish; ++I) new TFish1(&DXSpriteEngine1.Engine, *Fish1Picture, *Fish2Picture);
  Player->PlayMusic("mtitle");
  PlaySound("sea", false);
}

void Tfrmain::TitleFrame() {
  if (TitleShowsScores) {
    const std::uint8_t Type = Config->GetGameType();
    ScoreBoard.Draw(DXDraw1.Surface(), *ScoresBackground, Config->GetScoreTable(Type), Type,
                    ScoreHighlightType == Type ? ScoreHighlight : -1);
  } else {
    TitlePicture->Draw(DXDraw1.Surface(), 0, 0, 0);
  }
  // The fish and the starfish swim in front of both.
  DXSpriteEngine1.Draw();
  DXSpriteEngine1.Move(1);
  if (++TitleTurn >= (TitleShowsScores ? TitleScoresFrames : TitlePictureFrames)) {
    TitleTurn = 0;
    TitleShowsScores = !TitleShowsScores;
  }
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
  CheckHighScore();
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
  CheckHighScore();
}

void Tfrmain::WinFrame() { WinBackground->Draw(DXDraw1.Surface(), 0, 0, 0); }

void Tfrmain::ShowScores() {
  if (GameMode == gmGameOver || GameMode == gmWin) StartTitle();
  if (GameMode != gmTitle) return;
  TitleShowsScores = true;
  TitleTurn = 0;
}

void Tfrmain::CheckHighScore() {
  // The highlight belongs to the last game only.
  ScoreHighlight = -1;
  const std::uint8_t Type = Field.GameType == gtGameB ? 1 : 0;
  const int GameScore = Score();
  const int GameLevel = Level();
  if (PlaceForScore(Config->GetScoreTable(Type), Type, GameScore) < 0) return;
  // The name box is modal: it opens from the message loop once this frame is done, never
  // inside the frame timer's tick, so that the frames keep coming behind it.
  Application->Post([this, Alive = AliveToken(), GameScore, GameLevel, Type] {
    if (!Alive.expired()) AskHighScoreName(GameScore, GameLevel, Type);
  });
}

void Tfrmain::AskHighScoreName(int GameScore, int GameLevel, std::uint8_t GameType) {
  if (!Config || !frnameentry) return;
  const int Place = PlaceForScore(Config->GetScoreTable(GameType), GameType, GameScore);
  if (Place < 0) return;
  const std::string TypeName = DefaultScoreName(GameType);
  const std::string Name =
      frnameentry->Execute(GameScore, Place, LastScoreName.empty() ? TypeName : LastScoreName);
  if (!Continuing()) return;
  TScoreTable Table = Config->GetScoreTable(GameType);
  const TScoreEntry Entry{Name, GameScore, static_cast<std::uint8_t>(std::clamp(GameLevel, 0, int(MaxLevel)))};
  const int At = InsertScore(Table, GameType, Entry);
  if (At < 0) return;
  // Saved at once; a file that cannot be written still leaves the entry in memory for the run.
  Config->SetScoreTable(GameType, Table);
  if (Name != TypeName) LastScoreName = Name;
  ScoreHighlight = At;
  ScoreHighlightType = GameType;
}
