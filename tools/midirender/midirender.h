// Renders a piece of music through the game's own music path (the piece's data, its track
// outputs on port 0, the built-in synthesizer, a timed player and the sound mixer) without
// an audio device: the mixer is advanced by hand and the player's timer follows it, so a
// piece renders far faster than it plays, and the same way every time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dxmixer.h"
#include "mididata.h"
#include "midioutputs.h"
#include "midiplayer.h"

class TMidiRenderer {
 public:
  // Frames mixed per step: the sound device's usual block.
  static constexpr int BlockFrames = 512;
  // After the piece's end, rendering goes on while its last notes and their reverb die
  // away: until a quarter of a second of silence, or at most this long.
  static constexpr int MaxTailFrames = 2 * MixerSampleRate;

  // Opens port 0 on the renderer's own mixer and starts the piece from its beginning.
  // Raises "Unable to open port" without a synthesizer. Only one renderer may exist at a time.
  explicit TMidiRenderer(TMidiData& Piece);
  ~TMidiRenderer();
  TMidiRenderer(const TMidiRenderer&) = delete;
  TMidiRenderer& operator=(const TMidiRenderer&) = delete;

  // Renders up to BlockFrames stereo frames into Out; returns how many, 0 once the piece
  // and its tail are over.
  int Render(std::int16_t* Out);
  bool PieceEnded() const { return FEnded; }
  // Length of the piece itself, in frames.
  std::uint64_t PieceFrames() const { return FPlayer->EndFrame() - FPlayer->StartFrame(); }

 private:
  TMixer FMixer;
  TTrackOutputs FOutputs;
  std::unique_ptr<TMidiPlayer> FPlayer;
  bool FEnded = false;
  int FTail = 0;
  int FQuiet = 0;
};

struct TMidiRenderStats {
  std::uint64_t PieceFrames = 0;  // the piece itself
  std::uint64_t Frames = 0;       // written, its tail included
  int Peak = 0;                   // largest sample, 0 to 32768
};

// A piece longer than this is not rendered.
constexpr std::uint64_t MaxRenderMicroseconds = 60ull * 60 * 1000000;

// Reads a MIDI file and writes it as a 44100 Hz 16-bit stereo WAV file. Raises on an
// unreadable or damaged piece, an input that is a folder or no regular file, a piece over
// an hour long, or an unwritable output.
TMidiRenderStats RenderMidiFile(const std::string& InFile, const std::string& OutFile);
