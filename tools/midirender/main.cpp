// midirender IN.mid OUT.wav: plays a MIDI file through the game's music path and writes
// what the player would hear as a 44100 Hz 16-bit stereo WAV file, with no audio device
// and faster than real time. The way to hear a piece of music as the game plays it.
#include <cmath>
#include <cstdio>
#include <string>

#include "midirender.h"
#include "vclclasses.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: midirender IN.mid OUT.wav\n");
    return argc == 2 ? 0 : 2;
  }
  try {
    TMidiRenderStats S = RenderMidiFile(argv[1], argv[2]);
    std::printf("%s: %.2f s of music, %.2f s written, peak %.1f dBFS\n", argv[2],
                double(S.PieceFrames) / MixerSampleRate, double(S.Frames) / MixerSampleRate,
                S.Peak > 0 ? 20.0 * std::log10(S.Peak / 32768.0) : -96.0);
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "midirender: %s\n", E.what());
    return 1;
  }
}
