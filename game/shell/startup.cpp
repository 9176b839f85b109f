/*
 * Runs the start-up steps a front end supplies, and does the work they share: choosing the seed,
 * opening the settings and building the game.
 */
#include "startup.h"

#include "config.h"
#include "game.h"
#include "random.h"
#include "replaystore.h"
#include "userfiles.h"

void RunStartUp(const TStartUpSteps& Steps) {
  // The list holds pointers, so no step is copied; an empty step is skipped.
  for (const std::function<void()>* Step : {&Steps.Paths, &Steps.Generator, &Steps.Settings, &Steps.Sound,
                                            &Steps.Pack, &Steps.Player, &Steps.Window, &Steps.Game})
    if (*Step) (*Step)();
}

// Presence is tested, not value: a given seed of 0 is used as 0.
std::uint32_t GameSeed(std::optional<std::uint32_t> Seed) { return Seed ? *Seed : ClockSeed(); }

std::unique_ptr<TGameConfig> OpenSettings(const std::string& Folder) {
  return std::make_unique<TGameConfig>(PerUserFilePath(Folder, "kelporan", "vodrel.dat"));
}

std::unique_ptr<TGame> StartGame(TGameConfig& Config, const TPictureLooks& Looks, IGameOutput& Output,
                                 std::uint32_t Seed, const std::string& ReplaysFolder,
                                 std::unique_ptr<TReplayStore>& Replays) {
  auto Game = std::make_unique<TGame>(Config, Looks, Output);
  if (!ReplaysFolder.empty()) {
    Replays = std::make_unique<TReplayStore>(ReplaysFolder);
    // The caller owns the store through Replays; the game gets a bare pointer, before it starts.
    Game->SetReplayStore(Replays.get());
  }
  Game->Start(Seed);
  return Game;
}
