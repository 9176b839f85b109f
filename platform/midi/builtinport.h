// The program's built-in MIDI output, port 0, whichever the platform has: the FluidSynth
// synthesizer rendering into the sound device's mixer on Linux, the system's first MIDI
// output device through winmm on Windows. The callers above the MIDI layer use these and
// never name either.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "midiport.h"
#include "sfsubset.h"

class TMixer;

// The port, made or opened on first use and kept for the life of the process. Raises why it
// cannot be (and tries again the next time).
IMidiOutputPort& BuiltInMidiPort();
// Whether BuiltInMidiPort() would return at once (a port that takes long to make is not
// made yet).
bool BuiltInMidiPortReady();
// Starts making the port on a thread of its own and runs Done there once it is made or could
// not be; see PrepareMidiOutputPort.
void PrepareBuiltInMidiPort(std::function<void()> Done);
// Why the port could not be made the last time it was tried ("" when it was).
std::string BuiltInMidiPortFailure();
// The mixer that a port rendering into the mixer renders into (nullptr: none); the owner of
// the mixer sets it, and releases it before the mixer goes. Nothing for a port that sounds
// elsewhere.
void SetBuiltInMidiPortMixer(TMixer* Mixer);
void ReleaseBuiltInMidiPortMixer(TMixer* Mixer);
// The presets the program's music can play, for a port that loads instruments: set before
// the port is made, so that it loads those only.
void SetBuiltInMidiPortPresets(std::optional<TMidiPresetSet> Presets);

// The program's short name, for the lines the MIDI layer writes to stderr.
const char* MidiProgramName();
