// Start-up, the same for every front end (the main window and kelporan-sim): the steps in the
// order they run, and the steps whose work the front ends share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class IGameOutput;
class TGame;
class TGameConfig;
class TPictureLooks;
class TReplayStore;

// The steps of start-up, in the order RunStartUp runs them. A front end leaves out a step it
// has no use for (a headless run opens no sound device, plays nothing and has no window).
struct TStartUpSteps {
  std::function<void()> Paths;      // the program's folder and the pack's path
  std::function<void()> Generator;  // the seed of the game's random generator (GameSeed)
  std::function<void()> Settings;   // the settings store (OpenSettings)
  std::function<void()> Sound;      // the sound device, or a silent run
  std::function<void()> Pack;       // the resource pack: pictures, waves and named items
  std::function<void()> Player;     // the sound and music player
  std::function<void()> Window;     // the window's skin, the playfield's painter, the side panels
  std::function<void()> Game;       // the game on its title, with its replays (StartGame)
};
void RunStartUp(const TStartUpSteps& Steps);

// The seed of the game's random generator: Seed, or one from the clock without it.
std::uint32_t GameSeed(std::optional<std::uint32_t> Seed);
// The settings store of the game in Folder (ending in a path separator): vodrel.dat beside the
// program, unless its folder is a system one the player cannot write to.
std::unique_ptr<TGameConfig> OpenSettings(const std::string& Folder);
// The game, its random generator seeded with Seed, its high-score entries' replays kept in
// ReplaysFolder (empty: none are kept; Replays takes the store), entered on its title.
std::unique_ptr<TGame> StartGame(TGameConfig& Config, const TPictureLooks& Looks, IGameOutput& Output,
                                 std::uint32_t Seed, const std::string& ReplaysFolder,
                                 std::unique_ptr<TReplayStore>& Replays);
