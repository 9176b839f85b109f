// The built-in General MIDI synthesizer behind MIDI output port 0: FluidSynth with a
// soundfont, rendering into the sound device's mixer as its music source. FluidSynth opens
// no audio driver of its own and writes no log.
#pragma once

#include <string>
#include <vector>

#include "midiport.h"

class TMixer;
struct _fluid_hashtable_t;
struct _fluid_synth_t;

class TMidiSynthesizer : public TMixerMidiPort {
 public:
  // Loads the first soundfont of the list that can be read. Raises "Unable to open port"
  // when none can.
  explicit TMidiSynthesizer(const std::vector<std::string>& SoundFonts = DefaultSoundFonts());
  ~TMidiSynthesizer() override;
  TMidiSynthesizer(const TMidiSynthesizer&) = delete;
  TMidiSynthesizer& operator=(const TMidiSynthesizer&) = delete;

  // The system's General MIDI soundfont, else the small TimGM6mb set.
  static std::vector<std::string> DefaultSoundFonts();
  const std::string& SoundFont() const { return FSoundFont; }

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
};
