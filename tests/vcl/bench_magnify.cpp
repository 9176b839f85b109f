// Putting a window's 1x picture on the screen magnified: the whole main window (426 x 441)
// and the playfield's rectangle (178 x 356 at (108, 53)), which is presented every frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "vclgraphics.h"
#include "vclscale.h"

namespace {

SurfacePtr Picture(int W, int H) {
  SurfacePtr S = CreateARGBSurface(W, H, clBlack);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch)[X] =
          0xFF000000u | std::uint32_t(X * 7 + Y * 3);
  return S;
}

void Magnify(benchmark::State& State, SDL_Rect Part) {
  const int K = static_cast<int>(State.range(0));
  SurfacePtr Back = Picture(426, 441);
  // The window's own picture is xRGB, as X11 gives it.
  SurfacePtr Window(SDL_CreateRGBSurfaceWithFormat(0, 426 * K, 441 * K, 32, SDL_PIXELFORMAT_RGB888));
  for (auto _ : State) {
    SDL_Rect Done = MagnifyRect(Back.get(), Part, Window.get(), K);
    benchmark::DoNotOptimize(Done);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * std::int64_t(Part.w) * Part.h * K * K * 4);
}

void BM_MagnifyWholeWindow(benchmark::State& State) { Magnify(State, SDL_Rect{0, 0, 426, 441}); }
void BM_MagnifyPlayfield(benchmark::State& State) { Magnify(State, SDL_Rect{108, 53, 178, 356}); }

}  // namespace

BENCHMARK(BM_MagnifyWholeWindow)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MagnifyPlayfield)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
