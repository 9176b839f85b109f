// What the core's tests share: a fake output that records what the game asks of its window
// and answers its questions from a script, hand-made looks of every picture the game looks
// for, and a scratch folder for the settings file.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend.h"
#include "game.h"

namespace coretest {

using TEffect = std::pair<std::string, bool>;  // effect, forced

// Records what the game asks of its window, and answers its questions from a script (no
// when the script is spent).
class TFakeOutput : public IGameOutput, public IGameHost {
 public:
  const TGame* Game = nullptr;
  std::vector<TEffect> Effects;
  std::vector<std::string> Music;
  std::vector<bool> Switched;
  std::vector<std::string> Questions;
  std::deque<bool> Answers;
  int Helps = 0, Abouts = 0, OptionsShown = 0, Minimised = 0, NamesWanted = 0;
  // The game's mode while each question or window was open.
  std::vector<TGameMode> ModesWhileOpen;
  // Runs while each question or window is open (the frames that go on behind it).
  std::function<void()> WhileOpen;

  void PlaySound(const std::string& Name, bool Restart) override { Effects.emplace_back(Name, Restart); }
  void PlayMusic(const std::string& Name) override { Music.push_back(Name); }
  void SoundSwitched(bool On) override { Switched.push_back(On); }
  bool AskQuestion(const std::string& Text) override {
    Questions.push_back(Text);
    Opened();
    if (Answers.empty()) return false;
    const bool Yes = Answers.front();
    Answers.pop_front();
    return Yes;
  }
  void ShowHelp() override {
    ++Helps;
    Opened();
  }
  void ShowAbout() override {
    ++Abouts;
    Opened();
  }
  void ShowOptions() override {
    ++OptionsShown;
    Opened();
  }
  void Minimise() override { ++Minimised; }
  bool Continuing() const override { return Going; }
  bool Going = true;  // false: the program is ending
  void NameWanted() override { ++NamesWanted; }
  // The name box is given by hand (EnterName).
  bool AskName(const TNameRequest&, int, const std::string&, std::string&) override { return false; }
  // Every game's recording, and every replay refused.
  std::vector<TReplay> Recorded;
  std::vector<std::string> Refused;
  void GameRecorded(const TReplay& Replay) override { Recorded.push_back(Replay); }
  void ReplayRefused(const std::string& Why) override { Refused.push_back(Why); }

  bool Played(const std::string& Name) const {
    return std::any_of(Effects.begin(), Effects.end(), [&](const TEffect& E) { return E.first == Name; });
  }

 private:
  void Opened() {
    ModesWhileOpen.push_back(Game ? Game->GameMode() : gmStart);
    if (WhileOpen) WhileOpen();
  }
};

// The name the player typed for the oldest waiting game: the place its entry took, or -1.
inline int EnterName(TGame& Game, std::string Typed) {
  Game.Input(TGameCommand::Named(std::move(Typed)));
  return Game.EnteredPlace();
}

// Every picture the game looks for, by hand: name, cell size, patterns.
inline TPictureLooks HandMadeLooks() {
  struct TPicture {
    const char* Name;
    int Width, Height, Patterns;
  };
  const TPicture Pictures[] = {
      {"title", 178, 356, 1},  {"pb", 178, 356, 1},      {"block", 25, 25, 7},   {"fish1", 40, 24, 4},
      {"fish2", 30, 20, 4},    {"starfish", 20, 18, 3},  {"ready", 150, 40, 1},  {"go", 100, 50, 4},
      {"levelup", 150, 51, 6}, {"gameover", 160, 61, 4}, {"paused", 178, 60, 2},
  };
  TPictureLooks Looks;
  for (const TPicture& P : Pictures) Looks.Add({P.Name, P.Width, P.Height, P.Patterns});
  return Looks;
}

// A folder of its own for the settings file, removed afterwards.
struct TScratchFolder {
  std::filesystem::path Path;
  TScratchFolder() {
    static std::atomic<int> Count{0};
    Path = std::filesystem::temp_directory_path() /
           ("kp-core-" + std::to_string(::getpid()) + "-" + std::to_string(Count++));
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~TScratchFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Path, Ignored);
  }
  std::string Settings() const { return (Path / "vodrel.dat").string(); }
};

}  // namespace coretest
