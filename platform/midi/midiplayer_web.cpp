// The MIDI player in the browser: the piece is not played message by message but as its
// recording, rendered at build time by midirender through the desktop's synthesizer, so it
// sounds as it does there. The recording is found by the CRC-32 of the piece's file
// (music/XXXXXXXX.mp3 beside the page) and played through Web Audio, looping seamlessly at
// the piece's own length: the desktop starts a piece again as soon as it has ended, so the
// player here never ends by itself and OnStop is never raised. Starting, stopping and
// restarting act on the whole piece, as the game asks for them.
#include <emscripten.h>

#include "midiplayer.h"
#include "vclclasses.h"

namespace {

// The page's music (platform/web/music.js), on the page's own thread, where the browser's
// audio lives: starts the recording of piece Crc (replacing whatever plays), looping, at Rate
// times its speed; stops it.
void PlayOnPage(std::uint32_t Crc, double Rate) {
  MAIN_THREAD_EM_ASM({ Module.kelporanMusic.play($0 >>> 0, $1); }, Crc, Rate);
}
void StopOnPage() {
  MAIN_THREAD_EM_ASM({ Module.kelporanMusic.stop(); });
}

}  // namespace

TMidiPlayer::~TMidiPlayer() {
  if (Play()) StopOnPage();
}

void TMidiPlayer::SetPlay(bool Value) {
  if (Value == Play()) return;
  if (!Value) {
    FPlaying.store(false, std::memory_order_release);
    StopOnPage();
    return;
  }
  if (!FTrackOutputs || !FTrackOutputs->Active()) throw Exception("MIDI track outputs are not active");
  const TMidiData* Data = FTrackOutputs->MidiData();
  const std::uint64_t Microseconds = Data && Data->Active() ? Data->LengthMicroseconds() : 0;
  const double Rate = FTempoPercent / 100.0;
  FStartFrame = 0;
  FEndFrame = static_cast<std::uint64_t>(Microseconds / Rate * MixerSampleRate / 1e6);
  FPlaying.store(true, std::memory_order_release);
  // A piece in which no time passes has nothing to loop.
  if (Microseconds > 0) PlayOnPage(Data->SourceCrc(), Rate);
}

bool TMidiPlayer::Tick() { return Play(); }
