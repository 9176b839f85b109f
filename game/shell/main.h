// The main window of the game, frmain: it owns every game object for the life of the
// process, builds them at start-up and drives the game from its 30 ms frame timer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dxclass.h"
#include "dxdraws.h"
#include "dxsounds.h"
#include "dxsprite.h"
#include "formutil.h"
#include "gamemode.h"
#include "gamesound.h"
#include "moves.h"
#include "panels.h"
#include "scoreboard.h"
#include "vclforms.h"

class TGameConfig;
class TBinList;
class tmmp;
class TReadyGo;
class TGameOver;
class TPictureCollectionItem;

// The program-wide state of the game window.
extern std::string ExeFolder;  // folder of the program file, ending in a path separator
extern std::string PackPath;   // ExeFolder + "vodrelsh.gsl"
extern bool FormsReady;        // true once every window of the program exists
// When not empty, start-up takes the program's folder from here instead of the program
// file's location (tests run the main window on a folder of their own).
extern std::string ProgramFolderOverride;
// When set, start-up seeds the random generator with this value instead of the clock, so
// that a run can be replayed exactly (the headless simulator, tests).
extern std::optional<std::uint32_t> StartSeed;

// The one message the general error handler shows before the program ends.
extern const char* const GeneralErrorMessage;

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

// Points of the play turn.
constexpr int LandingPoints = 400;
constexpr int RowPoints = 1000;   // Game A, per cleared row
constexpr int CellPoints = 300;   // Game B, per cleared cell
constexpr int LevelPoints = 5000;  // levels 1 and 2, once the level-up has flown off
constexpr int WinPoints = 10000;   // level 3

// The screen cursor number of the target reticle the title's playfield shows.
constexpr TCursor TargetCursor = 1;

// Heat * 100 / Limit rounded to the nearest integer, halves to even.
int TemperatureOf(int Heat, int Limit);

class Tfrmain : public TDXShapeForm, public IGameModeSource {
public:
  explicit Tfrmain(TComponent* AOwner);
  ~Tfrmain() override;

  // Controls, at their places on the skin.
  TImage* formshape = nullptr;
  TImage* nextimg = nullptr;
  TImage* scoreimg = nullptr;
  TImage* levelimg = nullptr;
  TImage* tempimg = nullptr;
  TSurfaceView* DXDraw1View = nullptr;  // shows the playfield's frames at (108, 53)
  TShapeButton* gameabut = nullptr;
  TShapeButton* gamebbut = nullptr;
  TShapeButton* playbut = nullptr;
  TShapeButton* pausebut = nullptr;
  TShapeButton* soundonbut = nullptr;
  TShapeButton* soundoffbut = nullptr;
  TShapeButton* homebut = nullptr;
  TShapeButton* resetbut = nullptr;
  TShapeButton* helpbut = nullptr;
  TShapeButton* minbut = nullptr;
  TShapeButton* closebut = nullptr;
  TApplicationEvents* ApplicationEvents1 = nullptr;

  // The playfield and its lists, the sprites, the sound device and the frame timer.
  TDXDraw DXDraw1;
  TDXImageList DXImageList1{&DXDraw1};
  TDXSpriteEngine DXSpriteEngine1{&DXDraw1};
  TDXSound DXSound1;
  TDXWaveList DXWaveList1{&DXSound1};
  TDXTimer DXTimer1;

  // The game's objects.
  std::unique_ptr<TGameConfig> Config;
  std::unique_ptr<TBinList> ItemList;
  std::unique_ptr<tmmp> Player;
  TSidePanels Panels;

  TGameMode GameMode = gmStart;
  TGameMode CurrentGameMode() const override { return GameMode; }

  // The running game: board, falling piece and its place, counters and heat.
  TGameField Field;
  TPlayState PlayState = psReadyGo;
  int FallCounter = 0;
  int LandedCounter = 0;
  int FlashCounter = 0;
  int Heat = 0;
  int HeatLimit = 0;
  int FallDelay = 0;

  // Objects of the current mode, released by LeaveMode.
  std::unique_ptr<TReadyGo> ReadyGo;
  std::unique_ptr<TGameOver> GameOver;
  TImageSprite* PausedSprite = nullptr;  // owned by the sprite root

  // Pictures found when a mode or a level starts.
  TPictureCollectionItem* TitlePicture = nullptr;
  TPictureCollectionItem* Fish1Picture = nullptr;
  TPictureCollectionItem* Fish2Picture = nullptr;
  TPictureCollectionItem* BlockPicture = nullptr;
  TPictureCollectionItem* PlayBackground = nullptr;
  TPictureCollectionItem* WinBackground = nullptr;
  float TitleSeaTimer = 0;

  // The high-score table: the title takes turns between its picture and the table of the
  // current game type; the entry made after the last game is highlighted.
  TScoreBoard ScoreBoard;
  TPictureCollectionItem* ScoresBackground = nullptr;
  int TitleTurn = 0;              // frames into the title's current turn
  bool TitleShowsScores = false;  // this turn shows the table
  int ScoreHighlight = -1;        // the place of the last game's entry, or -1
  std::uint8_t ScoreHighlightType = 0;
  std::string LastScoreName;      // the name the player gave last in this run, if any

  // Whether the program is the active application; the frame timer pauses a running game
  // when it is not. Reads the application by default; the simulator scripts it.
  std::function<bool()> ApplicationActive;
  // Told of every effect the game asks for, before it plays (the simulator lists them).
  std::function<void(const std::string& Name, bool Restart)> OnSoundRequest;

  // Event handlers.
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void DXTimer1Timer(TObject* Sender);
  void DXDraw1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ApplicationEvents1Activate(TObject* Sender);
  void ApplicationEvents1Exception(TObject* Sender, const std::exception& E);
  void gameabutClick(TObject* Sender);
  void playbutClick(TObject* Sender);
  void soundonbutClick(TObject* Sender);
  void homebutClick(TObject* Sender);
  void resetbutClick(TObject* Sender);
  void helpbutClick(TObject* Sender);
  void minbutClick(TObject* Sender);
  void closebutClick(TObject* Sender);

  // Brings the buttons and the side panels up to date with the mode and the settings.
  void UpdateControls();
  // Releases what belongs to the current mode.
  void LeaveMode();
  // The frame routine of the current mode.
  void RunFrame();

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

  // The title, game-over and win screens.
  void StartTitle();
  void TitleFrame();
  void EnterGameOver();
  void GameOverFrame();
  void EnterWin();
  void WinFrame();

  // High scores: the table at once (the F5 key; outside a game only), the check when a game
  // ends, and the name box with the new entry, run from the message loop after the frame.
  void ShowScores();
  void CheckHighScore();
  void AskHighScoreName(int GameScore, int GameLevel, std::uint8_t GameType);

  // Score and level as their panels hold them.
  int Score() const;
  int Level() const;
  // Plays an effect through the sound player (nothing while it does not exist).
  void PlaySound(const std::string& Name, bool Restart);

private:
  // Hands the rules' sound requests to PlaySound.
  class TSoundRelay : public IGameSound {
   public:
    explicit TSoundRelay(Tfrmain& Owner) : FOwner(Owner) {}
    void PlaySound(const std::string& Name, bool Restart) override { FOwner.PlaySound(Name, Restart); }

   private:
    Tfrmain& FOwner;
  } FSoundRelay{*this};

  TShapeButton* MakeButton(const char* Resource, int Left, int Top, const char* Hint, bool Visible);
  void LoadSkin();
  void AddScore(long long Points);
  void DrawPlayBackground();
  void DrawBoardMask(int Mask);
  void DrawCurrentPiece();
  // The ending of the game-over sequence: one more frame at once, then the game-over music.
  void GameOverMusicCue();
  // After a modal window: whether the program is going on (not ended by an error inside).
  bool Continuing() const;
};

extern Tfrmain* frmain;

// The general error handler for errors before the main window's own exists; program start
// installs it before it creates the main window.
void InstallStartUpErrorHandler();
// Program start: the application title, the window scale (from Argv, the program's command
// line, and the environment; none given, as in tests, leaves every window at 1x), the main
// window and the dialogs. False when the program cannot go on (the error was reported).
bool StartProgram(int Argc = 0, char** Argv = nullptr);
// True once the general error handler has ended the program.
bool ProgramFailed();
// The game program: StartProgram, then the message loop. Returns the process exit code.
int RunGame(int Argc = 0, char** Argv = nullptr);
