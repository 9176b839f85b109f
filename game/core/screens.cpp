// The screens outside a game: the title with its fish and starfish, taking turns with the
// high-score table, the game-over sequence and the win screen, and the entry of a new high
// score.

#include <algorithm>
#include <vector>

#include "config.h"
#include "demooutput.h"
#include "fish.h"
#include "game.h"
#include "highscores.h"
#include "overlays.h"
#include "replayplayer.h"
#include "replaystore.h"

namespace {
// Frames of each turn of the title: its picture (about 9 s), then the high-score table
// (about 6 s).
constexpr int TitlePictureFrames = 300;
constexpr int TitleScoresFrames = 200;
// The longest demo (about 30 s).
constexpr std::uint32_t DemoFrames = 900;
// Fast playback while Right is held.
constexpr int FastSteps = 4;

// Plays Replay through unseen and unheard, and finds the stretch of Frames frames of its
// playback with the most clears (each round of marked cells that blinks away counts once):
// the number of frames to wind on before the stretch shows, so that its clears come in the
// middle of it. Of equally lively stretches the first wins; a game that clears nothing, or
// one no longer than the stretch, starts from its beginning.
std::uint32_t LiveliestStretch(const TReplay& Replay, const TPictureLooks& Looks, std::uint32_t Frames) {
  TQuietOutput Silent;
  TReplayPlayer Player(Replay, Looks, Silent, 0);
  // The playback frames (counted from 1) on which a clear begins.
  std::vector<std::uint32_t> Clears;
  std::uint32_t Played = 0;
  bool Clearing = false;
  while (!Player.Ended()) {
    Player.Step();
    ++Played;
    const TGame& G = Player.Game();
    const bool Now = G.GameMode == gmPlay && G.PlayState == psClearing;
    if (Now && !Clearing) Clears.push_back(Played);
    Clearing = Now;
  }
  // Wound on by Skip frames, the stretch shows the frames Skip + 1 to Skip + Frames.
  const std::uint32_t LastSkip = Played > Frames ? Played - Frames : 0;
  std::size_t Lo = 0, Hi = 0;
  std::size_t Best = 0;
  std::uint32_t From = 0, To = 0;
  bool InBestRun = false;
  for (std::uint32_t Skip = 0; Skip <= LastSkip; ++Skip) {
    while (Hi < Clears.size() && Clears[Hi] <= Skip + Frames) ++Hi;
    while (Lo < Hi && Clears[Lo] <= Skip) ++Lo;
    const std::size_t Count = Hi - Lo;
    if (Count > Best) {
      Best = Count;
      From = To = Skip;
      InBestRun = true;
    } else if (Count == Best && InBestRun) {
      To = Skip;
    } else {
      InBestRun = false;
    }
  }
  return Best == 0 ? 0 : From + (To - From) / 2;
}

}  // namespace


void TGame::StartTitle() {
  // A game reset from its pause ends its recording here.
  EndRecording(TReplayEnding::Reset);
  FPlayback.reset();
  FPlaybackPaused = FPlaybackFast = false;
  ScoreCursor = -1;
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
  const int Fish = FRandom.Random(4) + 4;
  for (int I = 0; I < Fish; ++I) new TFish1(&Sprites, Fish1, Fish2, FRandom);
  PlayMusic("mtitle");
  PlaySound("sea", false);
}

void TGame::TitleFrame() {
  if (FPlayback) {
    PlaybackFrame();
    return;
  }
  FScene.Clear();
  if (TitleShowsScores) {
    const std::uint8_t Type = FConfig.GetGameType();
    FScene.SetBackground(FLooks.Find("pb"));
    FScene.Scores = true;
    FScene.ScoreType = Type;
    FScene.ScoreTable = FConfig.GetScoreTable(Type);
    FScene.ScoreHighlight = ScoreHighlightType == Type ? ScoreHighlight : -1;
    if (FReplays) {
      if (FReplayMarksType != Type) RefreshReplayMarks();
      FScene.ScoreCursor = ScoreCursor;
      FScene.ScoreReplays = FReplayMarks;
    }
  } else {
    FScene.SetBackground(FLooks.Find("title"));
  }
  // The fish and the starfish swim in front of both.
  FScene.AddSprites(Sprites);
  Sprites.Move(1);
  if (++TitleTurn >= (TitleShowsScores ? TitleScoresFrames : TitlePictureFrames)) {
    TitleTurn = 0;
    // After the table's turn, the best game of the type plays as a demo when it has a
    // replay; the picture's turn follows.
    if (TitleShowsScores) StartDemo();
    TitleShowsScores = !TitleShowsScores;
    if (TitleShowsScores) RefreshReplayMarks();
  }
  // The sea murmurs now and then: a chance every 151 frames (the single-precision sum of
  // 1/30 first reaches 5 there), heard half the time.
  TitleSeaTimer += 1.0f / 30.0f;
  if (TitleSeaTimer >= 5.0f) {
    TitleSeaTimer = 0;
    if (FRandom.Random(2) == 1) PlaySound("sea", false);
  }
}

void TGame::EnterGameOver() {
  EndRecording(TReplayEnding::GameOver);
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
  // The name box's wait counts from the "GAME OVER" picture's appearance.
  if (GameOver && GameOver->OverSprite()) CountNameWait();
}

void TGame::EnterWin() {
  EndRecording(TReplayEnding::Win);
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
  CountNameWait();
}

void TGame::ShowScores() {
  EndDemo();
  EndPlayback();
  if (DeferUntilNamed(TAfterName::ShowScores)) return;
  if (GameMode == gmGameOver || GameMode == gmWin) StartTitle();
  if (GameMode != gmTitle) return;
  TitleShowsScores = true;
  TitleTurn = 0;
  RefreshReplayMarks();
}

void TGame::CheckHighScore() {
  // The highlight belongs to the last game only.
  ScoreHighlight = -1;
  TNameRequest Request{Score(), Level(), static_cast<std::uint8_t>(Field.GameType == gtGameB ? 1 : 0), {},
                       GameMode == gmWin};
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
  // Help or the about box open over the ending keep the name box back until they close.
  if (FNameWait == 0 && FModalDepth == 0) ReleaseName();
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
  if ((GameMode != gmGameOver && GameMode != gmWin) || FNameRequests.empty()) return false;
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
  return LastScoreName.empty() ? DefaultScoreName(Request.GameType) : LastScoreName;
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
  if (FReplays && Request.Replay.FrameCount > 0)
    FReplays->Keep(Request.GameType, At, Table, Request.Replay);
  else if (FReplays)
    FReplays->Follow(Request.GameType, At, Table);
  FReplayMarksType = 0xFF;
  if (Name != TypeName) LastScoreName = Name;
  ScoreHighlight = At;
  ScoreHighlightType = Request.GameType;
  return At;
}

// ---------------------------------------------------------------------------------------
// Replays on the title

void TGame::SetReplayStore(TReplayStore* Store) {
  FReplays = Store;
  FReplayMarksType = 0xFF;
  // The folder is brought up to the tables as they were read: what an earlier run could
  // not finish (killed, or kept from writing) is mended before anything is shown.
  if (FReplays) FReplays->Tidy(FConfig.GetScoreTable(0), FConfig.GetScoreTable(1));
}

const TGame& TGame::ShownPlay() const { return FPlayback ? FPlayback->Game() : *this; }

void TGame::RefreshReplayMarks() {
  const std::uint8_t Type = FConfig.GetGameType();
  FReplayMarksType = Type;
  FReplayMarks = FReplays ? FReplays->PlacesWithReplays(Type, FConfig.GetScoreTable(Type)) : 0;
}

bool TGame::Watch(const TReplay& Replay, int Entry, std::string& Why) {
  if (GameMode != gmTitle) {
    Why = "a replay plays on the title screen only";
    return false;
  }
  // Played through once unseen first: a replay that does not end as recorded is refused
  // before anything changes.
  if (Entry != DemoReplay && !CheckReplay(Replay, FLooks, Why)) return false;
  FPlayback.reset();
  IGameOutput& Sound = Entry == DemoReplay && FDemoOutput ? static_cast<IGameOutput&>(*FDemoOutput) : FOutput;
  FPlayback = std::make_unique<TReplayPlayer>(Replay, FLooks, Sound, FConfig.GetSound());
  FPlaybackEntry = Entry;
  FPlaybackPaused = false;
  FPlaybackFast = false;
  FPlaybackFrames = 0;
  return true;
}

void TGame::PlaybackFrame() {
  TReplayPlayer& Player = *FPlayback;
  const int Steps = FPlaybackPaused ? 0 : (FPlaybackFast ? FastSteps : 1);
  for (int I = 0; I < Steps && !Player.Done(); ++I) Player.Step();
  FScene = Player.Game().Scene();
  FScene.Drawn = true;
  if (Player.Game().GameMode == gmPaused) {
    // The recorded player paused here: the "paused" picture would tell the viewer that F2
    // goes on, but F2 holds the replay itself. The replay's own notice shows instead.
    const TPictureLook* Paused = &FLooks.Find("paused");
    std::erase_if(FScene.Sprites, [Paused](const TSceneSprite& S) { return S.Look == Paused; });
    FScene.RecordedPause = true;
  }
  FScene.Label = DemoRunning() ? TSceneLabel::Demo : FPlaybackPaused ? TSceneLabel::ReplayPaused : TSceneLabel::Replay;
  ++FPlaybackFrames;
  if (Player.Done() || (DemoRunning() && FPlaybackFrames >= int(DemoFrames))) EndPlayback();
}

void TGame::EndPlayback() {
  if (!FPlayback) return;
  const int Entry = FPlaybackEntry;
  const bool Music = FPlayback->PlayedMusic();
  const std::string Why = Entry != DemoReplay ? FPlayback->Mismatch() : std::string();
  FPlayback.reset();
  FPlaybackPaused = false;
  FPlaybackFast = false;
  // The table comes back with the watched entry picked; after a demo or a file's replay,
  // the title's picture.
  TitleTurn = 0;
  TitleShowsScores = Entry >= 0;
  if (Entry >= 0) {
    ScoreCursor = Entry;
    RefreshReplayMarks();
  }
  if (Music) PlayMusic("mtitle");
  if (!Why.empty()) FOutput.ReplayRefused(Why);
}

void TGame::EndDemo() {
  if (DemoRunning()) EndPlayback();
}

bool TGame::StartDemo() {
  if (!FReplays || GameMode != gmTitle) return false;
  const std::uint8_t Type = FConfig.GetGameType();
  const TScoreTable Table = FConfig.GetScoreTable(Type);
  const std::uint16_t Places = FReplays->PlacesWithReplays(Type, Table);
  TReplay Replay;
  for (int I = 0; I < int(ScoreEntryCount); ++I) {
    if (!((Places >> I) & 1) || !FReplays->Find(Type, I, Table, Replay)) continue;
    // The demo shows the game where it is liveliest, wound on to there unseen and unheard.
    // The same game comes back after every table's turn: where it starts is kept.
    if (!(FDemoGame.Seed == Replay.Seed && FDemoGame.GameType == Replay.GameType &&
          FDemoGame.FrameCount == Replay.FrameCount && FDemoGame.Events == Replay.Events)) {
      FDemoSkip = LiveliestStretch(Replay, FLooks, DemoFrames);
      FDemoGame = Replay;
    }
    FPlayback.reset();
    FDemoOutput = std::make_unique<TDemoOutput>(FOutput);
    std::string Why;
    if (!Watch(Replay, DemoReplay, Why)) return false;
    for (std::uint32_t Frame = 0; Frame < FDemoSkip && !FPlayback->Ended(); ++Frame) FPlayback->Step();
    FDemoOutput->Show();
    return true;
  }
  return false;
}

bool TGame::PlaybackKey(TGameKey Key) {
  // While a replay is watched: F2 pauses and goes on, Right plays fast while held, Esc and
  // F10 end it; F4 and F5 end it and then act; help and sound act as always.
  switch (Key) {
    case TGameKey::F2:
      FPlaybackPaused = !FPlaybackPaused;
      return true;
    case TGameKey::Right:
      FPlaybackFast = true;
      return true;
    case TGameKey::Escape:
      EndPlayback();
      return true;
    case TGameKey::F4:
    case TGameKey::F5:
      EndPlayback();
      return false;
    case TGameKey::F1:
    case TGameKey::F3:
      return false;
    default:
      return true;
  }
}

void TGame::MoveScoreCursor(int Step) {
  if (ScoreCursor < 0) {
    const std::uint8_t Type = FConfig.GetGameType();
    ScoreCursor = ScoreHighlightType == Type && ScoreHighlight >= 0 ? ScoreHighlight : 0;
  } else {
    // Over the places that hold an entry (the empty ones come last).
    const std::uint8_t Type = FConfig.GetGameType();
    const TScoreTable Table = FConfig.GetScoreTable(Type);
    int Last = 0;
    for (int I = 0; I < int(ScoreEntryCount); ++I)
      if (!IsEmptyPlace(ReadScoreEntry(Table, std::size_t(I)), Type)) Last = I;
    ScoreCursor = std::clamp(ScoreCursor + Step, 0, Last);
  }
  // The table stays while the player picks.
  TitleTurn = 0;
}

void TGame::WatchScoreEntry(int Place) {
  if (!FReplays || Place < 0 || Place >= int(ScoreEntryCount)) return;
  const std::uint8_t Type = FConfig.GetGameType();
  TReplay Replay;
  // An entry whose replay is missing or damaged just has none.
  if (!FReplays->Find(Type, Place, FConfig.GetScoreTable(Type), Replay)) {
    RefreshReplayMarks();
    return;
  }
  std::string Why;
  if (!Watch(Replay, Place, Why)) FOutput.ReplayRefused(Why);
}
