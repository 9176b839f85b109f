// Building a window region from a skin picture, as the main window does at start-up.
#include <benchmark/benchmark.h>

#include "formutil.h"
#include "skinpicture.h"

static void BM_RegionFromSkin(benchmark::State& State) {
  TBitmap Skin;
  Skin.LoadFromSurface(skin::MakeSurface());
  TColor Key = Skin.Canvas()->Pixels(0, 0);
  std::size_t Rects = 0;
  for (auto _ : State) {
    auto Rgn = RegionFromBitmap(&Skin, Key);
    Rects = Rgn->Rects().size();
    benchmark::DoNotOptimize(Rgn);
  }
  int Runs = 0;  // row runs of opaque pixels: what the batches collect
  for (int Y = 0; Y < skin::Height; ++Y)
    for (int X = 0; X < skin::Width; ++X) Runs += skin::Opaque(X, Y) && (X == 0 || !skin::Opaque(X - 1, Y));
  State.counters["runs"] = Runs;
  State.counters["rects"] = static_cast<double>(Rects);
}
BENCHMARK(BM_RegionFromSkin)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
