// Loading a pack of about 2 MB against inflating its body alone: the whole load should
// cost little more than zlib's inflate.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "binutil.h"
#include "compstream.h"
#include "dxdraws.h"
#include "dxsounds.h"
#include "gsl.h"
#include "packtool.h"

namespace {

// Pictures, sounds and items with enough grain that the pack's body compresses about as
// well as the game's own art does.
const TByteVector& BenchPack() {
  static const TByteVector Pack = [] {
    std::uint32_t Seed = 12345;
    auto Next = [&] {
      Seed = Seed * 134775813u + 1u;
      return Seed >> 24;
    };
    TComponentWriter P, W, I;
    P.BeginSection("TPictureCollectionComponent");
    P.BeginCollection("List");
    for (int K = 0; K < 9; ++K) {
      const int Side = 256;
      SurfacePtr S(SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 32, SDL_PIXELFORMAT_ARGB8888));
      for (int Y = 0; Y < Side; ++Y)
        for (int X = 0; X < Side; ++X)
          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch)[X] =
              0xFF000000u | ((X + K * 9) << 16) | ((Y * 2) & 0xFF) << 8 | ((X ^ Y) + (Next() & 0x07));
      P.BeginItem();
      P.WriteString("Name", "picture" + std::to_string(K));
      P.WriteInteger("PatternWidth", 64);
      P.WriteInteger("PatternHeight", 64);
      P.WriteBinary("Picture.Data", EncodeDIBPicture(S.get()));
      P.WriteBoolean("Transparent", true);
      P.WriteInteger("TransparentColor", 0);
      P.EndItem();
    }
    P.EndCollection();
    P.EndSection();
    W.BeginSection("TWaveCollectionComponent");
    W.BeginCollection("List");
    for (int K = 0; K < 6; ++K) {
      TByteVector Format = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0};
      TByteVector Data(60000);
      for (std::size_t J = 0; J < Data.size(); ++J)
        Data[J] = std::uint8_t((J % 90 < 45 ? J : 90 - J) + (Next() & 7));
      W.BeginItem();
      W.WriteString("Name", "wave" + std::to_string(K));
      W.WriteBinary("Wave.WAVE", BuildWaveFile(Format, Data));
      W.EndItem();
    }
    W.EndCollection();
    W.EndSection();
    I.BeginSection("TBinList");
    I.BeginCollection("items");
    for (int K = 0; K < 4; ++K) {
      TByteVector Data(40000);
      for (auto& B : Data) B = std::uint8_t(Next());
      I.BeginItem();
      I.WriteString("name", "ITEM" + std::to_string(K));
      I.WriteBinary("bin", Data);
      I.EndItem();
    }
    I.EndCollection();
    I.EndSection();
    return AssemblePack({P.TakeBytes(), W.TakeBytes(), I.TakeBytes()});
  }();
  return Pack;
}

// The rounds of the kept-memory pair: freed memory stays in the process, as it does in a
// game that loads its pack once and keeps what it loaded. Without this, glibc hands the
// pages of each round's pictures back to the kernel, and the next round pays for fresh
// pages (about 2000 page faults a round on a virtual machine), which measures the machine
// rather than the loader. The pair runs last, since the setting holds for the process.
void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

void BM_InflateBodyAlone(benchmark::State& State) {
  const TByteVector& Pack = BenchPack();
  for (auto _ : State) {
    TMemoryStream File(Pack);
    TPackHeader H = ReadPackHeader(File);
    TMemoryStream Body;
    InflatePackBody(File, Body,
                    std::uint64_t(H.PictureSectionSize) + std::uint64_t(H.WaveSectionSize) +
                        std::uint64_t(H.ItemSectionSize));
    benchmark::DoNotOptimize(Body.Memory());
  }
  State.counters["pack_bytes"] = double(Pack.size());
}
BENCHMARK(BM_InflateBodyAlone)->Unit(benchmark::kMillisecond);

void BM_LoadResourcePack(benchmark::State& State) {
  const TByteVector& Pack = BenchPack();
  for (auto _ : State) {
    TDXImageList Pictures;
    TDXWaveList Waves;
    TBinList Items;
    TMemoryStream File(Pack);
    LoadResourcePack(File, &Pictures, &Waves, &Items);
    benchmark::DoNotOptimize(Items.items().Count());
  }
  State.counters["pack_bytes"] = double(Pack.size());
}
BENCHMARK(BM_LoadResourcePack)->Unit(benchmark::kMillisecond);

void BM_InflateBodyAlone_KeptMemory(benchmark::State& State) {
  KeepFreedMemory();
  BM_InflateBodyAlone(State);
}
BENCHMARK(BM_InflateBodyAlone_KeptMemory)->Unit(benchmark::kMillisecond);

void BM_LoadResourcePack_KeptMemory(benchmark::State& State) {
  KeepFreedMemory();
  BM_LoadResourcePack(State);
}
BENCHMARK(BM_LoadResourcePack_KeptMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
