#include "titlereplays.h"

#include <algorithm>
#include <vector>

#include "config.h"
#include "demooutput.h"
#include "highscores.h"
#include "replayplayer.h"
#include "replaystore.h"

namespace {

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
    const bool Now = G.GameMode() == gmPlay && G.PlayState() == psClearing;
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

TTitleReplays::TTitleReplays(TGame& Game) : FGame(Game) {}

TTitleReplays::~TTitleReplays() = default;

void TTitleReplays::SetStore(TReplayStore* Store) {
  FStore = Store;
  FMarksType.reset();
  // The folder is brought up to the tables as they were read: what an earlier run could
  // not finish (killed, or kept from writing) is mended before anything is shown.
  if (FStore)
    FStore->Tidy(FGame.FConfig.GetScoreTable(TGameType::GameA),
                 FGame.FConfig.GetScoreTable(TGameType::GameB));
}

bool TTitleReplays::DemoRunning() const { return FPlayback && FEntry == TGame::DemoReplay; }

const TGame* TTitleReplays::Shown() const { return FPlayback ? &FPlayback->Game() : nullptr; }

void TTitleReplays::ShowOnTable(TFrameScene& Scene, TGameType Type) {
  if (!FStore) return;
  if (FMarksType != Type) RefreshMarks();
  Scene.ScoreCursor = FCursor;
  Scene.ScoreReplays = FMarks;
}

void TTitleReplays::Reset() {
  FPlayback.reset();
  FPaused = FFast = false;
  FCursor = -1;
}

void TTitleReplays::RefreshMarks() {
  const TGameType Type = FGame.FConfig.GetGameType();
  FMarksType = Type;
  FMarks = FStore ? FStore->PlacesWithReplays(Type, FGame.FConfig.GetScoreTable(Type)) : 0;
}

bool TTitleReplays::Watch(const TReplay& Replay, int Entry, std::string& Why) {
  if (FGame.FGameMode != gmTitle) {
    Why = "a replay plays on the title screen only";
    return false;
  }
  // Played through once unseen first: a replay that does not end as recorded is refused
  // before anything changes.
  if (Entry != TGame::DemoReplay && !CheckReplay(Replay, FGame.FLooks, Why)) return false;
  FPlayback.reset();
  IGameOutput& Sound =
      Entry == TGame::DemoReplay && FDemoOutput ? static_cast<IGameOutput&>(*FDemoOutput) : FGame.FOutput;
  FPlayback = std::make_unique<TReplayPlayer>(Replay, FGame.FLooks, Sound, FGame.FConfig.GetSound());
  FEntry = Entry;
  FPaused = false;
  FFast = false;
  FFrames = 0;
  return true;
}

void TTitleReplays::Frame() {
  TReplayPlayer& Player = *FPlayback;
  const int Steps = FPaused ? 0 : (FFast ? FastSteps : 1);
  for (int I = 0; I < Steps && !Player.Done(); ++I) Player.Step();
  FGame.FScene = Player.Game().Scene();
  FGame.FScene.Drawn = true;
  if (Player.Game().GameMode() == gmPaused) {
    // The recorded player paused here: the "paused" picture would tell the viewer that F2
    // goes on, but F2 holds the replay itself. The replay's own notice shows instead.
    const TPictureLook* Paused = &FGame.FLooks.Find("paused");
    std::erase_if(FGame.FScene.Sprites, [Paused](const TSceneSprite& S) { return S.Look == Paused; });
    FGame.FScene.RecordedPause = true;
  }
  FGame.FScene.Label = DemoRunning() ? TSceneLabel::Demo
                       : FPaused     ? TSceneLabel::ReplayPaused
                                     : TSceneLabel::Replay;
  ++FFrames;
  if (Player.Done() || (DemoRunning() && FFrames >= int(DemoFrames))) End();
}

void TTitleReplays::End() {
  if (!FPlayback) return;
  const int Entry = FEntry;
  const bool Music = FPlayback->PlayedMusic();
  const std::string Why = Entry != TGame::DemoReplay ? FPlayback->Mismatch() : std::string();
  FPlayback.reset();
  FPaused = false;
  FFast = false;
  // The table comes back with the watched entry picked; after a demo or a file's replay,
  // the title's picture.
  FGame.FTitleTurn = 0;
  FGame.FTitleShowsScores = Entry >= 0;
  if (Entry >= 0) {
    FCursor = Entry;
    RefreshMarks();
  }
  if (Music) FGame.PlayMusic("mtitle");
  if (!Why.empty()) FGame.FOutput.ReplayRefused(Why);
}

void TTitleReplays::EndDemo() {
  if (DemoRunning()) End();
}

bool TTitleReplays::StartDemo() {
  if (!FStore || FGame.FGameMode != gmTitle) return false;
  const TGameType Type = FGame.FConfig.GetGameType();
  const TScoreTable Table = FGame.FConfig.GetScoreTable(Type);
  const std::uint16_t Places = FStore->PlacesWithReplays(Type, Table);
  TReplay Replay;
  for (int I = 0; I < int(ScoreEntryCount); ++I) {
    if (!((Places >> I) & 1) || !FStore->Find(Type, I, Table, Replay)) continue;
    // The demo shows the game where it is liveliest, wound on to there unseen and unheard.
    // The same game comes back after every table's turn: where it starts is kept.
    if (!(FDemoGame.Seed == Replay.Seed && FDemoGame.GameType == Replay.GameType &&
          FDemoGame.FrameCount == Replay.FrameCount && FDemoGame.Events == Replay.Events)) {
      FDemoSkip = LiveliestStretch(Replay, FGame.FLooks, DemoFrames);
      FDemoGame = Replay;
    }
    FPlayback.reset();
    FDemoOutput = std::make_unique<TDemoOutput>(FGame.FOutput);
    std::string Why;
    if (!Watch(Replay, TGame::DemoReplay, Why)) return false;
    for (std::uint32_t Frame = 0; Frame < FDemoSkip && !FPlayback->Ended(); ++Frame) FPlayback->Step();
    FDemoOutput->Show();
    return true;
  }
  return false;
}

bool TTitleReplays::Key(TGameKey Key) {
  // While a replay is watched: F2 pauses and goes on, Right plays fast while held, Esc and
  // F10 end it; F4 and F5 end it and then act; help and sound act as always.
  switch (Key) {
    case TGameKey::F2:
      TogglePause();
      return true;
    case TGameKey::Right:
      FFast = true;
      return true;
    case TGameKey::Escape:
      End();
      return true;
    case TGameKey::F4:
    case TGameKey::F5:
      End();
      return false;
    case TGameKey::F1:
    case TGameKey::F3:
      return false;
    default:
      return true;
  }
}

void TTitleReplays::MoveCursor(int Step) {
  const TGameType Type = FGame.FConfig.GetGameType();
  if (FCursor < 0) {
    FCursor = FGame.FScoreHighlightType == Type && FGame.FScoreHighlight >= 0 ? FGame.FScoreHighlight : 0;
  } else {
    // Over the places that hold an entry (the empty ones come last).
    const TScoreTable Table = FGame.FConfig.GetScoreTable(Type);
    int Last = 0;
    for (int I = 0; I < int(ScoreEntryCount); ++I)
      if (!IsEmptyPlace(ReadScoreEntry(Table, std::size_t(I)), Type)) Last = I;
    FCursor = std::clamp(FCursor + Step, 0, Last);
  }
  // The table stays while the player picks.
  FGame.FTitleTurn = 0;
}

void TTitleReplays::WatchEntry(int Place) {
  if (!FStore || Place < 0 || Place >= int(ScoreEntryCount)) return;
  const TGameType Type = FGame.FConfig.GetGameType();
  TReplay Replay;
  // An entry whose replay is missing or damaged just has none.
  if (!FStore->Find(Type, Place, FGame.FConfig.GetScoreTable(Type), Replay)) {
    RefreshMarks();
    return;
  }
  std::string Why;
  if (!Watch(Replay, Place, Why)) FGame.FOutput.ReplayRefused(Why);
}
