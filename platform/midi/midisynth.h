// The built-in General MIDI synthesizer behind MIDI output port 0: FluidSynth with a
// soundfont, rendering into the sound device's mixer as its music source. FluidSynth opens
// no audio driver of its own and writes no log.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "midiport.h"
#include "sfsubset.h"

class TMixer;
struct _fluid_hashtable_t;
struct _fluid_synth_t;

class TMidiSynthesizer : public TMixerMidiPort {
 public:
  // Loads the first soundfont of the list that can be read: with Presets, only those
  // presets of it, with their instruments and samples (the whole soundfont when it cannot be
  // cut). Raises "Unable to open port" when none can be read.
  explicit TMidiSynthesizer(const std::vector<std::string>& SoundFonts = DefaultSoundFonts(),
                            const std::optional<TMidiPresetSet>& Presets = std::nullopt);
  ~TMidiSynthesizer() override;
  TMidiSynthesizer(const TMidiSynthesizer&) = delete;
  TMidiSynthesizer& operator=(const TMidiSynthesizer&) = delete;

  // The system's General MIDI soundfont, else the small TimGM6mb set.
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
  // for the life of the process. Raises "Unable to open port" (and tries again next time)
  // when it cannot be made.
  static TMidiSynthesizer& Shared();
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
  _fluid_hashtable_t* FSettings = nullptr;
  _fluid_synth_t* FSynth = nullptr;
  std::string FSoundFont;
  bool FWhole = true;
};
