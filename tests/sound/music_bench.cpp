// The cost of the game's music: rendering a dense piece through the whole path (piece data,
// track outputs, player, synthesizer, mixer), and opening the synthesizer (soundfont load).
#include <benchmark/benchmark.h>

#include <vector>

#include "binutil.h"
#include "gsl.h"
#include "midirender.h"
#include "midisynth.h"
#include "smfbuilder.h"

namespace {

// About ten seconds at 132 beats a minute: seven instruments playing sixteenth notes, three
// of them in chords, a bass, and a drum kit on channel 10 - far busier than any of the
// game's own pieces.
TBytes DensePiece() {
  const int Ticks16th = 24, Sixteenths = 22 * 4;
  std::vector<TSmfTrack> Tracks(1);
  Tracks[0].Tempo(0, 60000000 / 132).End(Ticks16th * Sixteenths);
  const int Programs[] = {0, 11, 12, 24, 48, 52, 73, 32};
  for (int Chan = 0; Chan < 8; ++Chan) {
    TSmfTrack T;
    T.Program(0, Chan, Programs[Chan]).Raw(0, {std::uint8_t(0xB0 | Chan), 91, 60});
    int Voices = Chan < 3 ? 3 : 1;
    int Base = Chan == 7 ? 36 : 48 + Chan * 3;
    for (int S = 0; S < Sixteenths; ++S) {
      int Key = Base + (S * 5 + Chan) % 12;
      for (int V = 0; V < Voices; ++V) T.NoteOn(0, Chan, Key + V * 4, 70 + (S % 4) * 10);
      for (int V = 0; V < Voices; ++V) T.NoteOff(V == 0 ? Ticks16th : 0, Chan, Key + V * 4);
    }
    Tracks.push_back(T.End());
  }
  TSmfTrack Drums;
  for (int S = 0; S < Sixteenths; ++S) {
    Drums.NoteOn(0, 9, 42, 90);
    if (S % 4 == 0) Drums.NoteOn(0, 9, 36, 120);
    if (S % 8 == 4) Drums.NoteOn(0, 9, 38, 110);
    Drums.NoteOff(Ticks16th, 9, 42);
  }
  Tracks.push_back(Drums.End());
  return Smf(1, 96, Tracks);
}

void RenderTenSeconds(benchmark::State& State, TMidiData& Piece) {
  TMidiSynthesizer::Shared();  // the soundfont is loaded once, at start-up
  std::vector<std::int16_t> Block(TMidiRenderer::BlockFrames * MixerChannels);
  const std::uint64_t TenSeconds = 10ull * MixerSampleRate;
  for (auto _ : State) {
    TMidiRenderer Renderer(Piece);
    std::uint64_t Frames = 0;
    while (Frames < TenSeconds) Frames += static_cast<std::uint64_t>(Renderer.Render(Block.data()));
    benchmark::DoNotOptimize(Block.data());
  }
  // Seconds of music rendered per second of processor time: 20 or more is under 5 % of a core.
  State.counters["x_realtime"] =
      benchmark::Counter(10.0 * static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderTenSecondsOfDenseMusic(benchmark::State& State) {
  TBytes Bytes = DensePiece();
  TMidiData Piece;
  Piece.LoadFromMemory(Bytes.data(), Bytes.size());
  RenderTenSeconds(State, Piece);
}
BENCHMARK(BM_RenderTenSecondsOfDenseMusic)->Unit(benchmark::kMillisecond);

// The game's busiest piece, "mpb1", from the built resource pack.
void BM_RenderTenSecondsOfThePlayMusic(benchmark::State& State) {
  TBinList Items;
  TMidiData Piece;
  try {
    LoadResourcePack(KP_GAME_DIR "/vodrelsh.gsl", nullptr, nullptr, &Items);
    TMemoryStream* Stream = Items.FindStream("mpb1");
    if (!Stream) throw Exception("no mpb1 in the pack");
    Piece.LoadFromStream(*Stream);
  } catch (const std::exception& E) {
    State.SkipWithError((std::string("the game's pack is not built: ") + E.what()).c_str());
    return;
  }
  RenderTenSeconds(State, Piece);
}
BENCHMARK(BM_RenderTenSecondsOfThePlayMusic)->Unit(benchmark::kMillisecond);

void BM_OpenPortLoadingTheSoundFont(benchmark::State& State) {
  for (auto _ : State) {
    TMidiSynthesizer Synth;
    benchmark::DoNotOptimize(&Synth);
  }
}
BENCHMARK(BM_OpenPortLoadingTheSoundFont)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
