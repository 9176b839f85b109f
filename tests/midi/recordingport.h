// A MIDI output port that records each message with the frame at which it was applied
// while rendering, in place of the synthesizer.
#pragma once

#include <mutex>
#include <vector>

#include "midiport.h"

class TRecordingPort : public TMixerMidiPort {
 public:
  struct TRecord {
    std::uint64_t Frame;
    TMidiMessage Msg;
    bool Reset;
  };
  std::vector<TRecord> Records() {
    std::lock_guard<std::mutex> L(FLock);
    return FRecords;
  }
  std::vector<TRecord> NoteOns() {
    std::vector<TRecord> Out;
    for (const auto& R : Records())
      if (!R.Reset && (R.Msg.Status & 0xF0) == 0x90 && R.Msg.Data2 > 0) Out.push_back(R);
    return Out;
  }
  void Clear() {
    std::lock_guard<std::mutex> L(FLock);
    FRecords.clear();
  }
  // Renders Frames frames by hand, as the mixer's callback would.
  void Advance(int Frames) {
    std::vector<float> Buf(static_cast<std::size_t>(Frames) * 2);
    MixInto(Buf.data(), Frames);
  }

 protected:
  void ApplyMessage(const TMidiMessage& Msg) override {
    std::lock_guard<std::mutex> L(FLock);
    FRecords.push_back({CurrentFrame(), Msg, false});
  }
  void ApplyReset() override {
    std::lock_guard<std::mutex> L(FLock);
    FRecords.push_back({CurrentFrame(), {}, true});
  }
  void Render(float* Buffer, int Frames) override { std::fill(Buffer, Buffer + Frames * 2, 0.0f); }
  bool Sounding() override { return false; }

 private:
  std::mutex FLock;
  std::vector<TRecord> FRecords;
};

// Installs a recording port as port 0 for the life of a test.
struct TRecordingPortScope {
  TRecordingPort Port;
  TRecordingPortScope() { ReplaceMidiOutputPort(0, &Port); }
  ~TRecordingPortScope() { ReplaceMidiOutputPort(0, nullptr); }
};
