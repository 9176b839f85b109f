// The frames of the title, of play with a full board blinking its matches, and of the
// game-over sequence on the real pack: the game's frame routine, then drawing its scene on
// the playfield's back surface (presenting it is not part of the figure). Each should cost
// well under 100 microseconds of CPU.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "../core/gameprobe.h"
#include "binutil.h"
#include "gsl.h"
#include "playfield.h"
#include "simulator.h"

namespace {

namespace fs = std::filesystem;

// One game for the whole run, started on a scratch copy of the game folder, and the
// playfield it is drawn on.
struct TBench {
  TSimulator Sim;
  TDXDraw Draw;
  TDXImageList Pictures{&Draw};
  std::unique_ptr<TPlayfieldPainter> Painter;

  TBench() {
    fs::path Dir = fs::temp_directory_path() / ("kelporan-bench-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    fs::copy_file(fs::path(KP_GAME_DIR) / "vodrelsh.gsl", Dir / "vodrelsh.gsl",
                  fs::copy_options::overwrite_existing);
    TSimOptions O;
    O.Seed = 1;
    O.Dir = Dir.string();
    if (!Sim.Start(O)) std::abort();
    TBinList Items;
    LoadResourcePack((Dir / "vodrelsh.gsl").string(), &Pictures, nullptr, &Items);
    Draw.Initialize();
    Painter = std::make_unique<TPlayfieldPainter>(Pictures.Items);
  }
  void Show() { Painter->Draw(Draw.Surface(), Sim.Game().Scene()); }
};

TBench& Bench() {
  static TBench* B = new TBench;
  return *B;
}

void FillBoard(TGame& M, bool Marked) {
  for (int R = 0; R < BoardRows; ++R)
    for (int C = 0; C < BoardColumns; ++C)
      TGameProbe::Field(M).Board.At(C, R) = TBoardCell{std::uint8_t(1 + (R + C) % 6), Marked};
}

void BM_TitleFrame(benchmark::State& State) {
  TGame& M = Bench().Sim.Game();
  TGameProbe::StartTitle(M);
  for (auto _ : State) {
    TGameProbe::TitleFrame(M);
    Bench().Show();
  }
}
BENCHMARK(BM_TitleFrame);

void BM_PlayFrameFullBoardBlinking(benchmark::State& State) {
  TGame& M = Bench().Sim.Game();
  TGameProbe::StartGame(M);
  FillBoard(M, true);
  TGameProbe::SetPlayState(M, psClearing);
  for (auto _ : State) {
    TGameProbe::SetFlashCounter(M, 1000);  // keeps blinking: every frame draws the whole board
    TGameProbe::PlayFrame(M);
    Bench().Show();
  }
}
BENCHMARK(BM_PlayFrameFullBoardBlinking);

void BM_GameOverFrame(benchmark::State& State) {
  TGame& M = Bench().Sim.Game();
  TGameProbe::StartGame(M);
  FillBoard(M, false);
  TGameProbe::EnterGameOver(M);
  // Past the greying of the rows and the picture's run: the sequence's lasting frame.
  for (int I = 0; I < 200; ++I) M.Tick();
  for (auto _ : State) {
    TGameProbe::GameOverFrame(M);
    Bench().Show();
  }
}
BENCHMARK(BM_GameOverFrame);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::_Exit(0);  // the game lives to the end of the process
}
