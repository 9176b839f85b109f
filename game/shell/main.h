// The main window of the game: it owns the running game and everything that shows and
// sounds it for the life of the process, builds them at start-up, turns keys, buttons,
// clicks, gamepad buttons and focus changes into the game's commands, runs the game's frame
// from its 30 ms frame timer and then draws what the game holds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs.h"
#include "dxclass.h"
#include "dxdraws.h"
#include "dxsounds.h"
#include "formutil.h"
#include "frontend.h"
#include "game.h"
#include "options.h"
#include "panels.h"
#include "playerinput.h"
#include "playfield.h"
#include "vcldialogs.h"
#include "vclforms.h"

class TGameConfig;
class TBinList;
class TSoundPlayer;
class TReplayStore;
class TPackReading;
class TMainWindow;
class TProgram;

// What the program is started with: the game program fills it from its command line, the
// simulator and the tests their own way, and the main window keeps it for its life.
struct TProgramStart {
  // When not empty, the program's folder (ending in a path separator) instead of the program
  // file's location (tests run the main window on a folder of their own).
  std::string Folder;
  // When set, start-up seeds the random generator with this value instead of the clock, so
  // that a run can be replayed exactly (tests).
  std::optional<std::uint32_t> Seed;
  // A replay file to play once the title shows (--replay FILE).
  std::optional<std::string> Replay;
  // When set, the main window shows this game instead of starting one of its own: it opens
  // no sound device and runs no frame timer (the headless simulator draws its pictures so).
  TGame* ShownGame = nullptr;
  // Whether the main window listens to the gamepads plugged into the machine. A headless
  // replay turns it off, so that only its script plays.
  bool UseGamepads = true;
  // The player's options file (options.conf); unset, the window keeps none: the defaults,
  // saved nowhere (the game program sets it, tests and the simulator need not).
  std::optional<std::string> OptionsPath;

  // The folder the game's files lie in: Folder, or else the program file's.
  std::string ProgramFolder() const;
};

// The one message the general error handler shows before the program ends.
extern const char* const GeneralErrorMessage;

// The screen cursor number of the target reticle the title's playfield shows.
constexpr TCursor TargetCursor = 1;

// The game's key for a window key code (TGameKey::None for the keys the game has no use for).
TGameKey GameKeyOf(Word Key);

// What the frame trace (KELPORAN_TRACE) has seen of the window's game so far: the mode, the
// play state and the piece's row after the last frame, and how many pieces have appeared.
struct TFrameTrace {
  int Mode = -1;
  int State = -1;
  long long Pieces = 0;
};

class TMainWindow : public TDXShapeForm, public IGameModeSource, public IGameOutput, public IGameHost {
 public:
  // Program: the program the window is of (its dialogs, its error path); it outlives the
  // window.
  TMainWindow(TComponent* AOwner, TProgram& Program, TProgramStart Start = {});
  ~TMainWindow() override;

  // Controls, at their places on the skin.
  TImage* formshape = nullptr;
  TImage* nextimg = nullptr;
  TImage* scoreimg = nullptr;
  TImage* levelimg = nullptr;
  TImage* tempimg = nullptr;
  // The word of a replay or a demo, below the playfield's well (hidden otherwise).
  TImage* labelimg = nullptr;
  TSurfaceView* PlayfieldView = nullptr;  // shows the playfield's frames at (108, 53)
  TShapeButton* gameabut = nullptr;
  TShapeButton* gamebbut = nullptr;
  TShapeButton* playbut = nullptr;
  TShapeButton* pausebut = nullptr;
  TShapeButton* soundonbut = nullptr;
  TShapeButton* soundoffbut = nullptr;
  TShapeButton* aboutbut = nullptr;
  TShapeButton* resetbut = nullptr;
  TShapeButton* optionsbut = nullptr;
  TShapeButton* helpbut = nullptr;
  TShapeButton* minbut = nullptr;
  TShapeButton* closebut = nullptr;
  TApplicationEvents* AppEvents = nullptr;

  // The playfield surface and its picture list, the sound device and its wave list, and
  // the frame timer.
  TDXDraw Playfield;
  TDXImageList Pictures{&Playfield};
  TDXSound SoundDevice;
  TDXWaveList Waves{&SoundDevice};
  TDXTimer FrameTimer;

  // The game's objects.
  std::unique_ptr<TGameConfig> Config;
  std::unique_ptr<TBinList> ItemList;
  std::unique_ptr<TSoundPlayer> Player;
  TSidePanels Panels;
  TPictureLooks Looks;
  std::unique_ptr<TPlayfieldPainter> Painter;
  // The replays of the high-score tables (the window's own game only).
  std::unique_ptr<TReplayStore> Replays;
  // What the program was started with, and the folder of the game's files (ending in a path
  // separator) and its resource pack, as start-up found them.
  const TProgramStart& Start() const { return FStart; }
  TProgram& Program() const { return FProgram; }
  const std::string& ExeFolder() const { return FExeFolder; }
  std::string PackPath() const { return FExeFolder + "vodrelsh.gsl"; }
  // The running game: the window's own, or the one it was given to show.
  std::unique_ptr<TGame> OwnGame;
  TGame* Game = nullptr;

  // The mode the side panels show: a replayed game's while one plays.
  TGameMode CurrentGameMode() const override { return Game ? Game->ShownPlay().GameMode() : gmStart; }

  // Whether the program is the active application; the frame timer pauses a running game
  // when it is not. Reads the application by default.
  std::function<bool()> ApplicationActive;

  // Event handlers.
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void FrameTimerTick(TObject* Sender);
  void PlayfieldMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void AppActivate(TObject* Sender);
  void AppException(TObject* Sender, const std::exception& E);
  void gameabutClick(TObject* Sender);
  void playbutClick(TObject* Sender);
  void soundonbutClick(TObject* Sender);
  void aboutbutClick(TObject* Sender);
  void resetbutClick(TObject* Sender);
  void helpbutClick(TObject* Sender);
  void optionsbutClick(TObject* Sender);
  void minbutClick(TObject* Sender);
  void closebutClick(TObject* Sender);

  // Gives a command to the game, opens the window it then waits on, and brings the controls
  // up to date: every key, button, click and gamepad button comes this way.
  void Command(const TGameCommand& Command);
  // The player's options in force. SetOptions puts new ones in force at once (ApplyOptions)
  // and saves them in options.conf; the file is read at start-up.
  const TOptions& Options() const { return FOptions; }
  void SetOptions(const TOptions& Options);
  // The one place the options take effect: the keys and pad buttons, the repeat and the
  // held-Down rule, the buttons' hints, the volumes, the shadow and calm flashing.
  void ApplyOptions();
  // The keys and pad buttons the window is given reach the game through the bindings.
  TPlayerInput& Input() { return FInput; }
  // A gamepad button for the main window: the table's picks and the replay's end where they
  // apply, else the button's binding. Not while another window is modal.
  void PadInput(TPadButton Button, bool Down, bool Repeat);
  // Brings the buttons, the cursor and the side panels up to date with the game.
  void UpdateControls();
  // Draws the game's last frame on the playfield's back surface.
  void DrawFrame();
  // The name boxes of new high scores, run from the message loop after the frame.
  void AskHighScoreName();
  // The name box, made when a high score first asks for a name; false when it cannot be
  // made (the general error handler has ended the program then).
  bool EnsureNameBox();
  // The same for the options window, whose place is among the program's dialogs.
  bool EnsureOptionsBox();

  // What the game asks of its window.
  void PlaySound(const std::string& Name, bool Restart) override;
  void PlayMusic(const std::string& Name) override;
  void SoundSwitched(bool On) override;
  bool Continuing() const override;
  void NameWanted() override;
  // The message comes from the message loop once the game's frame or command is done.
  void ReplayRefused(const std::string& Why) override;
  // The windows the game waits on, opened from the window's own handlers.
  bool AskQuestion(const std::string& Text) override;
  void ShowHelp() override;
  void ShowAbout() override;
  void ShowOptions() override;
  void Minimise() override;
  bool AskName(const TNameRequest& Request, int Place, const std::string& Default,
               std::string& Typed) override;
  // The same for the replay file at Path.
  void ReplayRefused(const std::string& Path, const std::string& Why);
  // Plays the replay file at Path on the title; a file that cannot be played gets one
  // message, and nothing else changes.
  void WatchReplayFile(const std::string& Path);

 private:
  TShapeButton* MakeButton(const char* Resource, int Left, int Top, const char* Hint, bool Visible);
  // Makes a box the window owns (the name box, the options window) into its place among the
  // program's dialogs, unless it is there, and releases its skin's item; false when it cannot
  // be made (the general error handler has ended the program then).
  template <class TBox>
  bool EnsureOwnDialog(TBox*& Box, const char* Skin);
  void LoadSkin();

  TProgram& FProgram;
  TProgramStart FStart;
  std::string FExeFolder;
  TFrameTrace FTrace;
  TPieceWatch FPieceWatch;
  // Of the replay or demo shown on the title, while one plays.
  TFrameTrace FReplayTrace;
  TPieceWatch FReplayWatch;
  TOptions FOptions = TOptions::Defaults();
  std::unique_ptr<TOptionsFile> FOptionsFile;
  TPlayerInput FInput{[this](const TGameCommand& C) { Command(C); }};
  int FShownMode = -1;
  int FShownType = -1;
  int FShownSound = -1;
  TSceneLabel FShownLabel = TSceneLabel::None;
};

// The running program: made at its start, before its main window, and gone after it. It owns
// the main window (once StartProgram or a test made it), the dialogs, the pack as its start
// began reading it, and the general error's state. Going, it frees the main window first (the
// name box with it), then the dialogs, then the pack's reading, and gives back the
// application's error handler and message boxes if they are still its own.
class TProgram {
 public:
  TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;
  ~TProgram();

  // The main window, or null before it is made and after it has gone.
  TMainWindow* MainWindow = nullptr;
  // The dialogs, each made when first asked for; they belong to the application.
  TDialogs Dialogs;
  // The pack as the program's start began reading it, until the main window takes it.
  std::unique_ptr<TPackReading> PackReadAhead;

  // True once the general error handler has ended the program.
  bool Failed() const { return FEndedByError; }
  // The general error handler: its one message box (an error while it is up only adds its
  // line on stderr) and then the end of the program, which fails.
  void ShowGeneralError(const std::exception& E);

 private:
  // Set when the general error handler ended the program, so that the process fails.
  bool FEndedByError = false;
  // Set while the general error handler's box is up: an error meanwhile only adds its line.
  bool FShowingGeneralError = false;
  // The message boxes the program installs (UseGameMessageBoxes), and whether its error
  // handler is the application's.
  std::unique_ptr<IMessageBoxProvider> FMessageBoxes;
  IMessageBoxProvider* FBoxesBefore = nullptr;
  bool FHandlesErrors = false;
  friend void InstallStartUpErrorHandler(TProgram& Program);
  friend void UseGameMessageBoxes(TProgram& Program);
};

// The general error handler for errors before the main window's own exists; program start
// installs it before it creates the main window.
void InstallStartUpErrorHandler(TProgram& Program);
// Shows a message in the game's message box (TMessageForm), skinned when the pack gave its
// skin, else plain; returns when it is closed, or at once when the program is told to end.
// A box that cannot be made says the message on stderr. The box heeds the program's answer
// source.
void ShowGameMessage(TProgram& Program, const std::string& Caption, const std::string& Text);
// Makes every message box of the program (the general error's, a replay's that cannot be
// played) a ShowGameMessage box; program start does it.
void UseGameMessageBoxes(TProgram& Program);
// Program start: the application title, the window scale (from Argv, the program's command
// line, and the environment; none given, as in tests, leaves every window at 1x) and the
// main window, into Program; each dialog is made when it is first asked for. False when the
// program cannot go on (the error was reported).
bool StartProgram(TProgram& Program, const TProgramStart& Start = {}, int Argc = 0, char** Argv = nullptr);
// Makes the dialog Which of the program if it does not exist yet (each is made when first
// asked for), and releases its skin's item. False when it cannot be made: the general error
// handler has ended the program then.
bool EnsureDialog(TProgram& Program, TDialog Which);
// EnsureDialog for the question box, the about box and the help window, in that order.
bool EnsureDialogs(TProgram& Program);
// True once the general error handler has ended the program.
inline bool ProgramFailed(const TProgram& Program) { return Program.Failed(); }
// The replay option at Args[I], "--replay FILE" or "--replay=FILE": false when Args[I] is not
// that option. Otherwise File takes the file and I moves onto the last word the option took,
// or Problem says why there is none: no file after it, an option where the file goes, an
// empty name, or a file given before (File keeps the first).
bool TakeReplayOption(const std::vector<std::string>& Args, std::size_t& I, std::optional<std::string>& File,
                      std::string& Problem);
// The program's command line as far as start-up reads it before any window (the replay to
// play, into Start.Replay), and the seed KELPORAN_SEED gives (into Start.Seed; a value that
// is not a number from 0 to 4294967295 is named on stderr and left out). False, with the
// problem on stderr, when the command line cannot be followed.
bool ReadCommandLine(int Argc, char** Argv, TProgramStart& Start);
// The game program: ReadCommandLine (exit code 2 when it fails), StartProgram, then the
// message loop. Returns the process exit code.
int RunGame(int Argc = 0, char** Argv = nullptr);
