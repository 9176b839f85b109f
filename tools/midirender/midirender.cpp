/*
 * Turns a piece into a WAV file one block at a time. RenderMidiFile loads and checks the piece,
 * writes a header for zero frames to hold the place, appends each block from TMidiRenderer::Render
 * until it returns 0, then writes the header again with the real length. The renderer points the
 * synthesizer at its own mixer for as long as it lives, and each step ticks the player before
 * mixing, so the music advances with the frames rendered and not with the clock.
 */
#include "midirender.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "midisynth.h"
#include "vclclasses.h"

TMidiRenderer::TMidiRenderer(TMidiData& Piece) {
  TMidiSynthesizer::SetMixer(&FMixer);
  try {
    FOutputs.SetMidiData(&Piece);
    FOutputs.SetActive(true);
    FPlayer = std::make_unique<TMidiPlayer>();
    FPlayer->SetTrackOutputs(&FOutputs);
    FPlayer->SetTimerMode(TMidiTimerMode::tmManual);
    // Hooked up before play starts, so that a stop at any moment from then on is noted.
    FPlayer->OnStop = [this] { FEnded = true; };
    FPlayer->SetPlay(true);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the set-up is undone here, the
    // player first because it uses the outputs.
    FPlayer.reset();
    FOutputs.SetActive(false);
    TMidiSynthesizer::ReleaseMixer(&FMixer);
    throw;
  }
}

TMidiRenderer::~TMidiRenderer() {
  FPlayer.reset();
  FOutputs.SetActive(false);
  // The reset queued by the outputs is applied with the next block; render it away so the
  // synthesizer is left quiet for whoever uses it next.
  std::vector<std::int16_t> Scratch(static_cast<std::size_t>(BlockFrames) * MixerChannels);
  FMixer.Render(Scratch.data(), BlockFrames);
  TMidiSynthesizer::ReleaseMixer(&FMixer);
}

int TMidiRenderer::Render(std::int16_t* Out) {
  if (!FEnded) FPlayer->Tick();  // the player's timer step, before the block it feeds
  // The limits are checked between blocks: at 44100 Hz, 22 quiet blocks in a row (11264 frames)
  // pass the quarter second, and 173 blocks (88576 frames) pass the longest tail.
  if (FEnded && (FTail >= MaxTailFrames || FQuiet >= MixerSampleRate / 4)) return 0;
  FMixer.Render(Out, BlockFrames);
  if (FEnded) {
    FTail += BlockFrames;
    int Peak = 0;
    for (int I = 0; I < BlockFrames * MixerChannels; ++I) Peak = std::max(Peak, std::abs(int(Out[I])));
    // A sample of 1 either way still counts as silence; one louder block starts the count again.
    FQuiet = Peak <= 1 ? FQuiet + BlockFrames : 0;
  }
  return BlockFrames;
}

namespace {

// Appends the low byte first: 44100 (0xAC44) in 4 bytes gives 44 AC 00 00.
void PutLe(std::vector<std::uint8_t>& Out, std::uint32_t Value, int Bytes) {
  for (int I = 0; I < Bytes; ++I) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
}

// The header takes 44 bytes whatever Frames is, so the final one exactly covers the placeholder.
std::vector<std::uint8_t> WaveHeader(std::uint64_t Frames) {
  const std::uint32_t BlockAlign = MixerChannels * 2;
  const std::uint32_t DataBytes = static_cast<std::uint32_t>(Frames * BlockAlign);
  std::vector<std::uint8_t> H;
  for (char C : std::string("RIFF")) H.push_back(static_cast<std::uint8_t>(C));
  PutLe(H, 36 + DataBytes, 4);
  for (char C : std::string("WAVEfmt ")) H.push_back(static_cast<std::uint8_t>(C));
  PutLe(H, 16, 4);
  PutLe(H, 1, 2);  // PCM
  PutLe(H, MixerChannels, 2);
  PutLe(H, MixerSampleRate, 4);
  PutLe(H, MixerSampleRate * BlockAlign, 4);
  PutLe(H, BlockAlign, 2);
  PutLe(H, 16, 2);
  for (char C : std::string("data")) H.push_back(static_cast<std::uint8_t>(C));
  PutLe(H, DataBytes, 4);
  return H;
}

}  // namespace

TMidiRenderStats RenderMidiFile(const std::string& InFile, const std::string& OutFile) {
  TMidiData Piece;
  {
    // Only a file can be a piece: a folder or a device would be read as one endless one.
    struct stat St;
    if (stat(InFile.c_str(), &St) == 0 && S_ISDIR(St.st_mode))
      throw Exception("\"" + InFile + "\" is a folder, not a MIDI file");
    if (stat(InFile.c_str(), &St) == 0 && !S_ISREG(St.st_mode))
      throw Exception("\"" + InFile + "\" is not a regular file");
    TFileStream In(InFile, TFileMode::fmOpenRead);
    Piece.LoadFromStream(In);
  }
  Piece.SetActive(true);  // a file of four bytes or fewer gives an empty piece
  if (Piece.LengthMicroseconds() > MaxRenderMicroseconds) throw Exception("The piece is longer than an hour");

  TMidiRenderer Renderer(Piece);
  // Created only after the piece has passed its checks and the port is open, so a refused piece
  // leaves an existing output file untouched.
  TFileStream Out(OutFile, TFileMode::fmCreate);
  Out.WriteBuffer(WaveHeader(0).data(), WaveHeader(0).size());
  TMidiRenderStats Stats;
  std::vector<std::int16_t> Block(static_cast<std::size_t>(TMidiRenderer::BlockFrames) * MixerChannels);
  std::vector<std::uint8_t> Bytes(Block.size() * 2);
  while (int Frames = Renderer.Render(Block.data())) {
    for (std::size_t I = 0; I < static_cast<std::size_t>(Frames) * MixerChannels; ++I) {
      // Little-endian samples, whatever the machine's own order.
      std::uint16_t S = static_cast<std::uint16_t>(Block[I]);
      Bytes[I * 2] = static_cast<std::uint8_t>(S & 0xFF);
      Bytes[I * 2 + 1] = static_cast<std::uint8_t>(S >> 8);
      Stats.Peak = std::max(Stats.Peak, std::abs(int(Block[I])));
    }
    Out.WriteBuffer(Bytes.data(), static_cast<std::size_t>(Frames) * MixerChannels * 2);
    Stats.Frames += static_cast<std::uint64_t>(Frames);
  }
  Stats.PieceFrames = Renderer.PieceFrames();
  auto Header = WaveHeader(Stats.Frames);
  Out.SetPosition(0);
  Out.WriteBuffer(Header.data(), Header.size());
  return Stats;
}
