// kelporan-sim: runs the game's core headless, replaying a script of keys, clicks, answers
// and focus changes, and writes the game's state as one JSON object a line after start-up
// and after every tick. No window is made, except to draw a shot of the main window.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "dxdraws.h"
#include "frontend.h"
#include "game.h"
#include "simscript.h"

class TGameConfig;
class TBinList;
class TReplayStore;

struct TSimOptions {
  std::uint32_t Seed = 0;
  long long Frames = 0;
  std::string Dir;  // the game folder: vodrelsh.gsl and vodrel.dat
  // Where each game's replay is written as it ends (empty: nowhere).
  std::string RecordDir;
  // Where the high-score entries' replays are kept, as the game keeps them; the title's
  // table then offers them and the title plays demos (empty: none kept).
  std::string ReplaysDir;
  // How the shots draw the playfield: the landing shadow, calmer flashing. Drawing only:
  // the lines stay the same.
  bool Shadow = false;
  bool CalmFlashing = false;
};

struct TSoundCall {
  std::string Name;
  bool Restart;
};

// The running game, headless, one step at a time: the engine of kelporan-sim, and of tests
// that play the game by looking at its state. One at a time per process.
class TProgram;

class TSimulator : public IGameOutput, public IGameHost {
 public:
  TSimulator();
  ~TSimulator() override;
  TSimulator(const TSimulator&) = delete;
  TSimulator& operator=(const TSimulator&) = delete;

  // Starts the game on Options.Dir with Options.Seed; false when start-up failed (the
  // reason is on stderr).
  bool Start(const TSimOptions& Options);
  // Delivers one event now (a shot is written at once).
  void Deliver(const TSimEvent& Event);
  // Runs one tick of the frame timer and counts the frame.
  void Tick();
  // True once the window was closed (Alt+F4) or the game ended through an error.
  bool Gone() const { return FClosed || FFailed; }
  // True once the game ended through an error.
  bool Failed() const { return FFailed; }
  long long Frame() const { return FFrame; }
  // The state line of the current frame; clears the list of sounds since the last line.
  void WriteState(std::ostream& Out);
  // The frame goes by without a line: its effects are forgotten.
  void DropState() { FSounds.clear(); }
  // Every effect asked for since the last state line.
  const std::vector<TSoundCall>& Sounds() const { return FSounds; }
  bool ShotFailed() const { return FShotFailed; }
  TGame& Game() { return *FGame; }
  // The looks of the pack's pictures the game plays with.
  TPictureLooks& Looks() { return FLooks; }

  // What the game asks of whoever shows it.
  void PlaySound(const std::string& Name, bool Restart) override { FSounds.push_back({Name, Restart}); }
  void PlayMusic(const std::string&) override {}
  void SoundSwitched(bool) override {}
  bool Continuing() const override { return !Gone(); }
  void NameWanted() override {}
  void GameRecorded(const TReplay& Replay) override;
  // The windows it waits on: the scripted answers and names; the rest close at once.
  bool AskQuestion(const std::string& Text) override;
  void ShowHelp() override {}
  void ShowAbout() override {}
  void ShowOptions() override {}
  void Minimise() override {}
  bool AskName(const TNameRequest& Request, int Place, const std::string& Default,
               std::string& Typed) override;
  void NameDone(const TNameRequest& Request, int At) override;

 private:
  // Runs a command; an error ends the game as the general error handler would.
  template <typename TRun>
  void Guard(TRun Run);
  // The name boxes the game waits for, answered from the scripted names: what the message
  // loop would run next.
  void ServeNames();
  // Writes Replay into the record folder under Name (nothing without one).
  void RecordReplay(const TReplay& Replay, const std::string& Name);
  void Key(int SDLKey, std::uint16_t Mod, bool Down);
  void GameKey(TGameKey Key, TKeyModifiers Modifiers, bool Down);
  bool SaveShot(const std::string& Path);

  std::unique_ptr<TGameConfig> FConfig;
  TDXImageList FPictures;
  TPictureLooks FLooks;
  std::unique_ptr<TGame> FGame;
  // The program of the main window that draws the shots, made with it.
  std::unique_ptr<TProgram> FProgram;
  std::deque<bool> FAnswers;
  std::deque<std::string> FNames;
  bool FActive = true;
  bool FClosed = false;
  bool FFailed = false;
  bool FShotFailed = false;
  bool FWindowMade = false;
  long long FFrame = 0;
  std::vector<TSoundCall> FSounds;
  std::string FRecordDir;
  bool FShadow = false;
  bool FCalmFlashing = false;
  // The folder of the game's files, ending in a path separator.
  std::string FDir;
  std::unique_ptr<TReplayStore> FReplays;
};

// Runs the game, writing a line after start-up and after every frame, or with LastOnly
// only the line of the state the run ended in. Returns the exit code: 0 after the last
// frame or when the window closed, 1 when the game ended through its general error handler
// or could not start.
int RunSimulation(const TSimOptions& Options, const std::vector<TSimEvent>& Events, std::ostream& Out,
                  bool LastOnly = false);

// Plays the replay file at ReplayPath with the game folder of Options.Dir, writing the
// replayed game's line at its start and after each of its frames; the last line is the
// frame on which the game ended, with what the recording says of its end. Returns 0 when it
// ended as recorded, 1 when not (or the game could not start), 2 when the file is refused.
int RunReplay(const TSimOptions& Options, const std::string& ReplayPath, std::ostream& Out);

// The command line: kelporan-sim [--last] [--record DIR] [--replays DIR] [--shadow]
// [--calm-flashing] --seed N --frames F --dir DIR SCRIPT, or kelporan-sim --replay FILE --dir DIR.
// Exit code 2 for a bad command line, game folder, script or replay file.
int SimMain(int argc, char** argv);
