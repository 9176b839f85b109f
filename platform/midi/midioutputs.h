// Routes the tracks of a piece to a MIDI output port: one output per track, all on the
// default output port, which is opened once and shared by them.
#pragma once

#include <cstdint>
#include <vector>

#include "mididata.h"
#include "midiport.h"

class TTrackOutput {
 public:
  explicit TTrackOutput(IMidiOutputPort& Port) : FPort(&Port) {}
  // A muted track's messages are not sent.
  bool Muted = false;
  void Send(std::uint64_t Frame, const TMidiMessage& Msg) {
    if (!Muted) FPort->Send(Frame, Msg);
  }

 private:
  IMidiOutputPort* FPort;
};

class TTrackOutputs {
 public:
  TTrackOutputs() = default;  // no data, not active
  // Freeing resets and closes the port: nothing keeps sounding.
  ~TTrackOutputs();
  TTrackOutputs(const TTrackOutputs&) = delete;
  TTrackOutputs& operator=(const TTrackOutputs&) = delete;

  TMidiData* MidiData() const { return FMidiData; }
  // Only while not active.
  void SetMidiData(TMidiData* Value);
  // Output port number of every track; 0, the built-in port. Only while not active.
  int DefaultOutputPort() const { return FDefaultOutputPort; }
  void SetDefaultOutputPort(int Value);

  // Activating opens the port and makes one output per track of the data ("Unable to open
  // port" when the port cannot be opened). Deactivating resets the port and drops them.
  bool Active() const { return FPort != nullptr; }
  void SetActive(bool Value);

  int Count() const { return static_cast<int>(FOutputs.size()); }
  TTrackOutput& Outputs(int Index) { return FOutputs.at(static_cast<std::size_t>(Index)); }
  // The open port (nullptr while not active).
  IMidiOutputPort* Port() const { return FPort; }
  // Silences the port: queued messages dropped, every sound stopped, channels reset.
  void Reset();

 private:
  TMidiData* FMidiData = nullptr;
  int FDefaultOutputPort = 0;
  IMidiOutputPort* FPort = nullptr;
  std::vector<TTrackOutput> FOutputs;
};
