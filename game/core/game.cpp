// The game's frame, its modes, and the player's commands through the door (Input): the keys,
// pause and resume, the questions and windows a command leaves open as states, shots at the
// title's fish, and the recording of every game with its frames. The play turn, the screens
// outside a game and the title's replays have files of their own (playturn.cpp, screens.cpp,
// titlereplays.cpp).

#include "game.h"

#include <algorithm>
#include <stdexcept>

#include "config.h"
#include "fish.h"
#include "overlays.h"
#include "piecegen.h"
#include "replaystore.h"
#include "titlereplays.h"

// The game keys a replay stores are the game's own key values.
static_assert(static_cast<std::uint8_t>(TGameKey::Left) == ReplayKeyLeft);
static_assert(static_cast<std::uint8_t>(TGameKey::Right) == ReplayKeyRight);
static_assert(static_cast<std::uint8_t>(TGameKey::Up) == ReplayKeyUp);
static_assert(static_cast<std::uint8_t>(TGameKey::Down) == ReplayKeyDown);
static_assert(static_cast<std::uint8_t>(TGameKey::Space) == ReplayKeySpace);

// A call into the game under way. A second one inside it (a frame run from a command's
// window, a command given from a frame's callback) would change the game in the middle of
// a change: it is refused.
class TGame::TBusy {
 public:
  TBusy(TGame& Game, const char* What) : FGame(Game) {
    if (FGame.FBusy > 0) throw std::logic_error(std::string(What) + " inside a call into the game");
    ++FGame.FBusy;
  }
  ~TBusy() { --FGame.FBusy; }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  TGame& FGame;
};

namespace {

// The screens between games: the title, the game-over sequence and the win screen, where F2
// starts a new game and no question is asked before leaving.
bool BetweenGames(TGameMode Mode) { return Mode == gmTitle || Mode == gmGameOver || Mode == gmWin; }

}  // namespace

TGame::TGame(TGameConfig& Config, const TPictureLooks& Looks, IGameOutput& Output)
    : FConfig(Config), FLooks(Looks), FOutput(Output), FTitleReplays(std::make_unique<TTitleReplays>(*this)) {
  FField.Sound = &FOutput;
  // Room for the commands of a long game, so that recording does not allocate as it goes.
  FRecording.Events.reserve(4096);
}

TGame::~TGame() {
  FTitleReplays->Reset();
  // Mode objects and their sprites go before the sprite root.
  FReadyGo.reset();
  FGameOver.reset();
  FSprites.Clear();
}

void TGame::Start(std::uint32_t Seed) {
  FRandom.SetSeed(Seed);
  DealNext();
  FGameMode = gmStart;
  StartTitle();
}

void TGame::StartRecordedGame(std::uint32_t Seed) {
  FRandom.SetSeed(Seed);
  StartGame();
}

void TGame::DealNext() { FNextPiece = GeneratePiece(FConfig.GetGameType(), FRandom); }

void TGame::SetScore(long long Value) {
  FScore = static_cast<int>(std::clamp<long long>(Value, 0, MaxScore));
}

void TGame::SetLevel(int Value) { FLevel = std::clamp(Value, MinGameLevel, MaxGameLevel); }

void TGame::SetTemperature(int Value) { FTemperature = std::clamp(Value, 0, MaxTemperature); }

void TGame::PlayMusic(const std::string& Name) {
  if (FConfig.SoundAvailable() && !Name.empty()) FMusicName = Name;
  FOutput.PlayMusic(Name);
}

void TGame::CheckFocus() {
  const TBusy Busy(*this, "a frame");
  PauseIfInactive();
}

void TGame::PauseIfInactive() {
  if (FGameMode == gmPlay && !FActive) StartOrPause();
}

void TGame::Tick() {
  const TBusy Busy(*this, "a frame");
  Frame();
}

void TGame::Frame() {
  PauseIfInactive();
  RunFrame();
}

void TGame::Input(const TGameCommand& C) {
  const TBusy Busy(*this, "a command");
  // A window is open: the player's commands go to it, not to the game.
  if (FModal.Kind == TModalKind::Question || DialogOpen()) {
    switch (C.Command) {
      case TCommand::Focus:
      case TCommand::Answer:
      case TCommand::Closed:
      case TCommand::Name:
      case TCommand::NoName:
        break;
      default:
        return;
    }
  }
  switch (C.Command) {
    case TCommand::KeyDown:
      KeyDown(C.Key, C.Modifiers);
      break;
    case TCommand::KeyUp:
      KeyUp(C.Key, C.Modifiers);
      break;
    case TCommand::StartOrPause:
      StartOrPause();
      break;
    case TCommand::ToggleSound:
      ToggleSound();
      break;
    case TCommand::SwitchGameType:
      SwitchGameType();
      break;
    case TCommand::Reset:
      Reset();
      break;
    case TCommand::Help:
      Help();
      break;
    case TCommand::About:
      About();
      break;
    case TCommand::Options:
      Options();
      break;
    case TCommand::Minimise:
      Minimise();
      break;
    case TCommand::ShowScores:
      ShowScores();
      break;
    case TCommand::Shoot:
      Shoot(C.X, C.Y);
      break;
    case TCommand::Focus:
      SetActive(C.Value != 0);
      break;
    case TCommand::Answer:
      Answer(C.Value != 0);
      break;
    case TCommand::Closed:
      ModalClosed();
      break;
    case TCommand::Name:
      FEnteredPlace = EnterHighScoreName(C.Text);
      break;
    case TCommand::NoName:
      DropNameRequest();
      break;
  }
}

void TGame::SetActive(bool Active) {
  if (Active != FActive) Record(TReplayCommand::Focus, Active ? 1 : 0);
  FActive = Active;
}

void TGame::RunFrame() {
  if (FRecordingOn) {
    // A game longer than any recording can hold (a day of frames) is not recorded.
    if (FGameFrame >= MaxReplayFrames) FRecordingOn = false;
    ++FGameFrame;
  }
  switch (FGameMode) {
    case gmTitle:
      TitleFrame();
      break;
    case gmPlay:
      PlayFrame();
      break;
    case gmPaused:
      PausedFrame();
      break;
    case gmGameOver:
      GameOverFrame();
      break;
    case gmWin:
      WinFrame();
      break;
    case gmStart:
    default:
      break;
  }
}

void TGame::LeaveMode() {
  switch (FGameMode) {
    case gmTitle:
      // Every sprite of the root (fish, starfish), destroyed from the last to the first.
      FSprites.Clear();
      break;
    case gmPlay:
      FReadyGo.reset();
      FSprites.Clear();
      break;
    case gmPaused:
      delete FPausedSprite;
      FPausedSprite = nullptr;
      break;
    case gmGameOver:
      FGameOver.reset();
      // A name still held back is asked for now, whatever leaves the ending.
      ReleaseName();
      break;
    case gmWin:
      ReleaseName();
      break;
    case gmStart:
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Keys

void TGame::KeyDown(TGameKey Key, TKeyModifiers Modifiers) {
  // Any key ends a demo at once, and then does what it does on the title.
  EndDemo();
  TTitleReplays& Replays = *FTitleReplays;
  if (Replays.Running() && !Modifiers.Any() && Replays.Key(Key)) return;
  // On the title's high-score table, Up and Down pick an entry and Enter watches its game.
  if (Replays.Store() && FGameMode == gmTitle && FTitleShowsScores && !Replays.Running() &&
      !Modifiers.Any()) {
    if (Key == TGameKey::Up || Key == TGameKey::Down) {
      Replays.MoveCursor(Key == TGameKey::Up ? -1 : 1);
      return;
    }
    if (Key == TGameKey::Enter) {
      if (Replays.Cursor() < 0)
        Replays.MoveCursor(0);
      else
        Replays.WatchEntry(Replays.Cursor());
      return;
    }
  }
  // With a modifier held only Alt+Space acts (Alt+F4 is left to the window's close key).
  if (Modifiers.Any()) {
    if (Key == TGameKey::Space && Modifiers.Alt && !Modifiers.Shift && !Modifiers.Ctrl) About();
    return;
  }
  // The game keys act on a falling piece only, and only on one that fits: a piece just
  // spawned over the stack ends the game at the next frame, and no key may land or move it
  // over the stack's blocks first.
  if (FGameMode == gmPlay && FPlayState == psFalling && FField.CurrentFits()) {
    if (Key >= TGameKey::Left && Key <= TGameKey::Space)
      Record(TReplayCommand::Key, static_cast<std::uint8_t>(Key));
    switch (Key) {
      case TGameKey::Space:
        FField.Flip();
        break;
      case TGameKey::Left:
        FField.MoveLeft();
        break;
      case TGameKey::Up:
        FField.Rotate();
        break;
      case TGameKey::Right:
        FField.MoveRight();
        break;
      case TGameKey::Down:
        StepDown();
        break;
      default:
        break;
    }
  }
  switch (Key) {
    case TGameKey::Escape:
      Minimise();
      break;
    case TGameKey::F1:
      Help();
      break;
    case TGameKey::F6:
      Options();
      break;
    case TGameKey::F2:
      StartOrPause();
      break;
    case TGameKey::F4:
      SwitchGameType();
      break;
    case TGameKey::F5:
      ShowScores();
      break;
    default:
      break;
  }
}

void TGame::KeyUp(TGameKey Key, TKeyModifiers Modifiers) {
  if (FTitleReplays->Running() && Key == TGameKey::Right) {
    FTitleReplays->EndFast();
    return;
  }
  // F3 and F10 act when the key is released.
  if (Modifiers.Any()) return;
  if (FTitleReplays->Running() && Key == TGameKey::F10) {
    EndPlayback();
    return;
  }
  if (Key == TGameKey::F3)
    ToggleSound();
  else if (Key == TGameKey::F10)
    Reset();
}

// ---------------------------------------------------------------------------------------
// Commands

void TGame::StartOrPause() {
  EndDemo();
  if (FTitleReplays->Running()) {
    FTitleReplays->TogglePause();
    return;
  }
  if (BetweenGames(FGameMode)) {
    if (!DeferUntilNamed(TAfterName::StartOrPause)) StartGame();
  } else if (FGameMode == gmPlay)
    PauseGame();
  else if (FGameMode == gmPaused)
    ResumeGame();
}

void TGame::PauseGame() {
  Record(TReplayCommand::Pause, 0);
  FPausedAt = FGameFrame;
  LeaveMode();
  FGameMode = gmPaused;
  const TPictureLook& Look = FLooks.Find("paused");
  FPausedSprite = new TLookSprite(&FSprites);
  FPausedSprite->TakeLook(Look);
  FPausedSprite->AnimSpeed = 1.0 / 15;
  FPausedSprite->AnimLooped = true;
  FPausedSprite->SetZ(0);
  FPausedSprite->X = 0;
  FPausedSprite->Y = (PlayfieldHeight - FPausedSprite->Height) / 2;
}

void TGame::ResumeGame() {
  Record(TReplayCommand::Resume, 0);
  LeaveMode();
  FGameMode = gmPlay;
}

void TGame::PausedFrame() {
  FScene.Clear();
  FScene.SetBackground(FLooks.Find("pb"));
  FScene.SetBoard(FField.Board, 1);
  // Only a falling piece is shown: one that has landed is part of the board already, which
  // may have been cleared since.
  if (FPlayState == psFalling && FField.CurrentFits())
    FScene.SetPiece(FField.CurrentPiece, FField.PieceX, FField.PieceY);
  FScene.AddSprites(FSprites);
  FSprites.Move(1);
}

void TGame::ToggleSound() {
  EndDemo();
  FConfig.ToggleSound();
  FOutput.SoundSwitched(FConfig.GetSound() == 1);
}

void TGame::SwitchGameType() {
  EndDemo();
  EndPlayback();
  if (BetweenGames(FGameMode)) {
    FConfig.ToggleGameType();
    return;
  }
  const std::string Other = FConfig.GetGameType() == TGameType::GameA ? "Game B" : "Game A";
  OpenModal(TModalKind::Question, TQuestion::SwitchGameType,
            "Are you sure want to switch into\r\n" + Other + " and restart the game?");
}

void TGame::Reset() {
  EndDemo();
  if (FTitleReplays->Running()) {
    EndPlayback();
    return;
  }
  const bool WasRunning = FGameMode == gmPlay;
  if (WasRunning) StartOrPause();
  if (BetweenGames(FGameMode)) {
    if (!DeferUntilNamed(TAfterName::Reset)) StartTitle();
    return;
  }
  if (FGameMode != gmPaused) return;
  OpenModal(TModalKind::Question, TQuestion::Reset, "Are you sure want to reset\r\nthe game?");
  FModalPaused = WasRunning;
}

void TGame::Minimise() {
  EndDemo();
  OpenModal(TModalKind::Minimise);
}

void TGame::OpenModal(TModalKind Kind, TQuestion Question, std::string Text) {
  FModalPaused = FGameMode == gmPlay;
  if (FModalPaused) StartOrPause();
  FModal = {Kind, std::move(Text)};
  FQuestion = Question;
}

void TGame::Answer(bool Yes) {
  if (FModal.Kind != TModalKind::Question) return;
  const TQuestion Question = FQuestion;
  FModal = {};
  FQuestion = TQuestion::None;
  Record(TReplayCommand::Answer, Yes ? 1 : 0);
  if (Yes && Question == TQuestion::SwitchGameType) {
    FConfig.ToggleGameType();
    StartGame();
  } else if (Yes) {
    StartTitle();
  } else if (FModalPaused && FGameMode == gmPaused) {
    StartOrPause();
  }
}

void TGame::ModalClosed() {
  const TModalKind Kind = FModal.Kind;
  if (Kind == TModalKind::None || Kind == TModalKind::Question) return;
  FModal = {};
  // A minimised game stays paused; help, the about box and the options window give back the
  // game they paused.
  if (Kind == TModalKind::Minimise) return;
  if (FModalPaused && FOutput.Continuing() && FGameMode == gmPaused) StartOrPause();
  // A name box held back behind the window is due now.
  if (FNameHeld && FNameWait == 0 && FOutput.Continuing()) ReleaseName();
}

void TGame::Help() {
  EndDemo();
  OpenModal(TModalKind::Help);
}

void TGame::About() {
  EndDemo();
  OpenModal(TModalKind::About);
}

void TGame::Options() {
  EndDemo();
  OpenModal(TModalKind::Options);
}

void TGame::Shoot(double X, double Y) {
  EndDemo();
  // A click ends a replay.
  if (FTitleReplays->Running()) {
    EndPlayback();
    return;
  }
  if (FGameMode != gmTitle) return;
  // A click on an entry of the table that has a replay watches it, unless a fish or the
  // starfish swims there: a sprite in sight takes the shot.
  if (FTitleReplays->Store() && FTitleShowsScores && !SpriteInSightAt(FSprites, X, Y)) {
    const int Place = ScorePlateAt(X, Y);
    if (FTitleReplays->HasReplay(Place)) {
      FTitleReplays->SetCursor(Place);
      FTitleReplays->WatchEntry(Place);
      return;
    }
  }
  ShootAt(FSprites, FOutput, X, Y);
}

// ---------------------------------------------------------------------------------------
// Replays on the title

void TGame::SetReplayStore(TReplayStore* Store) { FTitleReplays->SetStore(Store); }

bool TGame::Watch(const TReplay& Replay, int Entry, std::string& Why) {
  return FTitleReplays->Watch(Replay, Entry, Why);
}

bool TGame::PlaybackRunning() const { return FTitleReplays->Running(); }

bool TGame::DemoRunning() const { return FTitleReplays->DemoRunning(); }

const TGame& TGame::ShownPlay() const {
  const TGame* Replayed = FTitleReplays->Shown();
  return Replayed ? *Replayed : *this;
}

int TGame::ScoreCursor() const { return FTitleReplays->Cursor(); }

void TGame::EndPlayback() { FTitleReplays->End(); }

void TGame::EndDemo() { FTitleReplays->EndDemo(); }

// ---------------------------------------------------------------------------------------
// Recording

void TGame::BeginRecording() {
  // Every game is recorded (the game of a playback too, to check that it ends as recorded).
  // A game restarted as the other type ends the one before.
  EndRecording(TReplayEnding::Reset);
  FRecording.GameType = FConfig.GetGameType();
  FRecording.Seed = FRandom.Seed();
  FRecording.Events.clear();
  FRecording.Ending = TReplayEnding::GameOver;
  FRecording.FinalScore = 0;
  FRecording.FinalLevel = 1;
  FRecording.FrameCount = 0;
  FGameFrame = 0;
  FPausedAt = 0;
  FRecordingOn = true;
}

void TGame::Record(TReplayCommand Command, std::uint8_t Value) {
  if (!FRecordingOn) return;
  if (FRecording.Events.size() >= MaxReplayEvents) {
    // More commands than a recording can hold: this game is not recorded.
    FRecordingOn = false;
    return;
  }
  FRecording.Events.push_back({FGameFrame, Command, Value});
}

void TGame::EndRecording(TReplayEnding Ending) {
  if (!FRecordingOn) return;
  FRecordingOn = false;
  FRecording.Ending = Ending;
  FRecording.FinalScore = Score();
  FRecording.FinalLevel = static_cast<std::uint8_t>(Level());
  FRecording.FrameCount = FGameFrame;
  FOutput.GameRecorded(FRecording);
}

void TGame::SkipPausedFrames(std::uint32_t Frames) {
  if (FGameMode != gmPaused || !FRecordingOn) return;
  FGameFrame += std::min(Frames, MaxReplayFrames - FGameFrame);
}
