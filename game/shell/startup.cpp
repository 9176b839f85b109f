#include "startup.h"

#include "config.h"
#include "game.h"
#include "random.h"
#include "replaystore.h"
#include "userfiles.h"

void RunStartUp(const TStartUpSteps& Steps) {
  for (const std::function<void()>* Step : {&Steps.Paths, &Steps.Generator, &Steps.Settings, &Steps.Sound,
                                            &Steps.Pack, &Steps.Player, &Steps.Window, &Steps.Game})
    if (*Step) (*Step)();
}

void SeedGenerator(std::optional<std::uint32_t> Seed) {
  if (Seed)
    RandSeed = *Seed;
  else
    Randomize();
}

std::unique_ptr<TGameConfig> OpenSettings(const std::string& Folder) {
  auto Config = std::make_unique<TGameConfig>(PerUserFilePath(Folder, "kelporan", "vodrel.dat"));
  GameConfig = Config.get();
  return Config;
}

std::unique_ptr<TGame> StartGame(TGameConfig& Config, const TPictureLooks& Looks, IGameOutput& Output,
                                 const std::string& ReplaysFolder, std::unique_ptr<TReplayStore>& Replays) {
  auto Game = std::make_unique<TGame>(Config, Looks, Output);
  if (!ReplaysFolder.empty()) {
    Replays = std::make_unique<TReplayStore>(ReplaysFolder);
    Game->SetReplayStore(Replays.get());
  }
  Game->Start();
  return Game;
}
