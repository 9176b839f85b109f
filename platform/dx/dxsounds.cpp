#include "dxsounds.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint16_t U16(const std::vector<std::uint8_t>& B, std::size_t At) {
  return static_cast<std::uint16_t>(B[At] | (B[At + 1] << 8));
}

std::uint32_t U32(const std::vector<std::uint8_t>& B, std::size_t At) {
  return std::uint32_t(B[At]) | (std::uint32_t(B[At + 1]) << 8) | (std::uint32_t(B[At + 2]) << 16) |
         (std::uint32_t(B[At + 3]) << 24);
}

constexpr std::uint16_t WaveFormatPCM = 1;
constexpr std::uint16_t WaveFormatExtensible = 0xFFFE;
// The tail of the PCM sub-format GUID of an extensible format, after its first two bytes.
constexpr std::uint8_t PCMGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Rates beyond any real sound card's are taken for damage.
constexpr std::uint32_t MaxSampleRate = 768000;

}  // namespace

namespace {

// What converting a wave needs, checked: the converter, and the whole frames of its data.
// Raises as ConvertWave does for a wave that cannot be played. False for a silent wave
// (no whole frame).
bool PrepareConversion(const TWave& Wave, const std::string& Name, SDL_AudioCVT& Cvt, std::size_t& Bytes) {
  Bytes = 0;
  if (Wave.Format.empty() && Wave.Data.empty()) return false;  // a silent wave

  auto Unplayable = [&] { return Exception(FormatMessage("Wave '%s' is not 8- or 16-bit PCM sound", Name)); };
  const auto& F = Wave.Format;
  if (F.size() < 16) throw Unplayable();
  std::uint16_t Tag = U16(F, 0), Channels = U16(F, 2), Bits = U16(F, 14);
  std::uint32_t Rate = U32(F, 4);
  if (Tag == WaveFormatExtensible) {
    if (F.size() < 40 || U16(F, 24) != WaveFormatPCM || std::memcmp(F.data() + 26, PCMGuidTail, 14) != 0)
      throw Unplayable();
    Tag = WaveFormatPCM;
  }
  if (Tag != WaveFormatPCM || (Channels != 1 && Channels != 2) || (Bits != 8 && Bits != 16) || Rate == 0 ||
      Rate > MaxSampleRate)
    throw Unplayable();

  const std::size_t FrameBytes = std::size_t(Channels) * (Bits / 8);
  Bytes = Wave.Data.size() / FrameBytes * FrameBytes;  // whole frames only
  if (Bytes == 0) return false;

  if (SDL_BuildAudioCVT(&Cvt, Bits == 8 ? AUDIO_U8 : AUDIO_S16LSB, static_cast<Uint8>(Channels),
                        static_cast<int>(Rate), AUDIO_S16SYS, MixerChannels, MixerSampleRate) < 0)
    throw Unplayable();
  if (Bytes > static_cast<std::size_t>(INT32_MAX / (Cvt.len_mult > 0 ? Cvt.len_mult : 1)))
    throw Exception(FormatMessage("Wave '%s' is too long", Name));
  return true;
}

}  // namespace

void CheckWave(const TWave& Wave, const std::string& Name) {
  SDL_AudioCVT Cvt;
  std::size_t Bytes;
  PrepareConversion(Wave, Name, Cvt, Bytes);
}

std::shared_ptr<const TSoundBuffer> ConvertWave(const TWave& Wave, const std::string& Name) {
  auto Buffer = std::make_shared<TSoundBuffer>();
  SDL_AudioCVT Cvt;
  std::size_t Bytes;
  if (!PrepareConversion(Wave, Name, Cvt, Bytes)) return Buffer;
  auto Unplayable = [&] { return Exception(FormatMessage("Wave '%s' is not 8- or 16-bit PCM sound", Name)); };
  std::vector<std::uint8_t> Work(Bytes * static_cast<std::size_t>(Cvt.len_mult > 0 ? Cvt.len_mult : 1));
  std::memcpy(Work.data(), Wave.Data.data(), Bytes);
  Cvt.buf = Work.data();
  Cvt.len = static_cast<int>(Bytes);
  if (Cvt.needed && SDL_ConvertAudio(&Cvt) != 0) throw Unplayable();
  std::size_t OutBytes = Cvt.needed ? static_cast<std::size_t>(Cvt.len_cvt) : Bytes;
  const std::size_t FrameOut = MixerChannels * sizeof(std::int16_t);
  Buffer->Samples.resize(OutBytes / FrameOut * MixerChannels);
  std::memcpy(Buffer->Samples.data(), Work.data(), Buffer->Samples.size() * sizeof(std::int16_t));
  return Buffer;
}

// ---------------------------------------------------------------------------------------
// TWaveCollectionItem

TWaveCollectionItem::~TWaveCollectionItem() { Finalize(); }

TMixer* TWaveCollectionItem::Mixer() const {
  TDXWaveList* List = FOwner ? FOwner->Owner() : nullptr;
  TDXSound* Sound = List ? List->DXSound() : nullptr;
  return Sound && Sound->Initialized() ? &Sound->Mixer() : nullptr;
}

void TWaveCollectionItem::DropInstance(std::size_t Index) {
  std::shared_ptr<TMixerVoice> V = FInstances[Index];
  if (TMixer* M = Mixer()) M->Stop(V);
  if (FLatest == V) FLatest.reset();
  FInstances.erase(FInstances.begin() + static_cast<std::ptrdiff_t>(Index));
}

void TWaveCollectionItem::SetMaxPlayingCount(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMaxPlayingCount) return;
  FMaxPlayingCount = Value;
  if (Value == 0 || FInstances.size() <= static_cast<std::size_t>(Value)) return;
  TMixer* M = Mixer();
  if (M) M->Lock();
  // Idle voices go first, then those that have played longest.
  for (std::size_t I = 0; I < FInstances.size() && FInstances.size() > static_cast<std::size_t>(Value);)
    if (!M || !M->Sounding(FInstances[I]))
      DropInstance(I);
    else
      ++I;
  while (FInstances.size() > static_cast<std::size_t>(Value)) DropInstance(0);
  if (M) M->Unlock();
}

void TWaveCollectionItem::Play(bool Wait) {
  TMixer* M = Mixer();
  if (!M || !FRestored) return;
  // The sound is converted for the mixer when it is first played.
  if (!FBuffer) FBuffer = ConvertWave(Wave, Name);
  std::shared_ptr<TMixerVoice> V;
  M->Lock();
  if (Looped) {
    while (FInstances.size() > 1) DropInstance(1);
    if (FInstances.empty()) FInstances.push_back(std::make_shared<TMixerVoice>(FBuffer));
    V = FInstances.front();
  } else {
    auto Idle =
        std::find_if(FInstances.begin(), FInstances.end(), [&](const auto& I) { return !M->Sounding(I); });
    if (Idle != FInstances.end()) {
      V = *Idle;
      FInstances.erase(Idle);
    } else if (FMaxPlayingCount == 0 || FInstances.size() < static_cast<std::size_t>(FMaxPlayingCount)) {
      V = std::make_shared<TMixerVoice>(FBuffer);
    } else {
      V = FInstances.front();  // cut off and restarted below
      FInstances.erase(FInstances.begin());
    }
    FInstances.push_back(V);
  }
  M->Start(V, Looped);
  FLatest = V;
  M->Unlock();

  if (Wait && !Looped) {
    TDXWaveList* List = FOwner ? FOwner->Owner() : nullptr;
    if (List && List->DXSound() && List->DXSound()->DeviceOpen())
      while (M->Sounding(V)) SDL_Delay(1);
  }
}

bool TWaveCollectionItem::LatestInstanceSounding() const {
  TMixer* M = Mixer();
  return M && FLatest && M->Sounding(FLatest);
}

void TWaveCollectionItem::Restore() {
  Finalize();
  CheckWave(Wave, Name);
  FRestored = true;
}

void TWaveCollectionItem::Finalize() {
  TMixer* M = Mixer();
  if (M) {
    for (auto& V : FInstances) M->Stop(V);
  }
  FInstances.clear();
  FLatest.reset();
  FBuffer.reset();
  FRestored = false;
}

// ---------------------------------------------------------------------------------------
// TWaveCollection

void TWaveCollection::EndLoad() {
  TDXSound* Sound = FOwner ? FOwner->DXSound() : nullptr;
  if (!Sound || !Sound->Initialized()) return;
  for (auto& Item : FItems)
    if (!Item->Initialized()) Item->Restore();
}

void TWaveCollection::Restore() {
  for (auto& Item : FItems) Item->Restore();
}

void TWaveCollection::Finalize() {
  for (auto& Item : FItems) Item->Finalize();
}

// ---------------------------------------------------------------------------------------
// TDXWaveList

TDXWaveList::TDXWaveList(TDXSound* DXSound) : Items(this) { SetDXSound(DXSound); }

TDXWaveList::~TDXWaveList() { SetDXSound(nullptr); }

void TDXWaveList::SetDXSound(TDXSound* Value) {
  if (Value == FDXSound) return;
  Items.Finalize();
  if (FDXSound)
    FDXSound->FWaveLists.erase(std::remove(FDXSound->FWaveLists.begin(), FDXSound->FWaveLists.end(), this),
                               FDXSound->FWaveLists.end());
  FDXSound = Value;
  if (FDXSound) {
    FDXSound->FWaveLists.push_back(this);
    if (FDXSound->Initialized()) Items.Restore();
  }
}

// ---------------------------------------------------------------------------------------
// TDXSound

TDXSound::TDXSound() = default;

TDXSound::~TDXSound() {
  Finalize();
  while (!FWaveLists.empty()) FWaveLists.back()->SetDXSound(nullptr);
}

void TDXSound::MakeBuffers() {
  FInitialized = true;
  try {
    for (TDXWaveList* List : FWaveLists) List->Items.Restore();
  } catch (...) {
    Finalize();
    throw;
  }
}

namespace {

// The ALSA library that SDL loads reports every failed look-up of a sound card on stderr,
// eight lines for a machine without one. Its reports go nowhere here: a device that cannot
// be opened is reported once, by the caller, from the error it gets.
void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  // The same library SDL opens later; kept open for the life of the process.
  // (Where there is no ALSA, as on Windows, there is nothing to quiet.)
  void* Alsa = SDL_LoadObject("libasound.so.2");
  if (!Alsa) {
    SDL_ClearError();
    return;
  }
  using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto SetHandler = reinterpret_cast<int (*)(THandler)>(SDL_LoadFunction(Alsa, "snd_lib_error_set_handler"));
  if (SetHandler) SetHandler(&IgnoreAlsaReport);
}

}  // namespace

void TDXSound::Initialize() {
  Finalize();
  QuietAlsa();
  if (!FWindow) throw Exception("Form not found");
  const Exception NoDevice(FormatMessage("%s cannot be made", "Primary Buffer"));
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw NoDevice;
  FAudioInit = true;
  SDL_AudioSpec Want{}, Have{};
  Want.freq = MixerSampleRate;
  Want.format = AUDIO_S16SYS;
  Want.channels = MixerChannels;
  Want.samples = 512;  // about 12 ms: effects follow the keys closely
  Want.callback = &TMixer::AudioCallback;
  Want.userdata = &FMixer;
  // No changes allowed: SDL converts to whatever the hardware wants.
  FDevice = SDL_OpenAudioDevice(nullptr, 0, &Want, &Have, 0);
  if (FDevice == 0) {
    Finalize();
    throw NoDevice;
  }
  MakeBuffers();
  SDL_PauseAudioDevice(FDevice, 0);
}

void TDXSound::InitializeWithoutDevice() {
  Finalize();
  MakeBuffers();
}

void TDXSound::Finalize() {
  // Closing waits for a running callback: after it nothing mixes on the audio thread.
  if (FDevice != 0) {
    SDL_CloseAudioDevice(FDevice);
    FDevice = 0;
  }
  if (FInitialized) {
    for (TDXWaveList* List : FWaveLists) List->Items.Finalize();
    FMixer.StopAll();
    FInitialized = false;
  }
  if (FAudioInit) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FAudioInit = false;
  }
}
