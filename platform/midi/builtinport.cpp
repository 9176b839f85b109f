// What differs between the platforms for the MIDI layer, and nothing else: which port is the
// built-in one, and where the program's short name comes from.
#include "builtinport.h"

#ifdef _WIN32

#include <windows.h>

#include <cctype>
#include <cstdio>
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
  // The executable's file name without its folder and ".exe", in UTF-8. Never destroyed: the
  // shared port may still have something to say as the process ends.
  static const std::string& Name = *new std::string([] {
    std::wstring Path(32768, L'\0');  // room for the longest path Windows has
    const DWORD Length = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0 || Length >= Path.size()) {
      std::fprintf(stderr, "vodrelsh: GetModuleFileNameW failed (error %lu)\n", GetLastError());
      return std::string("vodrelsh");
    }
    Path.resize(Length);
    const std::wstring File = Path.substr(Path.find_last_of(L"\\/") + 1);
    std::string N(File.size() * 4 + 1, '\0');
    const int Bytes = WideCharToMultiByte(CP_UTF8, 0, File.c_str(), -1, N.data(), static_cast<int>(N.size()),
                                          nullptr, nullptr);
    if (Bytes == 0) {
      std::fprintf(stderr, "vodrelsh: WideCharToMultiByte failed (error %lu)\n", GetLastError());
      return std::string("vodrelsh");
    }
    N.resize(static_cast<std::size_t>(Bytes) - 1);  // without its terminating zero
    std::string Tail = N.size() > 4 ? N.substr(N.size() - 4) : "";
    for (char& C : Tail) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Tail == ".exe") N.resize(N.size() - 4);
    return N;
  }());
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
