#include "midisynth.h"

#include <SDL_loadso.h>
#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "dxmixer.h"
#include "vclclasses.h"

// FluidSynth and the forty-odd libraries it brings (audio servers, sample file formats,
// OpenMP) are loaded when the first synthesizer is made, not when the program starts: a game
// without a sound device, or one still showing its first frame, never pays for them.
// clang-format off
#define KP_FLUID_FUNCTIONS(X)           \
  X(new_fluid_settings)                 \
  X(delete_fluid_settings)              \
  X(fluid_settings_setnum)              \
  X(fluid_settings_setint)              \
  X(new_fluid_synth)                    \
  X(delete_fluid_synth)                 \
  X(fluid_synth_sfload)                 \
  X(fluid_synth_get_sfont)              \
  X(fluid_sfont_iteration_start)        \
  X(fluid_sfont_iteration_next)         \
  X(fluid_set_log_function)             \
  X(new_fluid_defsfloader)              \
  X(fluid_sfloader_set_callbacks)       \
  X(fluid_synth_add_sfloader)           \
  X(fluid_synth_noteon)                 \
  X(fluid_synth_noteoff)                \
  X(fluid_synth_key_pressure)           \
  X(fluid_synth_cc)                     \
  X(fluid_synth_program_change)         \
  X(fluid_synth_channel_pressure)       \
  X(fluid_synth_pitch_bend)             \
  X(fluid_synth_system_reset)           \
  X(fluid_synth_all_sounds_off)         \
  X(fluid_synth_write_float)            \
  X(fluid_synth_get_active_voice_count)
// clang-format on

struct TFluidLibrary {
#define KP_FLUID_POINTER(Name) decltype(&::Name) Name = nullptr;
  KP_FLUID_FUNCTIONS(KP_FLUID_POINTER)
#undef KP_FLUID_POINTER
};

namespace {

// The library's functions, loaded once; raises when the library or one of them is missing.
const TFluidLibrary& Fluid() {
  // Never destroyed: a synthesizer still being made at the end of the process uses them.
  static std::mutex Lock;
  static TFluidLibrary* Loaded = nullptr;
  static std::string& Failure = *new std::string;
  std::lock_guard<std::mutex> L(Lock);
  if (Loaded) return *Loaded;
  if (Failure.empty()) {
    auto F = std::make_unique<TFluidLibrary>();
    // Never closed: the synthesizer lives as long as the process.
    if (void* Library = SDL_LoadObject(KP_FLUIDSYNTH_SONAME)) {
#define KP_FLUID_LOAD(Name)                                                        \
  F->Name = reinterpret_cast<decltype(&::Name)>(SDL_LoadFunction(Library, #Name)); \
  if (!F->Name && Failure.empty()) Failure = KP_FLUIDSYNTH_SONAME " has no " #Name;
      KP_FLUID_FUNCTIONS(KP_FLUID_LOAD)
#undef KP_FLUID_LOAD
    } else {
      const char* Why = SDL_GetError();
      Failure = Why && *Why ? Why : KP_FLUIDSYNTH_SONAME " cannot be loaded";
    }
    if (Failure.empty()) Loaded = F.release();
  }
  if (!Loaded) throw Exception("The synthesizer library could not be loaded (" + Failure + ")");
  return *Loaded;
}

// Cut-down soundfonts handed to FluidSynth as files it reads through the callbacks below,
// by a name that only they know.
std::mutex SubsetsLock;
std::map<std::string, const TSoundFontSubset*> Subsets;
unsigned SubsetNumber = 0;

struct TOpenSubset {
  const TSoundFontSubset* Subset;
  std::uint64_t Position = 0;
};

void* SubsetOpen(const char* Name) {
  std::lock_guard<std::mutex> L(SubsetsLock);
  auto It = Subsets.find(Name ? Name : "");
  return It == Subsets.end() ? nullptr : new TOpenSubset{It->second};
}

int SubsetRead(void* Buffer, fluid_long_long_t Count, void* Handle) {
  auto* F = static_cast<TOpenSubset*>(Handle);
  if (Count < 0 || !F->Subset->Read(F->Position, Buffer, static_cast<std::uint64_t>(Count)))
    return FLUID_FAILED;
  F->Position += static_cast<std::uint64_t>(Count);
  return FLUID_OK;
}

int SubsetSeek(void* Handle, fluid_long_long_t Offset, int Origin) {
  auto* F = static_cast<TOpenSubset*>(Handle);
  const fluid_long_long_t Base = Origin == SEEK_SET   ? 0
                                 : Origin == SEEK_CUR ? static_cast<fluid_long_long_t>(F->Position)
                                 : Origin == SEEK_END ? static_cast<fluid_long_long_t>(F->Subset->Size())
                                                      : -1;
  if (Base < 0 || Base + Offset < 0 || static_cast<std::uint64_t>(Base + Offset) > F->Subset->Size())
    return FLUID_FAILED;
  F->Position = static_cast<std::uint64_t>(Base + Offset);
  return FLUID_OK;
}

fluid_long_long_t SubsetTell(void* Handle) {
  return static_cast<fluid_long_long_t>(static_cast<TOpenSubset*>(Handle)->Position);
}

int SubsetClose(void* Handle) {
  delete static_cast<TOpenSubset*>(Handle);
  return FLUID_OK;
}

// Loads the presets Keep of the soundfont at Path into the synthesizer; false when the
// soundfont cannot be cut (or has none of them).
bool LoadSubset(fluid_synth_t* Synth, fluid_settings_t* Settings, const std::string& Path,
                const TMidiPresetSet& Keep) {
  std::unique_ptr<TSoundFontSubset> Subset = TSoundFontSubset::Make(Path, Keep);
  if (!Subset) return false;
  fluid_sfloader_t* Loader = Fluid().new_fluid_defsfloader(Settings);
  if (!Loader) return false;
  Fluid().fluid_sfloader_set_callbacks(Loader, SubsetOpen, SubsetRead, SubsetSeek, SubsetTell, SubsetClose);
  Fluid().fluid_synth_add_sfloader(Synth, Loader);  // the synthesizer owns it from here
  std::string Name;
  {
    std::lock_guard<std::mutex> L(SubsetsLock);
    Name = "subset " + std::to_string(++SubsetNumber) + " of " + Path;
    Subsets[Name] = Subset.get();
  }
  // Everything is read during the load (samples are not loaded on demand).
  const bool Loaded = Fluid().fluid_synth_sfload(Synth, Name.c_str(), 1) != FLUID_FAILED;
  std::lock_guard<std::mutex> L(SubsetsLock);
  Subsets.erase(Name);
  return Loaded;
}

// The music sits beneath the sound effects in the mix.
constexpr double MusicGain = 0.4;
constexpr int MaxVoices = 64;

std::mutex SharedLock;
std::unique_ptr<TMidiSynthesizer> SharedSynth;
TMixer* SharedMixer = nullptr;
std::optional<TMidiPresetSet> SharedPresets;
// The thread that makes the shared synthesizer in the background, and why it failed.
std::thread SharedMaker;
std::string SharedMakeFailure;

// Waits for the background maker, if one runs (not from the maker itself). Defined after
// the shared synthesizer, so that at the end of the process the maker is done before the
// synthesizer goes.
void JoinSharedMaker() {
  static std::mutex JoinLock;
  std::lock_guard<std::mutex> L(JoinLock);
  if (SharedMaker.joinable() && SharedMaker.get_id() != std::this_thread::get_id()) SharedMaker.join();
}
struct TMakerJoin {
  ~TMakerJoin() { JoinSharedMaker(); }
} MakerJoin;

// Makes the shared synthesizer with the presets asked for; false (and the reason kept) when
// it cannot be made.
bool MakeShared(std::unique_lock<std::mutex>& L) {
  if (SharedSynth) return true;
  std::optional<TMidiPresetSet> Presets = SharedPresets;
  // The soundfont is read without the lock: the mixer may be set or released meanwhile.
  L.unlock();
  std::unique_ptr<TMidiSynthesizer> Made;
  std::string Failure;
  try {
    Made = std::make_unique<TMidiSynthesizer>(TMidiSynthesizer::DefaultSoundFonts(), Presets);
  } catch (const std::exception& E) {
    Failure = E.what();
  }
  L.lock();
  if (SharedSynth) return true;
  if (!Made) {
    SharedMakeFailure = Failure;
    return false;
  }
  SharedSynth = std::move(Made);
  SharedMakeFailure.clear();
  if (SharedMixer) SharedMixer->SetMusicSource(SharedSynth.get());
  return true;
}

void SilenceFluidLog() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    for (int Level = FLUID_PANIC; Level < LAST_LOG_LEVEL; ++Level)
      Fluid().fluid_set_log_function(Level, nullptr, nullptr);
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
  // A player's own General MIDI soundfont takes the place of the system's.
  if (const char* Own = std::getenv("KELPORAN_SOUNDFONT"); Own && *Own) return {Own};
  return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
}

TMidiSynthesizer::TMidiSynthesizer(const std::vector<std::string>& SoundFonts,
                                   const std::optional<TMidiPresetSet>& Presets) {
  FFluid = &Fluid();
  SilenceFluidLog();
  FSettings = FFluid->new_fluid_settings();
  if (!FSettings) throw Exception("The synthesizer could not be made");
  FFluid->fluid_settings_setnum(FSettings, "synth.sample-rate", MixerSampleRate);
  FFluid->fluid_settings_setnum(FSettings, "synth.gain", MusicGain);
  FFluid->fluid_settings_setint(FSettings, "synth.cpu-cores", 1);
  // As many voices as a General MIDI sound card offers: far more than the game's music
  // needs at once, while a crowded piece (long releases piling up) cannot take the
  // processor: beyond it the synthesizer ends released and quiet voices first.
  FFluid->fluid_settings_setint(FSettings, "synth.polyphony", MaxVoices);
  // Only the rendering thread talks to the synthesizer once it renders (messages reach it
  // through the port's queue), so FluidSynth's own locking is not needed.
  FFluid->fluid_settings_setint(FSettings, "synth.threadsafe-api", 0);
  FSynth = FFluid->new_fluid_synth(FSettings);
  if (FSynth) {
    for (const std::string& Path : SoundFonts) {
      if (!IsSoundFontFile(Path)) continue;
      if (Presets && LoadSubset(FSynth, FSettings, Path, *Presets)) {
        FSoundFont = Path;
        FWhole = false;
        break;
      }
      if (FFluid->fluid_synth_sfload(FSynth, Path.c_str(), 1) != FLUID_FAILED) {
        FSoundFont = Path;
        break;
      }
    }
  }
  if (FSoundFont.empty()) {
    if (FSynth) FFluid->delete_fluid_synth(FSynth);
    FFluid->delete_fluid_settings(FSettings);
    std::string Looked;
    for (const std::string& Path : SoundFonts) Looked += (Looked.empty() ? "" : ", ") + Path;
    throw Exception("No soundfont could be read (looked for " + (Looked.empty() ? "none" : Looked) +
                    "; the fluid-soundfont-gm or timgm6mb-soundfont package has one, or name one in "
                    "KELPORAN_SOUNDFONT)");
  }
}

TMidiSynthesizer::~TMidiSynthesizer() {
  FFluid->delete_fluid_synth(FSynth);
  FFluid->delete_fluid_settings(FSettings);
}

int TMidiSynthesizer::PresetCount() const {
  fluid_sfont_t* Font = FFluid->fluid_synth_get_sfont(FSynth, 0);
  if (!Font) return 0;
  int N = 0;
  FFluid->fluid_sfont_iteration_start(Font);
  while (FFluid->fluid_sfont_iteration_next(Font)) ++N;
  return N;
}

void TMidiSynthesizer::SetSharedPresets(std::optional<TMidiPresetSet> Presets) {
  std::lock_guard<std::mutex> L(SharedLock);
  SharedPresets = std::move(Presets);
}

TMidiSynthesizer& TMidiSynthesizer::Shared() {
  JoinSharedMaker();
  std::unique_lock<std::mutex> L(SharedLock);
  if (!MakeShared(L)) throw Exception(SharedMakeFailure);
  return *SharedSynth;
}

void TMidiSynthesizer::PrepareShared(std::function<void()> Done) {
  JoinSharedMaker();  // an earlier maker, long finished
  SharedMaker = std::thread([Done = std::move(Done)] {
    {
      std::unique_lock<std::mutex> L(SharedLock);
      MakeShared(L);
    }
    if (Done) Done();
  });
}

bool TMidiSynthesizer::SharedReady() {
  std::lock_guard<std::mutex> L(SharedLock);
  return SharedSynth != nullptr;
}

std::string TMidiSynthesizer::SharedFailure() {
  std::lock_guard<std::mutex> L(SharedLock);
  return SharedMakeFailure;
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
      FFluid->fluid_synth_noteoff(FSynth, Chan, Msg.Data1);
      break;
    case 0x90:  // velocity 0 is a note off
      FFluid->fluid_synth_noteon(FSynth, Chan, Msg.Data1, Msg.Data2);
      break;
    case 0xA0:
      FFluid->fluid_synth_key_pressure(FSynth, Chan, Msg.Data1, Msg.Data2);
      break;
    case 0xB0:
      FFluid->fluid_synth_cc(FSynth, Chan, Msg.Data1, Msg.Data2);
      break;
    case 0xC0:
      FFluid->fluid_synth_program_change(FSynth, Chan, Msg.Data1);
      break;
    case 0xD0:
      FFluid->fluid_synth_channel_pressure(FSynth, Chan, Msg.Data1);
      break;
    case 0xE0:
      FFluid->fluid_synth_pitch_bend(FSynth, Chan, (Msg.Data2 << 7) | Msg.Data1);
      break;
    default:
      break;
  }
}

void TMidiSynthesizer::ApplyReset() {
  // The reset brings every channel back to its initial state but lets the sounding voices
  // ring on; turning every sound off after it ends them at once.
  FFluid->fluid_synth_system_reset(FSynth);
  FFluid->fluid_synth_all_sounds_off(FSynth, -1);
}

void TMidiSynthesizer::Render(float* Buffer, int Frames) {
  FFluid->fluid_synth_write_float(FSynth, Frames, Buffer, 0, 2, Buffer, 1, 2);
}

bool TMidiSynthesizer::Sounding() { return FFluid->fluid_synth_get_active_voice_count(FSynth) > 0; }
