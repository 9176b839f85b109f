// The frame routines of the game's own main window on the real pack, each composing one
// frame on the playfield's back surface (presenting it is not part of the figure): the
// title with its fish and starfish swimming, play with a full board blinking its matches,
// and the game-over sequence. Each should cost well under 100 microseconds of CPU.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "main.h"
#include "simulator.h"

namespace {

namespace fs = std::filesystem;

// One main window for the whole run, started on a scratch copy of the game folder.
Tfrmain& Game() {
  static TSimulator* Sim = [] {
    fs::path Dir = fs::temp_directory_path() / ("kelporan-bench-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    fs::copy_file(fs::path(KP_GAME_DIR) / "vodrelsh.gsl", Dir / "vodrelsh.gsl", fs::copy_options::overwrite_existing);
    auto* S = new TSimulator;
    TSimOptions O;
    O.Seed = 1;
    O.Dir = Dir.string();
    if (!S->Start(O)) std::abort();
    return S;
  }();
  (void)Sim;
  return *frmain;
}

void FillBoard(Tfrmain& M, bool Marked) {
  for (int R = 0; R < BoardRows; ++R)
    for (int C = 0; C < BoardColumns; ++C) M.Field.Board.At(C, R) = TBoardCell{std::uint8_t(1 + (R + C) % 6), Marked};
}

void BM_TitleFrame(benchmark::State& State) {
  Tfrmain& M = Game();
  M.StartTitle();
  for (auto _ : State) M.TitleFrame();
}
BENCHMARK(BM_TitleFrame);

void BM_PlayFrameFullBoardBlinking(benchmark::State& State) {
  Tfrmain& M = Game();
  M.StartGame();
  FillBoard(M, true);
  M.PlayState = psClearing;
  for (auto _ : State) {
    M.FlashCounter = 1000;  // keeps blinking: every frame draws the whole board
    M.PlayFrame();
  }
}
BENCHMARK(BM_PlayFrameFullBoardBlinking);

void BM_GameOverFrame(benchmark::State& State) {
  Tfrmain& M = Game();
  M.StartGame();
  FillBoard(M, false);
  M.EnterGameOver();
  // Past the greying of the rows and the picture's run: the sequence's lasting frame.
  for (int I = 0; I < 200; ++I) M.DXTimer1Timer(nullptr);
  for (auto _ : State) M.GameOverFrame();
}
BENCHMARK(BM_GameOverFrame);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::_Exit(0);  // the main window lives to the end of the process
}
