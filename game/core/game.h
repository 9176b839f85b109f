// The running game without a window: the game modes and the play turn, the commands a
// player gives, the title, game-over and win screens, the overlays and the fish. Input
// arrives as plain command values through one door (Input); Tick() runs one frame of the
// game's logic and records what the frame shows in its scene; effects and music go out
// through IGameOutput. A question, help, the about box and minimising are states the front
// end serves from outside (frontend.h), as is the name box of a new high score. The window
// (or the simulator) draws the scene.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "gamemode.h"
#include "gamesound.h"
#include "highscores.h"
#include "looks.h"
#include "moves.h"
#include "random.h"
#include "replay.h"
#include "scene.h"
#include "score.h"

class TGameConfig;
class TReadyGo;
class TGameOver;
class TLookSprite;
class TReplayStore;
class TTitleReplays;

// The sub-state of a running game.
enum TPlayState : std::uint8_t {
  psReadyGo = 0,   // the ready/go overlay runs
  psLevelUp = 1,   // the level-up sprite runs
  psFalling = 2,   // a piece falls under the player's control
  psLanded = 3,    // a short pause after a landing that cleared nothing
  psClearing = 4,  // matched cells blink, are removed, and the rest falls
};

// Heat that completes a level and frames between falls, by game type and level.
struct TLevelRow {
  int HeatLimit;
  int FallDelay;
};
extern const TLevelRow LevelTable[2][3];

// What the level and the temperature can hold (the score: MaxScore).
constexpr int MinGameLevel = 1;
constexpr int MaxGameLevel = 3;
constexpr int MaxTemperature = 100;

// Heat * 100 / Limit rounded to the nearest integer, halves to even.
int TemperatureOf(int Heat, int Limit);

// The keys the game knows. Every other key is None.
// Enter picks an entry of the high-score table to watch. The game keys' values are the ones
// a replay file stores for them (checked beside the recording).
enum class TGameKey : std::uint8_t {
  None = 0,
  Left = 1,
  Right = 2,
  Up = 3,
  Down = 4,
  Space = 5,
  Escape = 6,
  F1 = 7,
  F2 = 8,
  F3 = 9,
  F4 = 10,
  F5 = 11,
  F10 = 12,
  Enter = 13,
  // Never recorded: it opens the options window, which a replay knows only as its pause.
  F6 = 14,
};

struct TKeyModifiers {
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;
  bool Any() const { return Shift || Alt || Ctrl; }
};

// Everything the game is told, from the keys, the buttons, the mouse, the window, a
// recording or a test. Each reaches TGame::Input as a plain value.
enum class TCommand : std::uint8_t {
  KeyDown,         // Key, Modifiers
  KeyUp,           // Key, Modifiers
  StartOrPause,    // F2, the play and pause buttons
  ToggleSound,     // F3 (released), the sound buttons
  SwitchGameType,  // F4, the game type buttons
  Reset,           // F10 (released), the reset button
  Help,            // F1, the help button
  About,           // Alt+Space, the about button
  Options,         // F6, the options button
  Minimise,        // Esc, the minimise button
  ShowScores,      // F5: the high-score table, outside a game
  Shoot,           // a shot of the left button alone at playfield point (X, Y)
  Focus,           // Value 1: the program is the active application, 0: it is not
  Answer,          // the open question answered: Value 1 yes, 0 no
  Closed,          // the open help, about box or minimised window is done with
  Name,            // the name given in the name box for the oldest waiting game (Text)
  NoName,          // the name box could not be shown: the oldest waiting game goes unnamed
};

struct TGameCommand {
  TCommand Command = TCommand::KeyDown;
  TGameKey Key = TGameKey::None;
  TKeyModifiers Modifiers;
  int Value = 0;
  double X = 0, Y = 0;
  std::string Text;

  static TGameCommand Of(TCommand Command) {
    TGameCommand C;
    C.Command = Command;
    return C;
  }
  static TGameCommand Down(TGameKey Key, TKeyModifiers Modifiers = {}) {
    TGameCommand C = Of(TCommand::KeyDown);
    C.Key = Key;
    C.Modifiers = Modifiers;
    return C;
  }
  static TGameCommand Up(TGameKey Key, TKeyModifiers Modifiers = {}) {
    TGameCommand C = Down(Key, Modifiers);
    C.Command = TCommand::KeyUp;
    return C;
  }
  static TGameCommand ShotAt(double X, double Y) {
    TGameCommand C = Of(TCommand::Shoot);
    C.X = X;
    C.Y = Y;
    return C;
  }
  static TGameCommand FocusIs(bool Active) {
    TGameCommand C = Of(TCommand::Focus);
    C.Value = Active ? 1 : 0;
    return C;
  }
  static TGameCommand Answered(bool Yes) {
    TGameCommand C = Of(TCommand::Answer);
    C.Value = Yes ? 1 : 0;
    return C;
  }
  static TGameCommand Named(std::string Typed) {
    TGameCommand C = Of(TCommand::Name);
    C.Text = std::move(Typed);
    return C;
  }
};

// A window the game waits on: a question, help, the about box, the options window, or the
// program minimised.
// The front end opens it from its own loop once the command that asked is done, and gives
// the game TCommand::Answer (a question) or TCommand::Closed (the others) when it closes.
// The frames go on meanwhile (a running game has been paused).
enum class TModalKind : std::uint8_t { None, Question, Help, About, Options, Minimise };
struct TModalState {
  TModalKind Kind = TModalKind::None;
  std::string Text;  // the question
};

// What the game asks of whoever shows it: sounds, music, questions, the dialogs it opens
// and the name box of a new high score.
class IGameOutput : public IGameSound {
 public:
  // An effect (IGameSound::PlaySound); then the music, from its beginning. A music error
  // (a damaged piece, no synthesizer) is raised here and ends the game as any error does.
  virtual void PlayMusic(const std::string& Name) = 0;
  // The sound switch changed: on, the music starts again; off, it stops and every effect
  // still sounding is cut off.
  virtual void SoundSwitched(bool On) = 0;
  // Whether the program is going on (not ended by an error, not asked to end).
  virtual bool Continuing() const = 0;
  // A finished game earned a place in the high-score table: once the current frame or
  // command is done, ask for a name and give it as TCommand::Name (ServeNames does).
  virtual void NameWanted() = 0;
  // A game's recording ended (game over, win, reset or restart); Replay is valid during
  // the call.
  virtual void GameRecorded(const TReplay& Replay) { (void)Replay; }
  // A replay the player asked to watch cannot be played, or did not end as it was
  // recorded: one line saying why.
  virtual void ReplayRefused(const std::string& Why) { (void)Why; }
};

// A name the game waits for: the game that earned the place.
struct TNameRequest {
  int Score = 0;
  int Level = 0;
  TGameType GameType = TGameType::GameA;
  // The game's recording, kept with the entry it earns.
  TReplay Replay;
  // The game was won (its third level completed), not lost.
  bool Won = false;
};

class TGame {
 public:
  // Config: the settings store (game type, sound, scores); Looks: the pack's pictures.
  // Both must outlive the game.
  TGame(TGameConfig& Config, const TPictureLooks& Looks, IGameOutput& Output);
  ~TGame();
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  // Start-up: seeds the game's random generator, deals the first next piece and enters the
  // title screen.
  void Start(std::uint32_t Seed);
  // A recorded game played again: seeds the generator with the recording's seed and starts
  // the game at once, without the title.
  void StartRecordedGame(std::uint32_t Seed);
  // The game's own random generator: its pieces and the title's fish and sea draw from it.
  const TRandom& Rng() const { return FRandom; }

  // One frame: a running game pauses when the program is not active; then the frame
  // routine of the current mode. Never called from inside the game's own calls (a frame
  // inside a command or a frame throws std::logic_error).
  void Tick();
  // The first half of Tick alone, for a frame the window cannot draw.
  void CheckFocus();

  // The one way in for every command: it takes effect at once, as its key, button or click
  // does it. Never called from inside the game's own calls (throws std::logic_error).
  // While a question, help or the about box is open, only the focus, the answer, the
  // window's closing and the name box's commands count.
  void Input(const TGameCommand& Command);
  bool Active() const { return FActive; }
  // The window the game waits on (Kind None: none).
  const TModalState& Modal() const { return FModal; }
  // A call into the game (Tick, Input) is under way.
  bool Busy() const { return FBusy > 0; }

  // The name box: copies the oldest game waiting for a name into Request; false when no
  // game waits.
  bool NextNameRequest(TNameRequest& Request) const;
  // The default name the box offers for Request's game type: the last name given in this
  // run, or the type's own name.
  std::string DefaultName(const TNameRequest& Request) const;
  // The place Request would take in the table as it stands now, or -1.
  int PlaceFor(const TNameRequest& Request) const;
  // The place the entry of the last TCommand::Name took, or -1.
  int EnteredPlace() const { return FEnteredPlace; }
  // The ending is seen before its name is asked for: a request waits (and NameWanted comes)
  // until the "GAME OVER" picture or the win screen has shown for NameBoxDelayFrames. True
  // while a request waits so. A command that would leave the ending meanwhile (F2, F10, F5)
  // brings the name box at once and is carried out once the name has been given.
  bool NameHeld() const { return FNameHeld; }
  static constexpr int NameBoxDelayFrames = 67;  // about 2 s

  // Replays. Store keeps the replay of each high-score entry; with it, the table's entries
  // can be picked and watched, and the title plays the best game as a demo. Null (the
  // default): nothing is kept and the title shows no demo. It must outlive the game. The
  // store is brought up to the tables at once (TReplayStore::Tidy).
  void SetReplayStore(TReplayStore* Store);
  // What a playback shows, where no entry of the table is watched: a replay from a file,
  // and the title's demo.
  static constexpr int FileReplay = -1;
  static constexpr int DemoReplay = -2;
  // Plays Replay in the playfield on the title, as it was played (Entry: its place in the
  // current game type's table, lit when it ends; FileReplay for a replay from a file, after
  // which the title's picture returns). False (with Why) when it cannot be played.
  bool Watch(const TReplay& Replay, int Entry, std::string& Why);
  // A watched replay or the demo is playing.
  bool PlaybackRunning() const;
  bool DemoRunning() const;
  // The game whose state the side panels show: the replayed one while a replay plays.
  const TGame& ShownPlay() const;
  // The entry of the high-score table picked with Up/Down (or the mouse), or -1.
  int ScoreCursor() const;

  // The state, read-only: the painter, the panels, the simulator and the tests look at it;
  // only the game's own commands and frames change it.
  TGameMode GameMode() const { return FGameMode; }
  TPlayState PlayState() const { return FPlayState; }
  const TGameField& Field() const { return FField; }
  const TBlock& NextPiece() const { return FNextPiece; }
  int FallCounter() const { return FFallCounter; }
  int LandedCounter() const { return FLandedCounter; }
  int FlashCounter() const { return FFlashCounter; }
  int Heat() const { return FHeat; }
  int HeatLimit() const { return FHeatLimit; }
  int FallDelay() const { return FFallDelay; }
  int Score() const { return FScore; }
  int Level() const { return FLevel; }
  int Temperature() const { return FTemperature; }
  void SetScore(long long Value);
  void SetLevel(int Value);
  void SetTemperature(int Value);
  // The music last asked for (while a sound device is available).
  const std::string& MusicName() const { return FMusicName; }

  // The title takes turns between its picture and the high-score table of the current
  // game type; the entry made after the last game is highlighted.
  int TitleTurn() const { return FTitleTurn; }
  bool TitleShowsScores() const { return FTitleShowsScores; }
  float TitleSeaTimer() const { return FTitleSeaTimer; }
  int ScoreHighlight() const { return FScoreHighlight; }
  TGameType ScoreHighlightType() const { return FScoreHighlightType; }
  const std::string& LastScoreName() const { return FLastScoreName; }

  // Objects of the current mode (null when the mode has none).
  const TReadyGo* ReadyGo() const { return FReadyGo.get(); }
  const TGameOver* GameOver() const { return FGameOver.get(); }
  const TLookSprite* PausedSprite() const { return FPausedSprite; }
  // Every sprite of the playfield: fish, starfish, overlays, the paused picture.
  const TSpriteEngine& Sprites() const { return FSprites; }

  // What the last frame showed.
  const TFrameScene& Scene() const { return FScene; }
  TGameConfig& Config() const { return FConfig; }

  // The frames of the current game run so far (while one is recorded).
  std::uint32_t GameFrame() const { return FGameFrame; }
  // Frames since the game paused, and frames of a pause that go by without being run (a
  // replay cuts a long pause short this way; nothing but the frame count changes).
  std::uint32_t PausedFor() const { return FGameMode == gmPaused ? FGameFrame - FPausedAt : 0; }
  void SkipPausedFrames(std::uint32_t Frames);

 private:
  // Tests set a game up in a mode or at a level directly (gameprobe.h).
  friend class TGameProbe;
  // The replays on the title show in this game's scene and take turns with its table.
  friend class TTitleReplays;

  // The play turn.
  void StartGame();
  void StartLevel();
  void SpawnPiece();
  void StepDown();
  void PlayFrame();
  // Pause.
  void PauseGame();
  void ResumeGame();
  void PausedFrame();
  // The screens outside a game.
  void StartTitle();
  void TitleFrame();
  void EnterGameOver();
  void GameOverFrame();
  void EnterWin();
  void WinFrame();
  void CheckHighScore();
  // Releases what belongs to the current mode; the frame routine of the current mode.
  void LeaveMode();
  void RunFrame();

  // The commands, each as its key, button or click does it.
  void KeyDown(TGameKey Key, TKeyModifiers Modifiers);
  void KeyUp(TGameKey Key, TKeyModifiers Modifiers);
  void StartOrPause();
  void ToggleSound();
  void SwitchGameType();
  void Reset();
  void Help();
  void About();
  void Options();
  void Minimise();
  void ShowScores();
  // Counts on the title only.
  void Shoot(double X, double Y);
  // Looked at by the next frame.
  void SetActive(bool Active);
  // The open question answered; the open window closed.
  void Answer(bool Yes);
  void ModalClosed();
  // The name the player gave for the oldest waiting game (as typed; cleaned, or the default
  // when blank): the place the entry took, or -1.
  int EnterHighScoreName(const std::string& Typed);
  // Forgets the oldest request without an entry (the box could not be shown).
  void DropNameRequest();
  // One frame, as Tick runs it, for the game's own use (a frame shown at once), and its
  // first half.
  void Frame();
  void PauseIfInactive();
  // Counts the calls into the game under way: a frame or a command inside one is refused.
  class TBusy;

  void PlaySound(const std::string& Name, bool Restart) { FOutput.PlaySound(Name, Restart); }
  void PlayMusic(const std::string& Name);
  void AddScore(long long Points) { SetScore(static_cast<long long>(FScore) + Points); }
  void GameOverMusicCue();
  // Deals the next piece of the current game type.
  void DealNext();
  // A window opened during a game: pauses a running game first; ModalClosed resumes it
  // when it is still paused. A question remembers what it asks about.
  enum class TQuestion : std::uint8_t { None, SwitchGameType, Reset };
  void OpenModal(TModalKind Kind, TQuestion Question = TQuestion::None, std::string Text = std::string());
  // Recording: a new game starts (the seed as it stands), a command of the running game,
  // and its end.
  void BeginRecording();
  void Record(TReplayCommand Command, std::uint8_t Value);
  void EndRecording(TReplayEnding Ending);
  // A watched replay's or the demo's end; a command from the player ends a demo at once.
  void EndPlayback();
  void EndDemo();
  // Puts Request's entry in its table under the name Typed; the place it took, or -1.
  int EnterScore(const TNameRequest& Request, const std::string& Typed);
  // The name box's wait: one frame of the ending gone by; the wait ended (NameWanted).
  void CountNameWait();
  void ReleaseName();
  // A command that leaves the ending, given while its game still waits for a name.
  enum class TAfterName : std::uint8_t { None, StartOrPause, Reset, ShowScores };
  // Keeps Command for after the name (and brings the name box now); false when no name is
  // waiting, and the command goes on at once.
  bool DeferUntilNamed(TAfterName Command);
  // The kept command, once no game waits for its name any more.
  void RunAfterName();

  TGameMode FGameMode = gmStart;
  TPlayState FPlayState = psReadyGo;
  TGameField FField;
  TBlock FNextPiece;
  int FFallCounter = 0;
  int FLandedCounter = 0;
  int FFlashCounter = 0;
  int FHeat = 0;
  int FHeatLimit = 0;
  int FFallDelay = 0;
  int FTitleTurn = 0;
  bool FTitleShowsScores = false;
  float FTitleSeaTimer = 0;
  int FScoreHighlight = -1;
  TGameType FScoreHighlightType = TGameType::GameA;
  std::string FLastScoreName;
  // Objects of the current mode, released by LeaveMode.
  std::unique_ptr<TReadyGo> FReadyGo;
  std::unique_ptr<TGameOver> FGameOver;
  TLookSprite* FPausedSprite = nullptr;  // owned by the sprite root
  TSpriteEngine FSprites;

  TGameConfig& FConfig;
  const TPictureLooks& FLooks;
  IGameOutput& FOutput;
  TRandom FRandom;
  bool FActive = true;
  int FScore = 0;
  int FLevel = 1;
  int FTemperature = 0;
  std::string FMusicName;
  std::deque<TNameRequest> FNameRequests;
  bool FNameHeld = false;
  int FNameWait = 0;  // frames of the ending still to show before the name box
  TAfterName FAfterName = TAfterName::None;
  // The window the game waits on, what its question asks, and whether it paused a game
  // that was running. Help, about or the options open: the name box waits until they close.
  TModalState FModal;
  // Help, the about box or the options window is open.
  bool DialogOpen() const {
    return FModal.Kind == TModalKind::Help || FModal.Kind == TModalKind::About ||
           FModal.Kind == TModalKind::Options;
  }
  TQuestion FQuestion = TQuestion::None;
  bool FModalPaused = false;
  int FEnteredPlace = -1;
  int FBusy = 0;
  TFrameScene FScene;
  // The game being recorded, and whether one is.
  TReplay FRecording;
  bool FRecordingOn = false;
  std::uint32_t FGameFrame = 0;
  std::uint32_t FPausedAt = 0;
  // Replays watched on the title, the demo and the table's cursor.
  std::unique_ptr<TTitleReplays> FTitleReplays;
};
