// Fuzzes the MIDI file reader and the player's schedule of what it reads. Input that is not
// already a MIDI or RMID file is read as the body of the one track of a format 0 file, so
// the track reader is reached from the first run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "midiplayer.h"
#include "vclclasses.h"

namespace {

class TDiscardingPort : public IMidiOutputPort {
 public:
  std::uint64_t Clock() const override { return 0; }
  int BlockFrames() const override { return 512; }
  void Send(std::uint64_t, const TMidiMessage&) override {}
  void Reset() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TDiscardingPort Port;
  static bool Installed = (ReplaceMidiOutputPort(0, &Port), true);
  (void)Installed;

  std::vector<std::uint8_t> File;
  if (Size >= 4 && (std::memcmp(Data, "MThd", 4) == 0 || std::memcmp(Data, "RIFF", 4) == 0)) {
    File.assign(Data, Data + Size);
  } else {
    const std::uint8_t Header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    File.assign(Header, Header + sizeof Header);
    for (int I = 3; I >= 0; --I) File.push_back(static_cast<std::uint8_t>(Size >> (8 * I)));
    File.insert(File.end(), Data, Data + Size);
  }

  TMidiData Piece;
  try {
    Piece.LoadFromMemory(File.data(), File.size());
  } catch (const Exception&) {
    return 0;
  }
  Piece.SetActive(true);
  (void)Piece.LengthMicroseconds();
  TTrackOutputs Outputs;
  Outputs.SetMidiData(&Piece);
  Outputs.SetActive(true);
  TMidiPlayer Player;
  Player.SetTrackOutputs(&Outputs);
  Player.SetTimerMode(TMidiTimerMode::tmManual);
  Player.SetPlay(true);
  Player.Tick();
  return 0;
}
