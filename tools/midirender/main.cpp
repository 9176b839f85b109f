// midirender IN.mid OUT.wav: plays a MIDI file through the game's music path and writes
// what the player would hear as a 44100 Hz 16-bit stereo WAV file, with no audio device
// and faster than real time. The way to hear a piece of music as the game plays it, and
// how the browser build records its music.
#include <cmath>
#include <cstdio>
#include <string>

#include "midirender.h"
#include "vclclasses.h"

int main(int argc, char** argv) {
  const char* const Usage = "usage: midirender IN.mid OUT.wav\n";
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(Usage, stderr);
    return 2;
  }
  try {
    TMidiRenderStats S = RenderMidiFile(argv[1], argv[2]);
    // The piece's frames are given exactly too: a loop of the recording ends there.
    std::printf("%s: %.2f s of music (%llu frames), %.2f s written, peak %.1f dBFS\n", argv[2],
                double(S.PieceFrames) / MixerSampleRate, static_cast<unsigned long long>(S.PieceFrames),
                double(S.Frames) / MixerSampleRate, S.Peak > 0 ? 20.0 * std::log10(S.Peak / 32768.0) : -96.0);
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "midirender: %s\n", E.what());
    return 1;
  }
}
