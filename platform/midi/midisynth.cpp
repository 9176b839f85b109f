#include "midisynth.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "dxmixer.h"
#include "vclclasses.h"

namespace {

// The music sits beneath the sound effects in the mix.
constexpr double MusicGain = 0.4;
constexpr int MaxVoices = 64;

std::mutex SharedLock;
std::unique_ptr<TMidiSynthesizer> SharedSynth;
TMixer* SharedMixer = nullptr;

void SilenceFluidLog() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    for (int Level = FLUID_PANIC; Level < LAST_LOG_LEVEL; ++Level)
      fluid_set_log_function(Level, nullptr, nullptr);
  });
}

// Only regular files that begin like a SoundFont 2 (or compressed SoundFont 3) file are
// handed to FluidSynth: anything else it would try to read through other loaders, which
// report on the terminal.
bool IsSoundFontFile(const std::string& Path) {
  struct stat St;
  if (stat(Path.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return false;
  std::FILE* F = std::fopen(Path.c_str(), "rb");
  if (!F) return false;
  char Head[12] = {};
  bool Ok = std::fread(Head, 1, sizeof Head, F) == sizeof Head && std::memcmp(Head, "RIFF", 4) == 0 &&
            std::memcmp(Head + 8, "sfbk", 4) == 0;
  std::fclose(F);
  return Ok;
}

}  // namespace

std::vector<std::string> TMidiSynthesizer::DefaultSoundFonts() {
  return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
}

TMidiSynthesizer::TMidiSynthesizer(const std::vector<std::string>& SoundFonts) {
  SilenceFluidLog();
  FSettings = new_fluid_settings();
  if (!FSettings) throw Exception("Unable to open port");
  fluid_settings_setnum(FSettings, "synth.sample-rate", MixerSampleRate);
  fluid_settings_setnum(FSettings, "synth.gain", MusicGain);
  fluid_settings_setint(FSettings, "synth.cpu-cores", 1);
  // As many voices as a General MIDI sound card offers: far more than the game's music
  // needs at once, while a crowded piece (long releases piling up) cannot take the
  // processor: beyond it the synthesizer ends released and quiet voices first.
  fluid_settings_setint(FSettings, "synth.polyphony", MaxVoices);
  // Only the rendering thread talks to the synthesizer once it renders (messages reach it
  // through the port's queue), so FluidSynth's own locking is not needed.
  fluid_settings_setint(FSettings, "synth.threadsafe-api", 0);
  FSynth = new_fluid_synth(FSettings);
  if (FSynth) {
    for (const std::string& Path : SoundFonts) {
      if (IsSoundFontFile(Path) && fluid_synth_sfload(FSynth, Path.c_str(), 1) != FLUID_FAILED) {
        FSoundFont = Path;
        break;
      }
    }
  }
  if (FSoundFont.empty()) {
    if (FSynth) delete_fluid_synth(FSynth);
    delete_fluid_settings(FSettings);
    throw Exception("Unable to open port");
  }
}

TMidiSynthesizer::~TMidiSynthesizer() {
  delete_fluid_synth(FSynth);
  delete_fluid_settings(FSettings);
}

TMidiSynthesizer& TMidiSynthesizer::Shared() {
  std::lock_guard<std::mutex> L(SharedLock);
  if (!SharedSynth) {
    SharedSynth = std::make_unique<TMidiSynthesizer>();
    if (SharedMixer) SharedMixer->SetMusicSource(SharedSynth.get());
  }
  return *SharedSynth;
}

void TMidiSynthesizer::SetMixer(TMixer* Mixer) {
  std::lock_guard<std::mutex> L(SharedLock);
  if (Mixer == SharedMixer) return;
  if (SharedMixer && SharedSynth) SharedMixer->SetMusicSource(nullptr);
  SharedMixer = Mixer;
  if (SharedMixer && SharedSynth) SharedMixer->SetMusicSource(SharedSynth.get());
}

void TMidiSynthesizer::ReleaseMixer(TMixer* Mixer) {
  std::lock_guard<std::mutex> L(SharedLock);
  if (Mixer != SharedMixer) return;
  if (SharedMixer && SharedSynth) SharedMixer->SetMusicSource(nullptr);
  SharedMixer = nullptr;
}

void TMidiSynthesizer::ApplyMessage(const TMidiMessage& Msg) {
  int Chan = Msg.Status & 0x0F;
  switch (Msg.Status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(FSynth, Chan, Msg.Data1);
      break;
    case 0x90:  // velocity 0 is a note off
      fluid_synth_noteon(FSynth, Chan, Msg.Data1, Msg.Data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(FSynth, Chan, Msg.Data1, Msg.Data2);
      break;
    case 0xB0:
      fluid_synth_cc(FSynth, Chan, Msg.Data1, Msg.Data2);
      break;
    case 0xC0:
      fluid_synth_program_change(FSynth, Chan, Msg.Data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(FSynth, Chan, Msg.Data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(FSynth, Chan, (Msg.Data2 << 7) | Msg.Data1);
      break;
    default:
      break;
  }
}

void TMidiSynthesizer::ApplyReset() {
  // The reset brings every channel back to its initial state but lets the sounding voices
  // ring on; turning every sound off after it ends them at once.
  fluid_synth_system_reset(FSynth);
  fluid_synth_all_sounds_off(FSynth, -1);
}

void TMidiSynthesizer::Render(float* Buffer, int Frames) {
  fluid_synth_write_float(FSynth, Frames, Buffer, 0, 2, Buffer, 1, 2);
}

bool TMidiSynthesizer::Sounding() { return fluid_synth_get_active_voice_count(FSynth) > 0; }
