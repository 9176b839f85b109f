// What differs between the platforms for the MIDI layer, and nothing else: which port is the
// built-in one, and where the program's short name comes from.
#include "builtinport.h"

#ifdef _WIN32

#include <stdlib.h>

#include <cctype>
#include <string>

#include "winmmport.h"

IMidiOutputPort& BuiltInMidiPort() {
  static const TMidiOutFunctions Winmm = WinmmFunctions();
  return TWinmmMidiPort::Shared(Winmm);
}
// Opening the device takes no time worth a thread of its own.
bool BuiltInMidiPortReady() { return true; }
void PrepareBuiltInMidiPort(std::function<void()>) {}
std::string BuiltInMidiPortFailure() { return TWinmmMidiPort::SharedFailure(); }
// The device sounds by itself, not through the mixer, and has its own instruments.
void SetBuiltInMidiPortMixer(TMixer*) {}
void ReleaseBuiltInMidiPortMixer(TMixer*) {}
void SetBuiltInMidiPortPresets(std::optional<TMidiPresetSet>) {}

const char* MidiProgramName() {
  // The executable's file name without its folder and ".exe".
  static const std::string Name = [] {
    char* Path = nullptr;
    std::string N = _get_pgmptr(&Path) == 0 && Path ? Path : "vodrelsh";
    N = N.substr(N.find_last_of("\\/") + 1);
    std::string Tail = N.size() > 4 ? N.substr(N.size() - 4) : "";
    for (char& C : Tail) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Tail == ".exe") N.resize(N.size() - 4);
    return N;
  }();
  return Name.c_str();
}

#else

#include <errno.h>

#include "midisynth.h"

IMidiOutputPort& BuiltInMidiPort() { return TMidiSynthesizer::Shared(); }
bool BuiltInMidiPortReady() { return TMidiSynthesizer::SharedReady(); }
void PrepareBuiltInMidiPort(std::function<void()> Done) { TMidiSynthesizer::PrepareShared(std::move(Done)); }
std::string BuiltInMidiPortFailure() { return TMidiSynthesizer::SharedFailure(); }
void SetBuiltInMidiPortMixer(TMixer* Mixer) { TMidiSynthesizer::SetMixer(Mixer); }
void ReleaseBuiltInMidiPortMixer(TMixer* Mixer) { TMidiSynthesizer::ReleaseMixer(Mixer); }
void SetBuiltInMidiPortPresets(std::optional<TMidiPresetSet> Presets) {
  TMidiSynthesizer::SetSharedPresets(std::move(Presets));
}

const char* MidiProgramName() { return program_invocation_short_name; }

#endif
