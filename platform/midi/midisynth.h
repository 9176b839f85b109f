// The built-in General MIDI synthesizer behind MIDI output port 0: FluidSynth with a
// soundfont, rendering into the sound device's mixer as its music source. FluidSynth opens
// no audio driver of its own and writes no log.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "midiport.h"
#include "sfsubset.h"

class TMixer;
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct TFluidLibrary;

class TMidiSynthesizer : public TMixerMidiPort {
 public:
  // Loads the first soundfont of the list that can be read: with Presets, only those
  // presets of it, with their instruments and samples (the whole soundfont when it cannot be
  // cut). Raises "No soundfont could be read (...)", naming the files it looked for, or
  // "The synthesizer library could not be loaded (...)".
  explicit TMidiSynthesizer(const std::vector<std::string>& SoundFonts = DefaultSoundFonts(),
                            const std::optional<TMidiPresetSet>& Presets = std::nullopt);
  ~TMidiSynthesizer() override;
  TMidiSynthesizer(const TMidiSynthesizer&) = delete;
  TMidiSynthesizer& operator=(const TMidiSynthesizer&) = delete;

  // KELPORAN_SOUNDFONT when it is set (a player's own General MIDI soundfont, and nothing
  // else); otherwise the system's General MIDI soundfont, else the small TimGM6mb set.
  static std::vector<std::string> DefaultSoundFonts();
  const std::string& SoundFont() const { return FSoundFont; }
  // False when only some presets of the soundfont were loaded; how many there are.
  bool WholeSoundFont() const { return FWhole; }
  int PresetCount() const;

  // The presets the shared synthesizer loads when it is made (every preset when none are
  // given): those the program's music can play (PresetsPlayedBy), so that the instruments
  // it never plays are never read. Has no effect once the shared synthesizer exists.
  static void SetSharedPresets(std::optional<TMidiPresetSet> Presets);

  // The program's one synthesizer, made on first use with the default soundfonts and kept
  // for the life of the process. Raises as the constructor does (and tries again next time)
  // when it cannot be made.
  static TMidiSynthesizer& Shared();
  // Starts making the shared synthesizer on a thread of its own (reading a soundfont takes a
  // good part of a second), so that the caller need not wait for it. Done runs on that
  // thread once the synthesizer exists or could not be made; SharedReady and SharedFailure
  // then tell which. Shared() waits for a maker that is still at work.
  static void PrepareShared(std::function<void()> Done);
  static bool SharedReady();
  // Why the shared synthesizer could not be made the last time it was tried ("" when it was).
  static std::string SharedFailure();
  // The mixer that the shared synthesizer renders into (nullptr: none). The owner of the
  // mixer sets it, and sets nullptr again before the mixer goes away.
  static void SetMixer(TMixer* Mixer);
  // Detaches the shared synthesizer from the mixer, if it is the one it renders into.
  static void ReleaseMixer(TMixer* Mixer);

 protected:
  void ApplyMessage(const TMidiMessage& Msg) override;
  void ApplyReset() override;
  void Render(float* Buffer, int Frames) override;
  bool Sounding() override;

 private:
  const TFluidLibrary* FFluid = nullptr;
  _fluid_hashtable_t* FSettings = nullptr;
  _fluid_synth_t* FSynth = nullptr;
  std::string FSoundFont;
  bool FWhole = true;
};
