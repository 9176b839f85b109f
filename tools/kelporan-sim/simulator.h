// kelporan-sim: runs the game's own main window headless (SDL's dummy drivers), replaying a
// script of keys, clicks, answers and focus changes, and writes the game's state as one JSON
// object a line after start-up and after every tick.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "simscript.h"

struct TSimOptions {
  std::uint32_t Seed = 0;
  long long Frames = 0;
  std::string Dir;  // the game folder: vodrelsh.gsl and vodrel.dat
};

class TStderrBoxes;
class TScriptedAnswers;
class IMessageBoxProvider;
class IDialogAnswers;
struct TSoundCall {
  std::string Name;
  bool Restart;
};

// The game's main window run headless, one step at a time: the engine of kelporan-sim, and
// of tests that play the game by looking at its state. One at a time per process.
class TSimulator {
 public:
  TSimulator();
  ~TSimulator();
  TSimulator(const TSimulator&) = delete;
  TSimulator& operator=(const TSimulator&) = delete;

  // Starts the game on Options.Dir with Options.Seed; false when start-up failed.
  bool Start(const TSimOptions& Options);
  // Delivers one event now (a shot is written at once).
  void Deliver(const TSimEvent& Event);
  // Runs one tick of the frame timer (when it is enabled) and counts the frame.
  void Tick();
  // True once the window has closed or the program has ended.
  bool Gone() const;
  // True once the general error handler has ended the program.
  bool Failed() const;
  long long Frame() const { return FFrame; }
  // The state line of the current frame; clears the list of sounds since the last line.
  void WriteState(std::ostream& Out);
  // Every effect asked for since the last state line.
  const std::vector<TSoundCall>& Sounds() const { return FSounds; }

 private:
  bool FStarted = false;
  bool FActive = true;
  long long FFrame = 0;
  bool FShotFailed = false;
  std::vector<TSoundCall> FSounds;
  std::function<void(SDL_Surface*)> FPresent;  // the window's own way of showing a frame
  TStderrBoxes* FBoxes;
  TScriptedAnswers* FAnswers;
  IMessageBoxProvider* FPreviousBoxes = nullptr;
  IDialogAnswers* FPreviousAnswers = nullptr;

 public:
  bool ShotFailed() const { return FShotFailed; }
};

// Runs the game. Returns the exit code: 0 after the last frame or when the window closed,
// 1 when the game ended through its general error handler or could not start.
int RunSimulation(const TSimOptions& Options, const std::vector<TSimEvent>& Events, std::ostream& Out);

// The command line: kelporan-sim --seed N --frames F --dir DIR SCRIPT. Exit code 2 for a
// bad command line or script.
int SimMain(int argc, char** argv);
