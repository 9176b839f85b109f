/*
 * Finds the output port behind a port number and gives each track of a piece an output on it. A
 * replaced port wins over a replaced opener, and the built-in port serves number 0 when neither is
 * set. FPort doubles as the active flag, so data and port number are set before activation.
 */
#include "midioutputs.h"

#include <map>
#include <mutex>

#include "builtinport.h"
#include "vclclasses.h"

namespace {
std::mutex PortsLock;
std::map<int, IMidiOutputPort*> ReplacedPorts;
std::map<int, std::function<IMidiOutputPort&()>> ReplacedOpeners;
}  // namespace

IMidiOutputPort& OpenMidiOutputPort(int Index) {
  // Copied under the lock but called after its release, so an opener may itself use these
  // functions without deadlocking on PortsLock.
  std::function<IMidiOutputPort&()> Open;
  {
    std::lock_guard<std::mutex> L(PortsLock);
    auto It = ReplacedPorts.find(Index);
    if (It != ReplacedPorts.end()) return *It->second;
    auto Opener = ReplacedOpeners.find(Index);
    if (Opener != ReplacedOpeners.end()) Open = Opener->second;
  }
  if (Open) return Open();
  if (Index != 0) throw Exception("Unable to open port");
  return BuiltInMidiPort();
}

// Only the pointer is kept and nothing here deletes it, so Port must outlive its entry.
void ReplaceMidiOutputPort(int Index, IMidiOutputPort* Port) {
  std::lock_guard<std::mutex> L(PortsLock);
  if (Port) {
    ReplacedPorts[Index] = Port;
  } else {
    ReplacedPorts.erase(Index);
  }
}

void ReplaceMidiOutputPortOpener(int Index, std::function<IMidiOutputPort&()> Open) {
  std::lock_guard<std::mutex> L(PortsLock);
  if (Open) {
    ReplacedOpeners[Index] = std::move(Open);
  } else {
    ReplacedOpeners.erase(Index);
  }
}

bool MidiOutputPortReady(int Index) {
  {
    std::lock_guard<std::mutex> L(PortsLock);
    if (ReplacedPorts.count(Index) || ReplacedOpeners.count(Index)) return true;
  }
  return Index != 0 || BuiltInMidiPortReady();
}

void PrepareMidiOutputPort(int Index, std::function<void()> Done) {
  // Done is then dropped without being run. Port 3 with no replacement also counts as ready, since
  // opening it throws at once.
  if (MidiOutputPortReady(Index)) return;
  PrepareBuiltInMidiPort(std::move(Done));
}

TTrackOutputs::~TTrackOutputs() { SetActive(false); }

void TTrackOutputs::SetMidiData(TMidiData* Value) {
  if (Active()) throw Exception("Cannot change the MIDI data of active track outputs");
  FMidiData = Value;
}

void TTrackOutputs::SetDefaultOutputPort(int Value) {
  if (Active()) throw Exception("Cannot change the port of active track outputs");
  FDefaultOutputPort = Value;
}

void TTrackOutputs::SetActive(bool Value) {
  if (Value == Active()) return;
  if (Value) {
    // Opened before any member changes, so a throw leaves the outputs inactive.
    IMidiOutputPort& Port = OpenMidiOutputPort(FDefaultOutputPort);
    int Tracks = FMidiData && FMidiData->Active() ? FMidiData->TrackCount() : 0;
    FOutputs.assign(static_cast<std::size_t>(Tracks), TTrackOutput(Port));
    FPort = &Port;
    return;
  }
  FPort->Reset();
  FPort = nullptr;
  FOutputs.clear();
}

void TTrackOutputs::Reset() {
  if (FPort) FPort->Reset();
}
