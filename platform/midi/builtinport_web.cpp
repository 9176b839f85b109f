// The built-in MIDI output in the browser. The browser has no synthesizer the game can build:
// its pieces come pre-rendered, and the browser's player (midiplayer_web.cpp) plays those
// whole through Web Audio. The port behind it therefore only has to exist: it is always
// ready, keeps no clock and takes no messages; its level is the page's music level.
#include <emscripten.h>
#include <errno.h>

#include "builtinport.h"
#include "dxmixer.h"

namespace {

class TPrerenderedMusicPort : public IMidiOutputPort {
 public:
  std::uint64_t Clock() const override { return 0; }
  int BlockFrames() const override { return 0; }
  void Send(std::uint64_t, const TMidiMessage&) override {}
  void Reset() override {}
  void SetVolume(float Gain) override {
    MAIN_THREAD_EM_ASM({ Module.kelporanMusic.setVolume($0); }, ClampGain(Gain));
  }
};

}  // namespace

IMidiOutputPort& BuiltInMidiPort() {
  static TPrerenderedMusicPort Port;
  return Port;
}
bool BuiltInMidiPortReady() { return true; }
void PrepareBuiltInMidiPort(std::function<void()>) {}
std::string BuiltInMidiPortFailure() { return {}; }
// The music sounds through Web Audio, not through the mixer, and loads no instruments.
void SetBuiltInMidiPortMixer(TMixer*) {}
void ReleaseBuiltInMidiPortMixer(TMixer*) {}
void SetBuiltInMidiPortPresets(std::optional<TMidiPresetSet>) {}

const char* MidiProgramName() { return program_invocation_short_name; }
