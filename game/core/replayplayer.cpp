#include "replayplayer.h"

#include "config.h"

namespace {

// A pause longer than this (a player away from the game) is cut short when it is played
// again: the frames of a pause change nothing but the "paused" picture.
constexpr std::uint32_t LongestPause = 45;

const char* EndingName(TReplayEnding Ending) {
  switch (Ending) {
    case TReplayEnding::GameOver:
      return "game over";
    case TReplayEnding::Win:
      return "the win";
    case TReplayEnding::Reset:
      return "a reset";
  }
  return "?";
}

}  // namespace

bool CheckReplay(const TReplay& Replay, const TPictureLooks& Looks, std::string& Why) {
  TQuietOutput Silent;
  TReplayPlayer Player(Replay, Looks, Silent, 0);
  while (!Player.Ended()) Player.Step();
  Why = Player.Mismatch();
  return Player.Matches();
}

TReplayPlayer::TReplayPlayer(const TReplay& Replay, const TPictureLooks& Looks, IGameOutput& Output,
                             std::uint8_t Sound, const TGameConfig* Tables)
    : FReplay(Replay), FOutput(Output), FConfig(std::make_unique<TGameConfig>(std::string())) {
  if (FConfig->GetGameType() != FReplay.GameType) FConfig->ToggleGameType();
  FConfig->SetSound(Sound);
  if (Tables)
    for (TGameType Type : {TGameType::GameA, TGameType::GameB})
      FConfig->SetScoreTable(Type, Tables->GetScoreTable(Type));
  FGame = std::make_unique<TGame>(*FConfig, Looks, static_cast<IGameOutput&>(*this));
  FGame->StartRecordedGame(FReplay.Seed);
}

TReplayPlayer::~TReplayPlayer() = default;

void TReplayPlayer::SetSound(std::uint8_t Sound) { FConfig->SetSound(Sound); }

void TReplayPlayer::PlaySound(const std::string& Name, bool Restart) { FOutput.PlaySound(Name, Restart); }

void TReplayPlayer::PlayMusic(const std::string& Name) {
  FPlayedMusic = true;
  FOutput.PlayMusic(Name);
}

void TReplayPlayer::GameRecorded(const TReplay& Played) {
  // The game played again recorded itself: it ended here.
  if (!FEnded) Finish(Played);
}

void TReplayPlayer::Finish(const TReplay& Played) {
  FEnded = true;
  FPlayedEnding = Played.Ending;
  FPlayedScore = Played.FinalScore;
  FPlayedLevel = Played.FinalLevel;
  FPlayedFrames = Played.FrameCount;
  FMatches = FPlayedEnding == FReplay.Ending && FPlayedScore == FReplay.FinalScore &&
             FPlayedLevel == FReplay.FinalLevel && FPlayedFrames == FReplay.FrameCount;
}

std::string TReplayPlayer::Mismatch() const {
  if (!FEnded || FMatches) return std::string();
  if (FOverran)
    return "the replay did not end as it was recorded: its game was still going on after frame " +
           std::to_string(FReplay.FrameCount) + ", where the recording ends";
  return "the replay did not end as it was recorded: it ended with " +
         std::string(EndingName(FPlayedEnding)) + " at frame " + std::to_string(FPlayedFrames) + ", score " +
         std::to_string(FPlayedScore) + ", level " + std::to_string(FPlayedLevel) + "; the recording says " +
         EndingName(FReplay.Ending) + " at frame " + std::to_string(FReplay.FrameCount) + ", score " +
         std::to_string(FReplay.FinalScore) + ", level " + std::to_string(FReplay.FinalLevel);
}

void TReplayPlayer::Step() {
  if (Done()) return;
  if (FEnded) {
    ++FAfterEnd;
    // A game that ended by a reset has nothing more to show.
    if (FPlayedEnding == TReplayEnding::Reset)
      FAfterEnd = AfterEndFrames;
    else
      FGame->Tick();
    return;
  }
  TGame& G = *FGame;
  const std::uint32_t Frame = G.GameFrame();
  const auto& Events = FReplay.Events;
  for (; FNext < Events.size() && Events[FNext].Frame <= Frame; ++FNext) {
    const TReplayEvent& E = Events[FNext];
    switch (E.Command) {
      case TReplayCommand::Key:
        G.Input(TGameCommand::Down(static_cast<TGameKey>(E.Value)));
        break;
      case TReplayCommand::Pause:
        if (G.GameMode() == gmPlay) G.Input(TGameCommand::Of(TCommand::StartOrPause));
        break;
      case TReplayCommand::Resume:
        if (G.GameMode() == gmPaused) G.Input(TGameCommand::Of(TCommand::StartOrPause));
        break;
      case TReplayCommand::Focus:
      case TReplayCommand::Answer:
        // The pause a focus loss or a question made, and what the answer led to, are
        // recorded as such.
        break;
    }
  }
  if (FReplay.Ending == TReplayEnding::Reset && Frame >= FReplay.FrameCount) {
    // The player reset the game (or restarted it as the other type) here.
    TReplay Played;
    Played.Ending = TReplayEnding::Reset;
    Played.FinalScore = G.Score();
    Played.FinalLevel = static_cast<std::uint8_t>(G.Level());
    Played.FrameCount = Frame;
    Finish(Played);
    return;
  }
  // A long pause is cut short, whatever comes after it (the game going on, the focus back, a
  // question answered, the recording's end): on to a few frames before that.
  if (G.GameMode() == gmPaused && G.PausedFor() >= LongestPause) {
    const std::uint32_t Next = FNext < Events.size() ? Events[FNext].Frame : FReplay.FrameCount;
    if (Next > Frame + LongestPause) G.SkipPausedFrames(Next - Frame - LongestPause / 3);
  }
  G.Tick();
  // A game still going on past the recording's end does not match.
  if (!FEnded && G.GameFrame() > FReplay.FrameCount) {
    FEnded = true;
    FOverran = true;
    FMatches = false;
    FPlayedFrames = G.GameFrame();
    FAfterEnd = AfterEndFrames;
  }
}
