// The screens outside a game: the title with its fish and starfish, taking turns with the
// high-score table, the game-over sequence and the win screen, and the entry of a new high
// score.

#include <algorithm>

#include "config.h"
#include "fish.h"
#include "game.h"
#include "highscores.h"
#include "overlays.h"
#include "random.h"

namespace {
// Frames of each turn of the title: its picture (about 9 s), then the high-score table
// (about 6 s).
constexpr int TitlePictureFrames = 300;
constexpr int TitleScoresFrames = 200;
}  // namespace

void TGame::StartTitle() {
  LeaveMode();
  // The pictures the title shows are looked up as it starts: a pack without them fails here.
  FLooks.Find("title");
  const TPictureLook& Fish1 = FLooks.Find("fish1");
  const TPictureLook& Fish2 = FLooks.Find("fish2");
  FLooks.Find("pb");
  GameMode = gmTitle;
  TitleSeaTimer = 0;
  TitleTurn = 0;
  TitleShowsScores = false;
  new TStarFish(&Sprites, FLooks);
  const int Fish = Random(4) + 4;
  for (int I = 0; I < Fish; ++I) new TFish1(&Sprites, Fish1, Fish2);
  PlayMusic("mtitle");
  PlaySound("sea", false);
}

void TGame::TitleFrame() {
  FScene.Clear();
  if (TitleShowsScores) {
    const std::uint8_t Type = FConfig.GetGameType();
    FScene.SetBackground(FLooks.Find("pb"));
    FScene.Scores = true;
    FScene.ScoreType = Type;
    FScene.ScoreTable = FConfig.GetScoreTable(Type);
    FScene.ScoreHighlight = ScoreHighlightType == Type ? ScoreHighlight : -1;
  } else {
    FScene.SetBackground(FLooks.Find("title"));
  }
  // The fish and the starfish swim in front of both.
  FScene.AddSprites(Sprites);
  Sprites.Move(1);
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

void TGame::EnterGameOver() {
  LeaveMode();
  GameMode = gmGameOver;
  GameOver = std::make_unique<TGameOver>(&Sprites, FLooks, Field.Board, [this] { GameOverMusicCue(); });
  PlaySound("drown", false);
  CheckHighScore();
}

void TGame::GameOverMusicCue() {
  // One more complete frame at once, then the music.
  Tick();
  PlayMusic("mgameover");
}

void TGame::GameOverFrame() {
  FScene.Clear();
  FScene.SetBackground(FLooks.Find("pb"));
  FScene.SetBoard(Field.Board, 1);
  // The sequence may be released by a command run inside its own nested frame.
  if (GameOver) GameOver->Draw(FScene);
  if (GameOver) GameOver->Step();
}

void TGame::EnterWin() {
  LeaveMode();
  GameMode = gmWin;
  PlayMusic("mwinsh");
  FLooks.Find("pb");  // the win screen's background, raising when the pack has none
  // The win screen shows at once.
  Tick();
  CheckHighScore();
}

void TGame::WinFrame() {
  FScene.Clear();
  FScene.SetBackground(FLooks.Find("pb"));
}

void TGame::ShowScores() {
  if (GameMode == gmGameOver || GameMode == gmWin) StartTitle();
  if (GameMode != gmTitle) return;
  TitleShowsScores = true;
  TitleTurn = 0;
}

void TGame::CheckHighScore() {
  // The highlight belongs to the last game only.
  ScoreHighlight = -1;
  const TNameRequest Request{Score(), Level(), static_cast<std::uint8_t>(Field.GameType == gtGameB ? 1 : 0)};
  if (PlaceFor(Request) < 0) return;
  // The name box is modal: it opens once this frame is done, never inside it, so that the
  // frames keep coming behind it.
  FNameRequests.push_back(Request);
  FOutput.NameWanted();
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
  return LastScoreName.empty() ? DefaultScoreName(Request.GameType) : LastScoreName;
}

void TGame::DropNameRequest() {
  if (!FNameRequests.empty()) FNameRequests.pop_front();
}

int TGame::EnterHighScoreName(const std::string& Typed) {
  if (FNameRequests.empty()) return -1;
  const TNameRequest Request = FNameRequests.front();
  FNameRequests.pop_front();
  const std::string TypeName = DefaultScoreName(Request.GameType);
  const std::string Name = CleanScoreName(Typed, CleanScoreName("", DefaultName(Request)));
  TScoreTable Table = FConfig.GetScoreTable(Request.GameType);
  const TScoreEntry Entry{Name, Request.Score,
                          static_cast<std::uint8_t>(std::clamp(Request.Level, 0, int(MaxLevel)))};
  const int At = InsertScore(Table, Request.GameType, Entry);
  if (At < 0) return -1;
  // Saved at once; a file that cannot be written still leaves the entry in memory for the run.
  FConfig.SetScoreTable(Request.GameType, Table);
  if (Name != TypeName) LastScoreName = Name;
  ScoreHighlight = At;
  ScoreHighlightType = Request.GameType;
  return At;
}
