/*
 * Cuts a SoundFont 2 file down to a chosen set of presets without copying its sample data.
 * PresetsPlayedBy works out the set from the music, and Make follows it through the preset tables
 * to instruments and samples, renumbers what it keeps and lays out a smaller file. That file
 * exists only as a list of pieces, each either bytes held in memory or a stretch of the original,
 * and Read puts the requested range together from them. Because the stretches are read on demand,
 * the original stays open as long as the object lives. Whatever Make cannot carry over faithfully
 * ends in nullptr rather than a partial cut.
 */
#include "sfsubset.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "mididata.h"

namespace {

// Record sizes of the preset tables.
constexpr std::size_t PhdrSize = 38, BagSize = 4, ModSize = 10, GenSize = 4, InstSize = 22, ShdrSize = 46;
// Generators that name what a zone plays: an instrument (preset zones) or a sample
// (instrument zones).
constexpr std::uint16_t GenInstrument = 41, GenSampleId = 53;
// Sample types that the cut cannot carry: compressed (SoundFont 3) and ROM samples.
constexpr std::uint16_t SampleCompressed = 0x10, SampleRom = 0x8000;
// Points kept after each sample, as the format asks: what lies there in the original file
// (zeros past its end), for whatever reads a little beyond a sample's end.
constexpr std::uint64_t GuardPoints = 46;

// The file is little-endian; putting values together byte by byte works on any host and at any
// alignment, which the packed records need.
std::uint16_t Get16(const std::uint8_t* P) { return std::uint16_t(P[0] | (P[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* P) {
  return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16) | (std::uint32_t(P[3]) << 24);
}
void Set16(std::uint8_t* P, std::uint32_t V) {
  P[0] = std::uint8_t(V);
  P[1] = std::uint8_t(V >> 8);
}
// Keeps the low 32 bits only. Make checks the sample and RIFF totals against the 32-bit limit
// before sizes and positions are written with it.
void Set32(std::uint8_t* P, std::uint64_t V) {
  for (int I = 0; I < 4; ++I) P[I] = std::uint8_t(V >> (8 * I));
}
void PutId(std::vector<std::uint8_t>& Out, const char* Id) { Out.insert(Out.end(), Id, Id + 4); }
void Put32(std::vector<std::uint8_t>& Out, std::uint64_t V) {
  std::uint8_t B[4];
  Set32(B, V);
  Out.insert(Out.end(), B, B + 4);
}

// Seeks from the start each time, so no caller depends on where an earlier read left the file. A
// short read counts as failure.
bool ReadAt(std::FILE* F, std::uint64_t At, void* Buf, std::size_t Count) {
  if (fseeko(F, static_cast<off_t>(At), SEEK_SET) != 0) return false;
  return std::fread(Buf, 1, Count, F) == Count;
}

// One of the preset tables: its records, the last of which only ends the one before.
struct TTable {
  // Points into the buffer that holds all the tables, so it is valid only while that buffer is
  // neither resized nor freed.
  const std::uint8_t* Data = nullptr;
  // Includes the closing record, so real entries run from 0 to Count - 2 and entry I + 1 can be
  // read for each of them.
  std::size_t Count = 0;
  std::size_t Size = 0;
  const std::uint8_t* operator[](std::size_t I) const { return Data + I * Size; }
};

// At == 0 doubles as "not found": a chunk's data always follows a header, so it can never begin at
// 0.
struct TChunk {
  std::uint64_t At = 0;  // where its data begins
  std::uint64_t Size = 0;
};

// The sub-chunks of a LIST chunk's data.
bool ListChunks(std::FILE* F, std::uint64_t At, std::uint64_t End, std::map<std::string, TChunk>& Out) {
  // Chunks are padded to an even length and the pad byte is not part of Size: a chunk of 5 bytes
  // advances At by 8 + 5 + 1 = 14. Of two chunks with the same name the first is kept, as emplace
  // does not replace.
  while (End - At >= 8) {
    std::uint8_t H[8];
    if (!ReadAt(F, At, H, 8)) return false;
    const std::uint64_t Size = Get32(H + 4);
    if (Size > End - At - 8) return false;
    Out.emplace(std::string(reinterpret_cast<char*>(H), 4), TChunk{At + 8, Size});
    At += 8 + Size + (Size & 1);
  }
  return true;
}

}  // namespace

// Returns the {bank, program} pairs the pieces can select, or nullopt when a bank select makes
// that impossible to tell from program changes alone. Null pieces are skipped.
std::optional<TMidiPresetSet> PresetsPlayedBy(const std::vector<const TMidiData*>& Pieces) {
  // Program 0 is in the set from the start, for melodic and drum channels alike, because a channel
  // that plays notes before any program change uses it.
  TMidiPresetSet Set{{0, 0}, {MidiDrumBank, 0}};
  for (const TMidiData* Piece : Pieces) {
    if (!Piece) continue;
    for (int T = 0; T < Piece->TrackCount(); ++T)
      for (const TMidiEvent& E : Piece->Track(T).Events) {
        if (!E.IsChannelMessage()) continue;
        const int Kind = E.Status & 0xF0;
        if (Kind == 0xB0 && (E.Data1 == 0 || E.Data1 == 32)) return std::nullopt;  // bank select
        if (Kind != 0xC0) continue;
        // Channel 9, counted from 0, is General MIDI's drum channel, whose programs choose drum
        // kits. Program 8 there adds {MidiDrumBank, 8}; on another channel it adds {0, 8}.
        if (E.Channel() == 9)
          Set.insert({MidiDrumBank, E.Data1});
        else
          Set.insert({0, E.Data1});
      }
  }
  return Set;
}

TSoundFontSubset::~TSoundFontSubset() {
  // Also closes the file on every early return from Make, which hands the open file to the object
  // at once.
  if (FFile) std::fclose(FFile);
}

// Appends bytes held in memory. Empty input must add no piece, since an empty Bytes is what marks
// a piece as a stretch of the original file.
void TSoundFontSubset::AddBytes(std::vector<std::uint8_t> Bytes) {
  if (Bytes.empty()) return;
  TPiece P;
  P.At = FSize;
  P.Size = Bytes.size();
  P.Bytes = std::move(Bytes);
  FSize += P.Size;
  FPieces.push_back(std::move(P));
}

void TSoundFontSubset::AddFile(std::uint64_t FileOffset, std::uint64_t Size) {
  if (Size == 0) return;
  // Stretches that touch in the original become one piece and so one read. A sample at points 0 to
  // 1000 copied with its 46 guard points ends at 1046; if the next one starts there, the piece
  // just grows.
  if (!FPieces.empty() && FPieces.back().Bytes.empty() &&
      FPieces.back().FileOffset + FPieces.back().Size == FileOffset) {
    FPieces.back().Size += Size;  // continues the stretch before
  } else {
    TPiece P;
    P.At = FSize;
    P.Size = Size;
    P.FileOffset = FileOffset;
    FPieces.push_back(std::move(P));
  }
  FSize += Size;
}

// Copies Count bytes from Offset of the cut file, or fails if the range passes its end; after a
// failed file read the buffer may be partly filled. Though const, it moves the position of the
// shared FFile, so reads of one object must not overlap.
bool TSoundFontSubset::Read(std::uint64_t Offset, void* Buffer, std::uint64_t Count) const {
  if (Offset > FSize || Count > FSize - Offset) return false;
  auto* Out = static_cast<std::uint8_t*>(Buffer);
  // Pieces lie end to end in order of At, so the one holding Offset is just before the first that
  // begins after it. With pieces at 0, 100 and 250, offset 120 finds 250 and steps back to 100, 20
  // bytes inside. Later pieces are entered at their first byte.
  auto It = std::upper_bound(FPieces.begin(), FPieces.end(), Offset,
                             [](std::uint64_t O, const TPiece& P) { return O < P.At; });
  if (It != FPieces.begin()) --It;
  while (Count > 0 && It != FPieces.end()) {
    const std::uint64_t Inside = Offset - It->At;
    const std::uint64_t N = std::min(Count, It->Size - Inside);
    if (!It->Bytes.empty()) {
      std::memcpy(Out, It->Bytes.data() + Inside, N);
    } else if (!ReadAt(FFile, It->FileOffset + Inside, Out, N)) {
      return false;
    }
    Out += N;
    Offset += N;
    Count -= N;
    ++It;
  }
  return Count == 0;
}

// Works in passes that depend on each other: find the chunks, mark what is kept while checking
// every index, place the samples, write new tables, then lay out the pieces. The later passes use
// indexes without checking them again, so the checks must stay in the marking passes.
std::unique_ptr<TSoundFontSubset> TSoundFontSubset::Make(const std::string& Path, const TMidiPresetSet& Keep) {
  std::unique_ptr<TSoundFontSubset> S(new TSoundFontSubset);
  S->FFile = std::fopen(Path.c_str(), "rb");
  std::FILE* F = S->FFile;
  if (!F) return nullptr;

  // The file: RIFF "sfbk" with the lists INFO, sdta (samples) and pdta (preset tables).
  std::uint8_t Head[12];
  if (!ReadAt(F, 0, Head, 12) || std::memcmp(Head, "RIFF", 4) != 0 || std::memcmp(Head + 8, "sfbk", 4) != 0)
    return nullptr;
  if (fseeko(F, 0, SEEK_END) != 0) return nullptr;
  const std::uint64_t FileSize = static_cast<std::uint64_t>(ftello(F));
  // The RIFF size does not count its own 8-byte header. Taking the smaller end ignores data after
  // the RIFF chunk and keeps the walk inside a truncated file.
  const std::uint64_t RiffEnd = std::min<std::uint64_t>(FileSize, 8 + std::uint64_t(Get32(Head + 4)));
  TChunk Info, Sdta, Pdta;
  for (std::uint64_t At = 12; RiffEnd >= At + 12;) {
    std::uint8_t H[12];
    if (!ReadAt(F, At, H, 12)) return nullptr;
    const std::uint64_t Size = Get32(H + 4);
    // A LIST needs at least its 4-byte type, which the Size - 4 below relies on.
    if (Size < 4 || Size > RiffEnd - At - 8) return nullptr;
    if (std::memcmp(H, "LIST", 4) == 0) {
      TChunk C{At + 12, Size - 4};
      if (std::memcmp(H + 8, "INFO", 4) == 0) Info = C;
      else if (std::memcmp(H + 8, "sdta", 4) == 0) Sdta = C;
      else if (std::memcmp(H + 8, "pdta", 4) == 0) Pdta = C;
    }
    At += 8 + Size + (Size & 1);
  }
  if (Info.At == 0 || Sdta.At == 0 || Pdta.At == 0) return nullptr;

  std::map<std::string, TChunk> InfoChunks, SdtaChunks, PdtaChunks;
  if (!ListChunks(F, Info.At, Info.At + Info.Size, InfoChunks) ||
      !ListChunks(F, Sdta.At, Sdta.At + Sdta.Size, SdtaChunks) ||
      !ListChunks(F, Pdta.At, Pdta.At + Pdta.Size, PdtaChunks))
    return nullptr;
  // Version 3 and later hold compressed samples.
  auto Ifil = InfoChunks.find("ifil");
  if (Ifil == InfoChunks.end() || Ifil->second.Size < 4) return nullptr;
  std::uint8_t Version[4];
  if (!ReadAt(F, Ifil->second.At, Version, 4) || Get16(Version) != 2) return nullptr;
  auto Smpl = SdtaChunks.find("smpl");
  if (Smpl == SdtaChunks.end()) return nullptr;
  const std::uint64_t Points = Smpl->second.Size / 2;
  auto Sm24 = SdtaChunks.find("sm24");
  // The sm24 chunk holds one extra low byte per point. If it is too short to cover every point it
  // is left out, and the cut has 16-bit samples.
  const bool Has24 = Sm24 != SdtaChunks.end() && Sm24->second.Size >= Points;

  // The preset tables, read whole (they are small next to the samples).
  std::vector<std::uint8_t> Pd(Pdta.Size);
  if (!ReadAt(F, Pdta.At, Pd.data(), Pd.size())) return nullptr;
  auto Table = [&](const char* Id, std::size_t RecordSize, TTable& T) {
    auto It = PdtaChunks.find(Id);
    // At least one record is required, since the closing record is read later as T[T.Count - 1].
    if (It == PdtaChunks.end() || It->second.Size % RecordSize != 0 || It->second.Size < RecordSize) return false;
    T.Data = Pd.data() + (It->second.At - Pdta.At);
    T.Count = It->second.Size / RecordSize;
    T.Size = RecordSize;
    return true;
  };
  TTable Phdr, Pbag, Pmod, Pgen, Inst, Ibag, Imod, Igen, Shdr;
  if (!Table("phdr", PhdrSize, Phdr) || !Table("pbag", BagSize, Pbag) || !Table("pmod", ModSize, Pmod) ||
      !Table("pgen", GenSize, Pgen) || !Table("inst", InstSize, Inst) || !Table("ibag", BagSize, Ibag) ||
      !Table("imod", ModSize, Imod) || !Table("igen", GenSize, Igen) || !Table("shdr", ShdrSize, Shdr))
    return nullptr;

  // The zones [First, Last) of a preset or instrument, checked against their tables.
  auto BagRange = [](const TTable& Owners, std::size_t I, std::size_t BagAt, const TTable& Bags, std::size_t& First,
                     std::size_t& Last) {
    First = Get16(Owners[I] + BagAt);
    Last = Get16(Owners[I + 1] + BagAt);
    // Last must itself be a valid bag, because the end of zone Last - 1 is read from the bag after
    // it.
    return First <= Last && Last < Bags.Count;
  };
  auto ZoneRange = [](const TTable& Bags, std::size_t B, std::size_t Field, const TTable& Items, std::size_t& First,
                      std::size_t& Last) {
    First = Get16(Bags[B] + Field);
    Last = Get16(Bags[B + 1] + Field);
    return First <= Last && Last <= Items.Count;
  };

  // What is kept: the presets asked for, the instruments they play, the samples those play.
  std::vector<std::size_t> Presets;
  std::vector<bool> InstKept(Inst.Count, false), SampleKept(Shdr.Count, false);
  for (std::size_t P = 0; P + 1 < Phdr.Count; ++P) {
    // The key is bank first, then program, while the record stores the program (offset 20) before
    // the bank (22).
    if (!Keep.count({Get16(Phdr[P] + 22), Get16(Phdr[P] + 20)})) continue;
    Presets.push_back(P);
    std::size_t B0, B1;
    if (!BagRange(Phdr, P, 24, Pbag, B0, B1)) return nullptr;
    for (std::size_t B = B0; B < B1; ++B) {
      std::size_t G0, G1, M0, M1;
      if (!ZoneRange(Pbag, B, 0, Pgen, G0, G1) || !ZoneRange(Pbag, B, 2, Pmod, M0, M1)) return nullptr;
      for (std::size_t G = G0; G < G1; ++G)
        if (Get16(Pgen[G]) == GenInstrument) {
          const std::size_t I = Get16(Pgen[G] + 2);
          // The closing instrument is refused as well: it has no zones of its own.
          if (I + 1 >= Inst.Count) return nullptr;
          InstKept[I] = true;
        }
    }
  }
  if (Presets.empty()) return nullptr;
  for (std::size_t I = 0; I + 1 < Inst.Count; ++I) {
    if (!InstKept[I]) continue;
    std::size_t B0, B1;
    if (!BagRange(Inst, I, 20, Ibag, B0, B1)) return nullptr;
    for (std::size_t B = B0; B < B1; ++B) {
      std::size_t G0, G1, M0, M1;
      if (!ZoneRange(Ibag, B, 0, Igen, G0, G1) || !ZoneRange(Ibag, B, 2, Imod, M0, M1)) return nullptr;
      for (std::size_t G = G0; G < G1; ++G)
        if (Get16(Igen[G]) == GenSampleId) {
          const std::size_t Smp = Get16(Igen[G] + 2);
          if (Smp + 1 >= Shdr.Count) return nullptr;
          SampleKept[Smp] = true;
        }
    }
  }
  // The other half of a stereo pair goes with its sample.
  for (std::size_t Smp = 0; Smp + 1 < Shdr.Count; ++Smp) {
    if (!SampleKept[Smp]) continue;
    const std::uint16_t Type = Get16(Shdr[Smp] + 44);
    const std::size_t Link = Get16(Shdr[Smp] + 42);
    // The bits 0x0E are right (2), left (4) and linked (8); a mono sample has type 1. Halves that
    // name each other are both kept, whichever comes first in the table.
    if ((Type & 0x0E) && Link + 1 < Shdr.Count) SampleKept[Link] = true;
  }

  // The samples' new places: one after another, each followed by its guard points, after a
  // leading guard.
  struct TPlaced {
    std::size_t Index;
    // All in sample points: Start and End in the original, NewStart in the cut, and Copy the
    // number read from the file, guard points included as far as the original has them.
    std::uint64_t Start, End, NewStart, Copy;
  };
  std::vector<TPlaced> Placed;
  std::vector<std::size_t> NewSample(Shdr.Count, 0);
  std::uint64_t NewPoints = GuardPoints;
  for (std::size_t Smp = 0; Smp + 1 < Shdr.Count; ++Smp) {
    if (!SampleKept[Smp]) continue;
    const std::uint8_t* H = Shdr[Smp];
    const std::uint64_t Start = Get32(H + 20), End = Get32(H + 24), LoopStart = Get32(H + 28),
                        LoopEnd = Get32(H + 32);
    const std::uint16_t Type = Get16(H + 44);
    // Only plain samples whose loop lies within them move unchanged: anything else is left
    // to the synthesizer's own reading of the whole file.
    if ((Type & (SampleCompressed | SampleRom)) || Start > End || End > Points || LoopStart < Start ||
        LoopStart > End || LoopEnd < Start || LoopEnd > End)
      return nullptr;
    // The index in Placed is also the index in the new shdr table, which is written in the same
    // order.
    NewSample[Smp] = Placed.size();
    // Stops at the end of the sample data. With 10000 points in all, a sample from 9000 to 9980
    // copies min(10026, 10000) - 9000 = 1000 points, though it takes up 980 + 46 = 1026 in the
    // cut; zeros fill the other 26.
    const std::uint64_t Copy = std::min(End + GuardPoints, Points) - Start;
    Placed.push_back({Smp, Start, End, NewPoints, Copy});
    NewPoints += End - Start + GuardPoints;
  }
  // Chunk sizes are 32-bit, and a point takes two bytes.
  if (NewPoints * 2 > 0xFFFFFFF0u) return nullptr;

  // The preset tables of the cut file.
  std::vector<std::uint8_t> NPhdr, NPbag, NPmod, NPgen, NInst, NIbag, NImod, NIgen, NShdr;
  std::vector<std::size_t> NewInst(Inst.Count, 0);
  std::size_t InstCount = 0;
  // Kept instruments close ranks in their old order: 3, 7 and 12 become 0, 1 and 2. The loop that
  // writes NInst must go in this same order.
  for (std::size_t I = 0; I + 1 < Inst.Count; ++I)
    if (InstKept[I]) NewInst[I] = InstCount++;
  // The returned pointer is good only until the next append to the same vector, which may move its
  // storage.
  auto AddRecord = [](std::vector<std::uint8_t>& Out, const std::uint8_t* Rec, std::size_t Size) {
    Out.insert(Out.end(), Rec, Rec + Size);
    return Out.data() + Out.size() - Size;
  };
  // Zones of an owner (preset or instrument): bags, generators (with the named item's index
  // renumbered) and modulators.
  auto CopyZones = [&](const TTable& Bags, const TTable& Gens, const TTable& Mods, std::size_t B0, std::size_t B1,
                       std::vector<std::uint8_t>& NBags, std::vector<std::uint8_t>& NGens,
                       std::vector<std::uint8_t>& NMods, std::uint16_t Names, const std::vector<std::size_t>& NewIndex) {
    for (std::size_t B = B0; B < B1; ++B) {
      std::uint8_t Bag[BagSize];
      // A bag stores where its zone begins, so the counts are taken before the zone's own records
      // go in: with 48 bytes of generators present, this zone starts at generator 12.
      Set16(Bag, NGens.size() / GenSize);
      Set16(Bag + 2, NMods.size() / ModSize);
      AddRecord(NBags, Bag, BagSize);
      std::size_t G0 = Get16(Bags[B]), G1 = Get16(Bags[B + 1]);
      for (std::size_t G = G0; G < G1; ++G) {
        std::uint8_t* Gen = AddRecord(NGens, Gens[G], GenSize);
        // Only the generator that names an instrument or sample has its amount changed; in the
        // others the amount is a setting, not an index.
        if (Get16(Gen) == Names) Set16(Gen + 2, NewIndex[Get16(Gen + 2)]);
      }
      std::size_t M0 = Get16(Bags[B] + 2), M1 = Get16(Bags[B + 1] + 2);
      for (std::size_t M = M0; M < M1; ++M) AddRecord(NMods, Mods[M], ModSize);
    }
  };
  for (std::size_t P : Presets) {
    std::uint8_t* H = AddRecord(NPhdr, Phdr[P], PhdrSize);
    Set16(H + 24, NPbag.size() / BagSize);
    CopyZones(Pbag, Pgen, Pmod, Get16(Phdr[P] + 24), Get16(Phdr[P + 1] + 24), NPbag, NPgen, NPmod, GenInstrument,
              NewInst);
  }
  for (std::size_t I = 0; I + 1 < Inst.Count; ++I) {
    if (!InstKept[I]) continue;
    std::uint8_t* H = AddRecord(NInst, Inst[I], InstSize);
    Set16(H + 20, NIbag.size() / BagSize);
    CopyZones(Ibag, Igen, Imod, Get16(Inst[I] + 20), Get16(Inst[I + 1] + 20), NIbag, NIgen, NImod, GenSampleId,
              NewSample);
  }
  for (const TPlaced& P : Placed) {
    std::uint8_t* H = AddRecord(NShdr, Shdr[P.Index], ShdrSize);
    // Positions keep their distance from the sample's start. For a sample at 9000 to 9980 placed
    // at 46, a loop start of 9100 becomes 146 and the end becomes 1026.
    const std::uint64_t Shift = P.NewStart;
    Set32(H + 20, Shift);
    Set32(H + 24, P.End - P.Start + Shift);
    Set32(H + 28, Get32(Shdr[P.Index] + 28) - P.Start + Shift);
    Set32(H + 32, Get32(Shdr[P.Index] + 32) - P.Start + Shift);
    // A stereo sample names its other half by index; a mono sample's link means nothing.
    const std::size_t Link = Get16(H + 42);
    if ((Get16(H + 44) & 0x0E) && Link + 1 < Shdr.Count) Set16(H + 42, NewSample[Link]);
  }
  // The closing records: the original ones, pointing past the last kept record.
  auto Close = [&](std::vector<std::uint8_t>& Out, const TTable& T, std::size_t Size, int IndexAt,
                   std::size_t Index) {
    std::uint8_t* Rec = AddRecord(Out, T[T.Count - 1], Size);
    if (IndexAt >= 0) Set16(Rec + IndexAt, Index);
  };
  // Must run before the closing bags are added below: the index has to name the closing bag, which
  // is the number of bags present now.
  Close(NPhdr, Phdr, PhdrSize, 24, NPbag.size() / BagSize);
  Close(NInst, Inst, InstSize, 20, NIbag.size() / BagSize);
  // The closing bags end the last real zone, so they too record the counts before the closing
  // generators and modulators are added.
  for (auto [Bags, Gens, Mods] : {std::tuple{&NPbag, &NPgen, &NPmod}, std::tuple{&NIbag, &NIgen, &NImod}}) {
    std::uint8_t Bag[BagSize];
    Set16(Bag, Gens->size() / GenSize);
    Set16(Bag + 2, Mods->size() / ModSize);
    AddRecord(*Bags, Bag, BagSize);
  }
  const std::uint8_t Zero[ModSize] = {};
  AddRecord(NPmod, Zero, ModSize);
  AddRecord(NPgen, Zero, GenSize);
  AddRecord(NImod, Zero, ModSize);
  AddRecord(NIgen, Zero, GenSize);
  Close(NShdr, Shdr, ShdrSize, -1, 0);

  // The cut file: RIFF header, the original INFO list, the samples, the preset tables.
  std::vector<std::uint8_t> InfoList(Info.Size);
  if (!ReadAt(F, Info.At, InfoList.data(), InfoList.size())) return nullptr;
  const std::uint64_t SmplSize = NewPoints * 2, Sm24Size = Has24 ? NewPoints : 0;
  // Only sm24 can have an odd size. With 1073 points and sm24 present this gives 4 + 8 + 2146 + 8
  // + 1074 = 3240, pad byte included.
  const std::uint64_t SdtaSize = 4 + 8 + SmplSize + (Has24 ? 8 + Sm24Size + (Sm24Size & 1) : 0);
  std::uint64_t PdtaSize = 4;
  for (const auto* T : {&NPhdr, &NPbag, &NPmod, &NPgen, &NInst, &NIbag, &NImod, &NIgen, &NShdr}) PdtaSize += 8 + T->size();
  // Info.Size left out the 4-byte list type; it is counted again here.
  const std::uint64_t InfoSize = 4 + InfoList.size();
  const std::uint64_t RiffSize = 4 + (8 + InfoSize + (InfoSize & 1)) + (8 + SdtaSize) + (8 + PdtaSize);
  if (RiffSize > 0xFFFFFFF0u) return nullptr;

  std::vector<std::uint8_t> Out;
  PutId(Out, "RIFF");
  Put32(Out, RiffSize);
  PutId(Out, "sfbk");
  PutId(Out, "LIST");
  Put32(Out, InfoSize);
  PutId(Out, "INFO");
  Out.insert(Out.end(), InfoList.begin(), InfoList.end());
  if (InfoSize & 1) Out.push_back(0);
  PutId(Out, "LIST");
  Put32(Out, SdtaSize);
  PutId(Out, "sdta");
  PutId(Out, "smpl");
  Put32(Out, SmplSize);
  S->AddBytes(std::move(Out));
  // Sample data, and the same places in the 24-bit extension.
  for (int Part = 0; Part < (Has24 ? 2 : 1); ++Part) {
    const std::uint64_t Width = Part == 0 ? 2 : 1;
    const std::uint64_t From = Part == 0 ? Smpl->second.At : Sm24->second.At;
    if (Part == 1) {
      std::vector<std::uint8_t> H;
      PutId(H, "sm24");
      Put32(H, Sm24Size);
      S->AddBytes(std::move(H));
    }
    // The leading guard is why the first sample's NewStart is 46. The pieces from here on must
    // follow the order and sizes used for NewStart, or the headers would point at the wrong sound.
    S->AddBytes(std::vector<std::uint8_t>(GuardPoints * Width, 0));
    for (const TPlaced& P : Placed) {
      S->AddFile(From + P.Start * Width, P.Copy * Width);
      // What the original could not supply after the sample: 26 missing points are 52 zero bytes
      // in smpl and 26 in sm24. When nothing is missing, no piece is added.
      const std::uint64_t Pad = (P.End - P.Start + GuardPoints - P.Copy) * Width;
      S->AddBytes(std::vector<std::uint8_t>(Pad, 0));
    }
    if (Part == 1 && (Sm24Size & 1)) S->AddBytes({0});
  }
  // Out was moved from above; clearing it gives it a known state before reuse.
  Out.clear();
  PutId(Out, "LIST");
  Put32(Out, PdtaSize);
  PutId(Out, "pdta");
  const char* Ids[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
  // Must list the tables in the same order as Ids, since the two are paired by index.
  const std::vector<std::uint8_t>* Tables[] = {&NPhdr, &NPbag, &NPmod, &NPgen, &NInst, &NIbag, &NImod, &NIgen, &NShdr};
  for (int I = 0; I < 9; ++I) {
    PutId(Out, Ids[I]);
    Put32(Out, Tables[I]->size());
    Out.insert(Out.end(), Tables[I]->begin(), Tables[I]->end());
  }
  S->AddBytes(std::move(Out));
  // Compares the bytes laid out with the size written in the header, which was worked out
  // separately; the 8 is the RIFF header itself.
  if (S->FSize != 8 + RiffSize) return nullptr;

  S->FPresets = static_cast<int>(Presets.size());
  S->FSamples = static_cast<int>(Placed.size());
  // Counts the guard points and the 24-bit part too, so it is more than the bare samples take.
  S->FSampleBytes = SmplSize + Sm24Size;
  return S;
}
