// Sound effects: the sound device (one SDL audio device fed by our own mixer) and the wave
// list of named sounds, each played as one or more voices by the instance rules of the
// game: a looped wave has one voice; others reuse an idle voice, add one up to their
// MaxPlayingCount, or cut off their oldest.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dxcollection.h"
#include "dxmixer.h"
#include "vclclasses.h"

class TDXSound;
class TDXWaveList;
class TWaveCollection;

// A sound as a RIFF WAVE file holds it.
struct TWave {
  std::vector<std::uint8_t> Format;  // the "fmt " chunk, a WAVEFORMATEX, whole
  std::vector<std::uint8_t> Data;    // the "data" chunk: the samples
};

// Converts a wave into the mixer's format (any rate, mono or stereo, 8- or 16-bit PCM).
// An empty wave gives an empty buffer. Raises "Wave '%s' is not 8- or 16-bit PCM sound"
// with Name for any other format.
std::shared_ptr<const TSoundBuffer> ConvertWave(const TWave& Wave, const std::string& Name);
// Raises as ConvertWave would, without converting.
void CheckWave(const TWave& Wave, const std::string& Name);

class TWaveCollectionItem {
 public:
  explicit TWaveCollectionItem(TWaveCollection* Owner = nullptr) : FOwner(Owner) {}
  ~TWaveCollectionItem();
  TWaveCollectionItem(const TWaveCollectionItem&) = delete;
  TWaveCollectionItem& operator=(const TWaveCollectionItem&) = delete;

  std::string Name;
  bool Looped = false;
  TWave Wave;

  // Voices that may sound at once; 0 = no limit. Below 0 counts as 0. Lowering it drops
  // the extra voices at once, idle ones first, then the longest-playing.
  int MaxPlayingCount() const { return FMaxPlayingCount; }
  void SetMaxPlayingCount(int Value);

  // Plays the sound from its start. A looped wave restarts its one voice, looping.
  // Otherwise the first idle voice plays it; if every voice sounds, a new voice is made
  // below the limit (or with no limit), and at the limit the voice that has played longest
  // is cut off and restarted. The voice used becomes the latest. With Wait, returns once a
  // non-looped sound has ended (only with a device open: nothing else advances the mix).
  // Does nothing while the item has no sound buffer (no device initialized).
  void Play(bool Wait = false);
  // True while the latest voice plays or loops.
  bool LatestInstanceSounding() const;
  // Voices the item holds now, sounding or idle.
  int InstanceCount() const { return static_cast<int>(FInstances.size()); }

  // Readies the sound for the device (raises for a format the mixer cannot play; the
  // conversion itself waits for the first Play) / frees it and every voice.
  void Restore();
  void Finalize();
  bool Initialized() const { return FRestored; }

  TWaveCollection* Owner() const { return FOwner; }

 private:
  TMixer* Mixer() const;
  void DropInstance(std::size_t Index);

  TWaveCollection* FOwner;
  int FMaxPlayingCount = 0;
  bool FRestored = false;
  std::shared_ptr<const TSoundBuffer> FBuffer;  // made at the first Play
  // Voices in the order they last started: the first has played longest.
  std::vector<std::shared_ptr<TMixerVoice>> FInstances;
  std::shared_ptr<TMixerVoice> FLatest;
};

// Find raises "Wave '%s' not found".
class TWaveCollection : public TNamedCollection<TWaveCollection, TWaveCollectionItem, TDXWaveList> {
 public:
  static constexpr const char* NotFoundMessage = "Wave '%s' not found";
  explicit TWaveCollection(TDXWaveList* Owner = nullptr) : TNamedCollection(Owner) {}

  // Ends a load (Clear, Add per wave): makes the new waves' sound buffers at once when the
  // device is initialized.
  void EndLoad();

  void Restore();
  void Finalize();
};

// The wave list, bound to a sound device.
class TDXWaveList {
 public:
  explicit TDXWaveList(TDXSound* DXSound = nullptr);
  ~TDXWaveList();
  TDXWaveList(const TDXWaveList&) = delete;
  TDXWaveList& operator=(const TDXWaveList&) = delete;

  TWaveCollection Items;

  TDXSound* DXSound() const { return FDXSound; }
  void SetDXSound(TDXSound* Value);

 private:
  TDXSound* FDXSound = nullptr;
};

// The sound device. Its mixer lives as long as it does, across Initialize and Finalize.
class TDXSound {
 public:
  TDXSound();
  ~TDXSound();
  TDXSound(const TDXSound&) = delete;
  TDXSound& operator=(const TDXSound&) = delete;

  // The window the sound belongs to (the main window); Initialize needs one.
  void SetWindow(SDL_Window* Window) { FWindow = Window; }
  SDL_Window* Window() const { return FWindow; }

  // Finalizes a device that is open (every sounding effect stops), opens the audio device
  // and makes every bound wave's sound buffer. Raises "Form not found" without a window,
  // "Primary Buffer cannot be made" when the audio device cannot be opened, or a wave's
  // format error; after a failure the device is closed.
  void Initialize();
  // Like Initialize, but opens no audio device: the mix advances only through
  // Mixer().Render. For tools that render sound to a file, and for tests.
  void InitializeWithoutDevice();
  // Stops every voice, frees the sound buffers and closes the device.
  void Finalize();
  bool Initialized() const { return FInitialized; }
  // True while a real audio device is open.
  bool DeviceOpen() const { return FDevice != 0; }

  TMixer& Mixer() { return FMixer; }

 private:
  friend class TDXWaveList;
  // Marks the device ready and makes every wave list's buffers; a failure finalizes it.
  void MakeBuffers();

  TMixer FMixer;
  SDL_Window* FWindow = nullptr;
  SDL_AudioDeviceID FDevice = 0;
  bool FAudioInit = false;
  bool FInitialized = false;
  std::vector<TDXWaveList*> FWaveLists;
};
