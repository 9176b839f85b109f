// The screens outside a game: the title with its fish and starfish, taking turns with the
// high-score table (and the replays shown there, titlereplays.cpp), the game-over sequence
// and the win screen, and the entry of a new high score.

#include <algorithm>
#include <vector>

#include "config.h"
#include "fish.h"
#include "game.h"
#include "highscores.h"
#include "overlays.h"
#include "replaystore.h"
#include "titlereplays.h"

namespace {
// Frames of each turn of the title: its picture (about 9 s), then the high-score table
// (about 6 s).
constexpr int TitlePictureFrames = 300;
constexpr int TitleScoresFrames = 200;
}  // namespace

void TGame::StartTitle() {
  // A game reset from its pause ends its recording here.
  EndRecording(TReplayEnding::Reset);
  FTitleReplays->Reset();
  LeaveMode();
  // The pictures the title shows are looked up as it starts: a pack without them fails here.
  FLooks.Find("title");
  const TPictureLook& Fish1 = FLooks.Find("fish1");
  const TPictureLook& Fish2 = FLooks.Find("fish2");
  FLooks.Find("pb");
  FGameMode = gmTitle;
  FTitleSeaTimer = 0;
  FTitleTurn = 0;
  FTitleShowsScores = false;
  new TStarFish(&FSprites, FLooks);
  const int Fish = FRandom.Random(4) + 4;
  for (int I = 0; I < Fish; ++I) new TFish1(&FSprites, Fish1, Fish2, FRandom);
  PlayMusic("mtitle");
  PlaySound("sea", false);
}

void TGame::TitleFrame() {
  if (FTitleReplays->Running()) {
    FTitleReplays->Frame();
    return;
  }
  FScene.Clear();
  if (FTitleShowsScores) {
    const TGameType Type = FConfig.GetGameType();
    FScene.SetBackground(FLooks.Find("pb"));
    FScene.Scores = true;
    FScene.ScoreType = Type;
    FScene.ScoreTable = FConfig.GetScoreTable(Type);
    FScene.ScoreHighlight = FScoreHighlightType == Type ? FScoreHighlight : -1;
    FTitleReplays->ShowOnTable(FScene, Type);
  } else {
    FScene.SetBackground(FLooks.Find("title"));
  }
  // The fish and the starfish swim in front of both.
  FScene.AddSprites(FSprites);
  FSprites.Move(1);
  if (++FTitleTurn >= (FTitleShowsScores ? TitleScoresFrames : TitlePictureFrames)) {
    FTitleTurn = 0;
    // After the table's turn, the best game of the type plays as a demo when it has a
    // replay; the picture's turn follows.
    if (FTitleShowsScores) FTitleReplays->StartDemo();
    FTitleShowsScores = !FTitleShowsScores;
    if (FTitleShowsScores) FTitleReplays->RefreshMarks();
  }
  // The sea murmurs now and then: a chance every 151 frames (the single-precision sum of
  // 1/30 first reaches 5 there), heard half the time.
  FTitleSeaTimer += 1.0f / 30.0f;
  if (FTitleSeaTimer >= 5.0f) {
    FTitleSeaTimer = 0;
    if (FRandom.Random(2) == 1) PlaySound("sea", false);
  }
}

void TGame::EnterGameOver() {
  EndRecording(TReplayEnding::GameOver);
  LeaveMode();
  FGameMode = gmGameOver;
  FGameOver = std::make_unique<TGameOver>(&FSprites, FLooks, FField.Board, [this] { GameOverMusicCue(); });
  PlaySound("drown", false);
  CheckHighScore();
}

void TGame::GameOverMusicCue() {
  // One more complete frame at once, then the music.
  Frame();
  PlayMusic("mgameover");
}

void TGame::GameOverFrame() {
  FScene.Clear();
  FScene.SetBackground(FLooks.Find("pb"));
  FScene.SetBoard(FField.Board, 1);
  // The sequence may be released by a command run inside its own nested frame.
  if (FGameOver) FGameOver->Draw(FScene);
  if (FGameOver) FGameOver->Step();
  // The name box's wait counts from the "GAME OVER" picture's appearance.
  if (FGameOver && FGameOver->OverSprite()) CountNameWait();
}

void TGame::EnterWin() {
  EndRecording(TReplayEnding::Win);
  LeaveMode();
  FGameMode = gmWin;
  PlayMusic("mwinsh");
  FLooks.Find("pb");  // the win screen's background, raising when the pack has none
  // The win screen shows at once.
  Frame();
  CheckHighScore();
}

void TGame::WinFrame() {
  FScene.Clear();
  FScene.SetBackground(FLooks.Find("pb"));
  CountNameWait();
}

void TGame::ShowScores() {
  EndDemo();
  EndPlayback();
  if (DeferUntilNamed(TAfterName::ShowScores)) return;
  if (FGameMode == gmGameOver || FGameMode == gmWin) StartTitle();
  if (FGameMode != gmTitle) return;
  FTitleShowsScores = true;
  FTitleTurn = 0;
  FTitleReplays->RefreshMarks();
}

void TGame::CheckHighScore() {
  // The highlight belongs to the last game only.
  FScoreHighlight = -1;
  TNameRequest Request{Score(), Level(), FField.GameType, {}, FGameMode == gmWin};
  if (PlaceFor(Request) < 0) return;
  // The game's recording goes with it, when the game was recorded whole.
  if (FRecording.FrameCount > 0 && FRecording.FinalScore == Request.Score) Request.Replay = FRecording;
  // The request is kept from now on; the name box waits until the ending has been seen.
  FNameRequests.push_back(std::move(Request));
  FNameHeld = true;
  FNameWait = NameBoxDelayFrames;
}

void TGame::CountNameWait() {
  if (!FNameHeld) return;
  if (FNameWait > 0) --FNameWait;
  // Help, the about box or the options window open over the ending keep the name box back
  // until they close.
  if (FNameWait == 0 && !DialogOpen()) ReleaseName();
}

void TGame::ReleaseName() {
  if (!FNameHeld) return;
  FNameHeld = false;
  FNameWait = 0;
  // The name box is modal: it opens once this frame or command is done, never inside it,
  // so that the frames keep coming behind it.
  FOutput.NameWanted();
}

bool TGame::DeferUntilNamed(TAfterName Command) {
  if ((FGameMode != gmGameOver && FGameMode != gmWin) || FNameRequests.empty()) return false;
  FAfterName = Command;
  ReleaseName();
  return true;
}

void TGame::RunAfterName() {
  if (!FNameRequests.empty() || FAfterName == TAfterName::None) return;
  const TAfterName Command = FAfterName;
  FAfterName = TAfterName::None;
  // A program that is ending starts nothing new.
  if (!FOutput.Continuing()) return;
  switch (Command) {
    case TAfterName::StartOrPause:
      StartOrPause();
      break;
    case TAfterName::Reset:
      Reset();
      break;
    case TAfterName::ShowScores:
      ShowScores();
      break;
    case TAfterName::None:
      break;
  }
}

bool TGame::NextNameRequest(TNameRequest& Request) const {
  if (FNameRequests.empty()) return false;
  Request = FNameRequests.front();
  return true;
}

int TGame::PlaceFor(const TNameRequest& Request) const {
  return PlaceForScore(FConfig.GetScoreTable(Request.GameType), Request.GameType, Request.Score);
}

std::string TGame::DefaultName(const TNameRequest& Request) const {
  return FLastScoreName.empty() ? DefaultScoreName(Request.GameType) : FLastScoreName;
}

void TGame::DropNameRequest() {
  if (!FNameRequests.empty()) FNameRequests.pop_front();
  RunAfterName();
}

int TGame::EnterHighScoreName(const std::string& Typed) {
  if (FNameRequests.empty()) return -1;
  const TNameRequest Request = std::move(FNameRequests.front());
  FNameRequests.pop_front();
  const int At = EnterScore(Request, Typed);
  RunAfterName();
  return At;
}

int TGame::EnterScore(const TNameRequest& Request, const std::string& Typed) {
  const std::string TypeName = DefaultScoreName(Request.GameType);
  const std::string Name = CleanScoreName(Typed, CleanScoreName("", DefaultName(Request)));
  TScoreTable Table = FConfig.GetScoreTable(Request.GameType);
  const TScoreEntry Entry{Name, Request.Score,
                          static_cast<std::uint8_t>(std::clamp(Request.Level, 0, int(MaxLevel)))};
  const int At = InsertScore(Table, Request.GameType, Entry);
  if (At < 0) return -1;
  // Saved at once; a file that cannot be written still leaves the entry in memory for the run.
  FConfig.SetScoreTable(Request.GameType, Table);
  // The entry's replay is kept beside the table; the entry pushed out loses its own. A game
  // that was not recorded whole has none, and the other entries' replays follow the table
  // all the same.
  TReplayStore* Replays = FTitleReplays->Store();
  if (Replays && Request.Replay.FrameCount > 0)
    Replays->Keep(Request.GameType, At, Table, Request.Replay);
  else if (Replays)
    Replays->Follow(Request.GameType, At, Table);
  FTitleReplays->TableChanged();
  if (Name != TypeName) FLastScoreName = Name;
  FScoreHighlight = At;
  FScoreHighlightType = Request.GameType;
  return At;
}
