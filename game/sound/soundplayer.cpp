#include "soundplayer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "binutil.h"
#include "builtinport.h"
#include "config.h"
#include "dxsounds.h"
#include "sysinfo.h"

namespace {

// Every player ever made gets its own number, so that an end event still on its way when
// its player has been released (or its sound player freed) is never taken for a newer one.
std::atomic<std::uint32_t> NextGeneration{1};
// The event that says the synthesizer has been made (or could not be) carries no player and
// this mark.
const char SynthesizerMadeMark = 0;

// Tells the synthesizer, before it is made, which instruments the music among the named
// items can play, so that it loads those and no others. Items that are not MIDI pieces (or
// cannot be read as one, and so can never be played) are passed over.
void PlanInstruments(TBinList& Items) {
  std::vector<std::unique_ptr<TMidiData>> Pieces;
  for (int I = 0; I < Items.items().Count(); ++I) {
    // An item kept packed is a window's skin waiting for its window, never music: looking
    // at it would unpack it for nothing.
    if (Items.items().Items(I).packed()) continue;
    const std::vector<std::uint8_t>& B = Items.items().Items(I).bin().Bytes();
    const bool Smf = B.size() >= 4 && std::memcmp(B.data(), "MThd", 4) == 0;
    const bool Rmid =
        B.size() >= 12 && std::memcmp(B.data(), "RIFF", 4) == 0 && std::memcmp(B.data() + 8, "RMID", 4) == 0;
    if (!Smf && !Rmid) continue;
    auto Piece = std::make_unique<TMidiData>();
    try {
      Piece->LoadFromMemory(B.data(), B.size());
    } catch (const std::exception&) {
      continue;
    }
    Pieces.push_back(std::move(Piece));
  }
  std::vector<const TMidiData*> List;
  for (const auto& P : Pieces) List.push_back(P.get());
  SetBuiltInMidiPortPresets(PresetsPlayedBy(List));
}

}  // namespace

TSoundPlayer::TSoundPlayer(TDXWaveList* WaveList) : FWaveList(WaveList) {
  if (FWaveList && FWaveList->DXSound()) {
    FMixer = &FWaveList->DXSound()->Mixer();
    SetBuiltInMidiPortMixer(FMixer);
  }
}

TSoundPlayer::~TSoundPlayer() {
  FPlaying = false;
  FMusicName.clear();
  FItemList = nullptr;
  FMusicFromItems = false;
  ReleaseMusic();
  if (FMixer) ReleaseBuiltInMidiPortMixer(FMixer);
}

bool TSoundPlayer::SoundAvailable() const { return !FSettings || FSettings->SoundAvailable(); }

bool TSoundPlayer::SoundSwitchOn() const { return !FSettings || FSettings->GetSound() != 0; }

std::uint32_t TSoundPlayer::MusicEndedEventType() {
  static const std::uint32_t Type = SDL_RegisterEvents(1);
  return Type;
}

void TSoundPlayer::PlayMusic(const std::string& Name) {
  if (Name.empty() && FMusicName.empty()) return;
  if (!SoundAvailable()) return;
  FPlaying = false;
  ReleaseMusic();

  FMusicData = std::make_unique<TMidiData>();
  FMusicOutputs = std::make_unique<TTrackOutputs>();
  FMusicOutputs->SetMidiData(FMusicData.get());
  FPlayer = std::make_unique<TMidiPlayer>();
  FPlayer->SetTrackOutputs(FMusicOutputs.get());
  std::uint32_t Generation = NextGeneration.fetch_add(1);
  FGeneration = Generation;
  FPlayer->OnStop = [this, Generation] { PostMusicEnded(Generation); };

  if (!Name.empty()) FMusicName = Name;
  if (FMusicFromItems && FItemList) {
    if (!FInstrumentsPlanned) {
      PlanInstruments(*FItemList);
      FInstrumentsPlanned = true;
    }
    if (TMemoryStream* Stream = FItemList->FindStream(FMusicName)) FMusicData->LoadFromStream(*Stream);
  } else {
    FMusicData->SetFileName(FMusicName);
  }
  FMusicData->SetActive(true);
  if (FMusicUnavailable || FSynthesizerComing) {
    // The piece is checked and remembered; it starts when the synthesizer is ready.
    ReleaseMusic();
    FPlaying = true;
    return;
  }
  if (const int Port = FMusicOutputs->DefaultOutputPort(); FStartInBackground && !MidiOutputPortReady(Port)) {
    ReleaseMusic();
    FPlaying = true;
    FSynthesizerComing = true;
    // Posted to the main thread; a player freed meanwhile leaves it unheard.
    PrepareMidiOutputPort(Port, [] {
      SDL_Event E{};
      E.type = MusicEndedEventType();
      E.user.data2 = const_cast<char*>(&SynthesizerMadeMark);
      SDL_PushEvent(&E);
    });
    return;
  }
  try {
    FMusicOutputs->SetActive(true);
  } catch (const Exception& E) {
    ReleaseMusic();
    FPlaying = true;
    NoMusic(E.Message());
    return;
  }
  ApplyMusicVolume();
  if (SoundSwitchOn()) FPlayer->SetPlay(true);
  FPlaying = true;
}

namespace {
// A volume on its scale: 0 to 100, in steps of 10.
int VolumeStep(int Percent) { return (std::clamp(Percent, 0, 100) + 5) / 10 * 10; }
}  // namespace

float TSoundPlayer::VolumeGain(int Percent) {
  const float Fraction = static_cast<float>(VolumeStep(Percent)) / 100.0f;
  return Fraction * Fraction;
}

void TSoundPlayer::SetMusicVolume(int Percent) {
  FMusicVolume = VolumeStep(Percent);
  ApplyMusicVolume();
}

void TSoundPlayer::SetEffectsVolume(int Percent) {
  FEffectsVolume = VolumeStep(Percent);
  if (FMixer) FMixer->SetEffectsGain(VolumeGain(FEffectsVolume));
}

void TSoundPlayer::ApplyMusicVolume() {
  // The port is the program's one MIDI output: it keeps the level between pieces, and each
  // piece that opens it gives it the level anew.
  if (FMusicOutputs && FMusicOutputs->Port()) FMusicOutputs->Port()->SetVolume(VolumeGain(FMusicVolume));
}

void TSoundPlayer::SynthesizerMade() {
  if (!FSynthesizerComing) return;
  FSynthesizerComing = false;
  if (!MidiOutputPortReady(0)) {
    NoMusic(BuiltInMidiPortFailure());
    return;
  }
  if (FPlaying && !FPlayer) PlayMusic("");
}

void TSoundPlayer::NoMusic(const std::string& Why) {
  if (FMusicUnavailable) return;
  FMusicUnavailable = true;
  std::string Text = Why.empty() ? "the synthesizer could not be made" : Why;
  Text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(Text[0])));
  std::fprintf(stderr, "%s: %s; the game runs without music\n", ProgramShortName().c_str(), Text.c_str());
}

void TSoundPlayer::StopMusic() {
  FPlaying = false;
  ReleaseMusic();
}

void TSoundPlayer::RestartMusic() { PlayMusic(""); }

void TSoundPlayer::MusicEnded() {
  if (!FPlaying) return;
  if (FMusicData && FMusicData->LengthMicroseconds() == 0) return;
  PlayMusic("");
}

void TSoundPlayer::PlaySound(const std::string& Name, bool Restart) {
  if (!SoundAvailable()) return;
  PlayWave(&FWaveList->Items.Find(Name), Restart);
}

void TSoundPlayer::PlayWave(TWaveCollectionItem* Item, bool Restart) {
  if (!SoundAvailable() || !SoundSwitchOn() || !Item) return;
  if (!Restart && Item->LatestInstanceSounding()) return;
  Item->Play(false);
}

void TSoundPlayer::ReleaseMusic() {
  if (!FPlayer) return;
  FPlayer.reset();
  FMusicOutputs.reset();
  FMusicData.reset();
}

void TSoundPlayer::ApplyWaveRules(TDXWaveList& WaveList) {
  for (int I = 0; I < WaveList.Items.Count(); ++I) WaveList.Items.Items(I).SetMaxPlayingCount(1);
  WaveList.Items.Find("mark").SetMaxPlayingCount(10);
}

void TSoundPlayer::PostMusicEnded(std::uint32_t Generation) {
  // On the player's thread: nothing of the music is touched here.
  SDL_Event E{};
  E.type = MusicEndedEventType();
  E.user.code = static_cast<Sint32>(Generation);
  E.user.data1 = this;
  SDL_PushEvent(&E);
}

bool TSoundPlayer::HandleEvent(const SDL_Event& Event) {
  if (Event.type != MusicEndedEventType()) return false;
  if (Event.user.data1 == nullptr && Event.user.data2 == &SynthesizerMadeMark) {
    SynthesizerMade();
    return true;
  }
  if (Event.user.data1 != this) return false;
  // The end of a player that has since been released or replaced is of no interest.
  if (static_cast<std::uint32_t>(Event.user.code) == FGeneration && FPlayer && !FPlayer->Play()) MusicEnded();
  return true;
}
