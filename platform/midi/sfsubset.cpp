// A SoundFont cut down to the presets the game's music plays, so that the synthesizer loads
// only what it needs: read the RIFF chunks, read the preset, instrument and sample tables,
// mark what the kept presets reach, and write the new tables. Each step returns why it
// failed. The subset is served as a list of byte ranges, new tables and spans of the file.
#include "sfsubset.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "byteorder.h"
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

void PutId(std::vector<std::uint8_t>& Out, const char* Id) { Out.insert(Out.end(), Id, Id + 4); }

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
  while (End - At >= 8) {
    std::uint8_t H[8];
    if (!ReadAt(F, At, H, 8)) return false;
    const std::uint64_t Size = GetLE32(H + 4);
    if (Size > End - At - 8) return false;
    Out.emplace(std::string(reinterpret_cast<char*>(H), 4), TChunk{At + 8, Size});
    At += 8 + Size + (Size & 1);
  }
  return true;
}

// The parts of the file the cut needs: where its lists and their chunks are.
struct TRiff {
  std::uint64_t FileSize = 0;
  TChunk Info, Sdta, Pdta;
  std::map<std::string, TChunk> InfoChunks, SdtaChunks, PdtaChunks;
  TChunk Smpl, Sm24;
  bool Has24 = false;
  std::uint64_t Points = 0;  // 16-bit sample points in smpl
};

// Reads the RIFF structure: "sfbk" with the lists INFO, sdta (samples) and pdta (preset
// tables), a version 2 file (version 3 and later hold compressed samples) with its samples.
// Returns why it cannot be cut, or null.
const char* ReadRiff(std::FILE* F, TRiff& R) {
  std::uint8_t Head[12];
  if (!ReadAt(F, 0, Head, 12) || std::memcmp(Head, "RIFF", 4) != 0 || std::memcmp(Head + 8, "sfbk", 4) != 0)
    return "not a SoundFont file";
  if (fseeko(F, 0, SEEK_END) != 0) return "the file cannot be read";
  R.FileSize = static_cast<std::uint64_t>(ftello(F));
  const std::uint64_t RiffEnd = std::min<std::uint64_t>(R.FileSize, 8 + std::uint64_t(GetLE32(Head + 4)));
  for (std::uint64_t At = 12; RiffEnd >= At + 12;) {
    std::uint8_t H[12];
    if (!ReadAt(F, At, H, 12)) return "the file cannot be read";
    const std::uint64_t Size = GetLE32(H + 4);
    if (Size < 4 || Size > RiffEnd - At - 8) return "a chunk runs past the end of the file";
    if (std::memcmp(H, "LIST", 4) == 0) {
      TChunk C{At + 12, Size - 4};
      if (std::memcmp(H + 8, "INFO", 4) == 0)
        R.Info = C;
      else if (std::memcmp(H + 8, "sdta", 4) == 0)
        R.Sdta = C;
      else if (std::memcmp(H + 8, "pdta", 4) == 0)
        R.Pdta = C;
    }
    At += 8 + Size + (Size & 1);
  }
  if (R.Info.At == 0 || R.Sdta.At == 0 || R.Pdta.At == 0) return "a list (INFO, sdta or pdta) is missing";
  if (!ListChunks(F, R.Info.At, R.Info.At + R.Info.Size, R.InfoChunks) ||
      !ListChunks(F, R.Sdta.At, R.Sdta.At + R.Sdta.Size, R.SdtaChunks) ||
      !ListChunks(F, R.Pdta.At, R.Pdta.At + R.Pdta.Size, R.PdtaChunks))
    return "a chunk runs past the end of its list";
  auto Ifil = R.InfoChunks.find("ifil");
  if (Ifil == R.InfoChunks.end() || Ifil->second.Size < 4) return "the file names no version";
  std::uint8_t Version[4];
  if (!ReadAt(F, Ifil->second.At, Version, 4)) return "the file cannot be read";
  if (GetLE16(Version) != 2) return "not a SoundFont 2 file (compressed samples)";
  auto Smpl = R.SdtaChunks.find("smpl");
  if (Smpl == R.SdtaChunks.end()) return "the file holds no samples";
  R.Smpl = Smpl->second;
  R.Points = R.Smpl.Size / 2;
  auto Sm24 = R.SdtaChunks.find("sm24");
  R.Has24 = Sm24 != R.SdtaChunks.end() && Sm24->second.Size >= R.Points;
  if (R.Has24) R.Sm24 = Sm24->second;
  return nullptr;
}

// The nine preset tables, read whole (they are small next to the samples).
struct TTables {
  std::vector<std::uint8_t> Pd;
  TTable Phdr, Pbag, Pmod, Pgen, Inst, Ibag, Imod, Igen, Shdr;
};

const char* ReadTables(std::FILE* F, const TRiff& R, TTables& T) {
  T.Pd.resize(R.Pdta.Size);
  if (!ReadAt(F, R.Pdta.At, T.Pd.data(), T.Pd.size())) return "the file cannot be read";
  auto Table = [&](const char* Id, std::size_t RecordSize, TTable& Out) {
    auto It = R.PdtaChunks.find(Id);
    if (It == R.PdtaChunks.end() || It->second.Size % RecordSize != 0 || It->second.Size < RecordSize)
      return false;
    Out.Data = T.Pd.data() + (It->second.At - R.Pdta.At);
    Out.Count = It->second.Size / RecordSize;
    Out.Size = RecordSize;
    return true;
  };
  if (!Table("phdr", PhdrSize, T.Phdr) || !Table("pbag", BagSize, T.Pbag) ||
      !Table("pmod", ModSize, T.Pmod) || !Table("pgen", GenSize, T.Pgen) ||
      !Table("inst", InstSize, T.Inst) || !Table("ibag", BagSize, T.Ibag) ||
      !Table("imod", ModSize, T.Imod) || !Table("igen", GenSize, T.Igen) || !Table("shdr", ShdrSize, T.Shdr))
    return "a preset table is missing or of the wrong size";
  return nullptr;
}

// A kept sample: its points in the original file, where it starts in the cut file, and how
// many points are copied from the original (the sample and what of its guard the file has).
struct TPlaced {
  std::size_t Index;
  std::uint64_t Start, End, NewStart, Copy;
};

// What the cut keeps: the presets asked for, the instruments they play, the samples those
// play, and the samples' new places.
struct TKept {
  std::vector<std::size_t> Presets;
  std::vector<bool> Instruments, Samples;
  std::vector<TPlaced> Placed;
  std::vector<std::size_t> NewSample;
  std::uint64_t NewPoints = 0;
};

// The zones [First, Last) of a preset or instrument, checked against their tables.
bool BagRange(const TTable& Owners, std::size_t I, std::size_t BagAt, const TTable& Bags, std::size_t& First,
              std::size_t& Last) {
  First = GetLE16(Owners[I] + BagAt);
  Last = GetLE16(Owners[I + 1] + BagAt);
  return First <= Last && Last < Bags.Count;
}
bool ZoneRange(const TTable& Bags, std::size_t B, std::size_t Field, const TTable& Items, std::size_t& First,
               std::size_t& Last) {
  First = GetLE16(Bags[B] + Field);
  Last = GetLE16(Bags[B + 1] + Field);
  return First <= Last && Last <= Items.Count;
}

// Marks, for each zone of the owners listed in Kept, the item its generator Names picks
// in ItemKept. Returns false when a zone or an item lies outside its table.
bool MarkZoneItems(const TTable& Owners, const std::vector<std::size_t>& Kept, std::size_t BagAt,
                   const TTable& Bags, const TTable& Gens, const TTable& Mods, std::uint16_t Names,
                   std::vector<bool>& ItemKept) {
  for (std::size_t O : Kept) {
    std::size_t B0, B1;
    if (!BagRange(Owners, O, BagAt, Bags, B0, B1)) return false;
    for (std::size_t B = B0; B < B1; ++B) {
      std::size_t G0, G1, M0, M1;
      if (!ZoneRange(Bags, B, 0, Gens, G0, G1) || !ZoneRange(Bags, B, 2, Mods, M0, M1)) return false;
      for (std::size_t G = G0; G < G1; ++G)
        if (GetLE16(Gens[G]) == Names) {
          const std::size_t I = GetLE16(Gens[G] + 2);
          if (I + 1 >= ItemKept.size()) return false;
          ItemKept[I] = true;
        }
    }
  }
  return true;
}

std::vector<std::size_t> MarkedIndices(const std::vector<bool>& Marked) {
  std::vector<std::size_t> Out;
  for (std::size_t I = 0; I + 1 < Marked.size(); ++I)
    if (Marked[I]) Out.push_back(I);
  return Out;
}

const char* MarkKept(const TTables& T, const TMidiPresetSet& Keep, std::uint64_t Points, TKept& K) {
  for (std::size_t P = 0; P + 1 < T.Phdr.Count; ++P)
    if (Keep.count({GetLE16(T.Phdr[P] + 22), GetLE16(T.Phdr[P] + 20)})) K.Presets.push_back(P);
  K.Instruments.assign(T.Inst.Count, false);
  K.Samples.assign(T.Shdr.Count, false);
  if (!MarkZoneItems(T.Phdr, K.Presets, 24, T.Pbag, T.Pgen, T.Pmod, GenInstrument, K.Instruments))
    return "a preset's zones lie outside their tables";
  if (K.Presets.empty()) return "the file has none of the presets";
  if (!MarkZoneItems(T.Inst, MarkedIndices(K.Instruments), 20, T.Ibag, T.Igen, T.Imod, GenSampleId,
                     K.Samples))
    return "an instrument's zones lie outside their tables";
  // The other half of a stereo pair goes with its sample.
  for (std::size_t Smp = 0; Smp + 1 < T.Shdr.Count; ++Smp) {
    if (!K.Samples[Smp]) continue;
    const std::uint16_t Type = GetLE16(T.Shdr[Smp] + 44);
    const std::size_t Link = GetLE16(T.Shdr[Smp] + 42);
    if ((Type & 0x0E) && Link + 1 < T.Shdr.Count) K.Samples[Link] = true;
  }
  // The samples' new places: one after another, each followed by its guard points, after a
  // leading guard.
  K.NewSample.assign(T.Shdr.Count, 0);
  K.NewPoints = GuardPoints;
  for (std::size_t Smp = 0; Smp + 1 < T.Shdr.Count; ++Smp) {
    if (!K.Samples[Smp]) continue;
    const std::uint8_t* H = T.Shdr[Smp];
    const std::uint64_t Start = GetLE32(H + 20), End = GetLE32(H + 24), LoopStart = GetLE32(H + 28),
                        LoopEnd = GetLE32(H + 32);
    const std::uint16_t Type = GetLE16(H + 44);
    // Only plain samples whose loop lies within them move unchanged: anything else is left
    // to the synthesizer's own reading of the whole file.
    if (Type & (SampleCompressed | SampleRom)) return "a sample is compressed or in ROM";
    if (Start > End || End > Points || LoopStart < Start || LoopStart > End || LoopEnd < Start ||
        LoopEnd > End)
      return "a sample or its loop lies outside the sample data";
    K.NewSample[Smp] = K.Placed.size();
    const std::uint64_t Copy = std::min(End + GuardPoints, Points) - Start;
    K.Placed.push_back({Smp, Start, End, K.NewPoints, Copy});
    K.NewPoints += End - Start + GuardPoints;
  }
  if (K.NewPoints * 2 > 0xFFFFFFF0u) return "the kept samples are too large";
  return nullptr;
}

// The preset tables of the cut file, record by record.
struct TNewTables {
  std::vector<std::uint8_t> Phdr, Pbag, Pmod, Pgen, Inst, Ibag, Imod, Igen, Shdr;
};

std::uint8_t* AddRecord(std::vector<std::uint8_t>& Out, const std::uint8_t* Rec, std::size_t Size) {
  Out.insert(Out.end(), Rec, Rec + Size);
  return Out.data() + Out.size() - Size;
}

// A bag record pointing at the next generator and modulator to be added.
void AddBag(std::vector<std::uint8_t>& Bags, const std::vector<std::uint8_t>& Gens,
            const std::vector<std::uint8_t>& Mods) {
  std::uint8_t Bag[BagSize];
  SetLE16(Bag, std::uint16_t(Gens.size() / GenSize));
  SetLE16(Bag + 2, std::uint16_t(Mods.size() / ModSize));
  AddRecord(Bags, Bag, BagSize);
}

// Zones [B0, B1) of an owner (preset or instrument): bags, generators (with the named item's
// index renumbered) and modulators.
void CopyZones(const TTable& Bags, const TTable& Gens, const TTable& Mods, std::size_t B0, std::size_t B1,
               std::vector<std::uint8_t>& NBags, std::vector<std::uint8_t>& NGens,
               std::vector<std::uint8_t>& NMods, std::uint16_t Names,
               const std::vector<std::size_t>& NewIndex) {
  for (std::size_t B = B0; B < B1; ++B) {
    AddBag(NBags, NGens, NMods);
    const std::size_t G0 = GetLE16(Bags[B]), G1 = GetLE16(Bags[B + 1]);
    for (std::size_t G = G0; G < G1; ++G) {
      std::uint8_t* Gen = AddRecord(NGens, Gens[G], GenSize);
      if (GetLE16(Gen) == Names) SetLE16(Gen + 2, std::uint16_t(NewIndex[GetLE16(Gen + 2)]));
    }
    const std::size_t M0 = GetLE16(Bags[B] + 2), M1 = GetLE16(Bags[B + 1] + 2);
    for (std::size_t M = M0; M < M1; ++M) AddRecord(NMods, Mods[M], ModSize);
  }
}

TNewTables NewTables(const TTables& T, const TKept& K) {
  TNewTables N;
  std::vector<std::size_t> NewInst(T.Inst.Count, 0);
  const std::vector<std::size_t> Instruments = MarkedIndices(K.Instruments);
  for (std::size_t I = 0; I < Instruments.size(); ++I) NewInst[Instruments[I]] = I;
  for (std::size_t P : K.Presets) {
    std::uint8_t* H = AddRecord(N.Phdr, T.Phdr[P], PhdrSize);
    SetLE16(H + 24, std::uint16_t(N.Pbag.size() / BagSize));
    CopyZones(T.Pbag, T.Pgen, T.Pmod, GetLE16(T.Phdr[P] + 24), GetLE16(T.Phdr[P + 1] + 24), N.Pbag, N.Pgen,
              N.Pmod, GenInstrument, NewInst);
  }
  for (std::size_t I : Instruments) {
    std::uint8_t* H = AddRecord(N.Inst, T.Inst[I], InstSize);
    SetLE16(H + 20, std::uint16_t(N.Ibag.size() / BagSize));
    CopyZones(T.Ibag, T.Igen, T.Imod, GetLE16(T.Inst[I] + 20), GetLE16(T.Inst[I + 1] + 20), N.Ibag, N.Igen,
              N.Imod, GenSampleId, K.NewSample);
  }
  for (const TPlaced& P : K.Placed) {
    std::uint8_t* H = AddRecord(N.Shdr, T.Shdr[P.Index], ShdrSize);
    const std::uint64_t Shift = P.NewStart;
    SetLE32(H + 20, std::uint32_t(Shift));
    SetLE32(H + 24, std::uint32_t(P.End - P.Start + Shift));
    SetLE32(H + 28, std::uint32_t(GetLE32(T.Shdr[P.Index] + 28) - P.Start + Shift));
    SetLE32(H + 32, std::uint32_t(GetLE32(T.Shdr[P.Index] + 32) - P.Start + Shift));
    // A stereo sample names its other half by index; a mono sample's link means nothing.
    const std::size_t Link = GetLE16(H + 42);
    if ((GetLE16(H + 44) & 0x0E) && Link + 1 < T.Shdr.Count)
      SetLE16(H + 42, std::uint16_t(K.NewSample[Link]));
  }
  // The closing records: the original ones, pointing past the last kept record.
  SetLE16(AddRecord(N.Phdr, T.Phdr[T.Phdr.Count - 1], PhdrSize) + 24, std::uint16_t(N.Pbag.size() / BagSize));
  SetLE16(AddRecord(N.Inst, T.Inst[T.Inst.Count - 1], InstSize) + 20, std::uint16_t(N.Ibag.size() / BagSize));
  AddBag(N.Pbag, N.Pgen, N.Pmod);
  AddBag(N.Ibag, N.Igen, N.Imod);
  const std::uint8_t Zero[ModSize] = {};
  AddRecord(N.Pmod, Zero, ModSize);
  AddRecord(N.Pgen, Zero, GenSize);
  AddRecord(N.Imod, Zero, ModSize);
  AddRecord(N.Igen, Zero, GenSize);
  AddRecord(N.Shdr, T.Shdr[T.Shdr.Count - 1], ShdrSize);
  return N;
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

struct TSoundFontSubset::TCut {
  TRiff Riff;
  TTables Tables;
  TKept Kept;
};

std::unique_ptr<TSoundFontSubset> TSoundFontSubset::Make(const std::string& Path, const TMidiPresetSet& Keep,
                                                         std::string* Why) {
  auto Fail = [Why](const char* Reason) {
    if (Why) *Why = Reason;
    return nullptr;
  };
  std::unique_ptr<TSoundFontSubset> S(new TSoundFontSubset);
  S->FFile = std::fopen(Path.c_str(), "rb");
  if (!S->FFile) return Fail("the file cannot be opened");
  TCut Cut;
  const char* Reason = ReadRiff(S->FFile, Cut.Riff);
  if (!Reason) Reason = ReadTables(S->FFile, Cut.Riff, Cut.Tables);
  if (!Reason) Reason = MarkKept(Cut.Tables, Keep, Cut.Riff.Points, Cut.Kept);
  if (!Reason) Reason = S->Write(Cut);
  if (Reason) return Fail(Reason);
  return S;
}

const char* TSoundFontSubset::Write(const TCut& Cut) {
  const TRiff& R = Cut.Riff;
  const TKept& K = Cut.Kept;
  const TNewTables N = NewTables(Cut.Tables, K);
  const std::vector<std::uint8_t>* Tables[] = {&N.Phdr, &N.Pbag, &N.Pmod, &N.Pgen, &N.Inst,
                                               &N.Ibag, &N.Imod, &N.Igen, &N.Shdr};
  const char* Ids[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};

  // The cut file: RIFF header, the original INFO list, the samples, the preset tables.
  std::vector<std::uint8_t> InfoList(R.Info.Size);
  if (!ReadAt(FFile, R.Info.At, InfoList.data(), InfoList.size())) return "the file cannot be read";
  const std::uint64_t SmplSize = K.NewPoints * 2, Sm24Size = R.Has24 ? K.NewPoints : 0;
  const std::uint64_t SdtaSize = 4 + 8 + SmplSize + (R.Has24 ? 8 + Sm24Size + (Sm24Size & 1) : 0);
  std::uint64_t PdtaSize = 4;
  for (const auto* T : Tables) PdtaSize += 8 + T->size();
  const std::uint64_t InfoSize = 4 + InfoList.size();
  const std::uint64_t RiffSize = 4 + (8 + InfoSize + (InfoSize & 1)) + (8 + SdtaSize) + (8 + PdtaSize);
  if (RiffSize > 0xFFFFFFF0u) return "the cut file would be too large";

  std::vector<std::uint8_t> Out;
  PutId(Out, "RIFF");
  PutLE32(Out, std::uint32_t(RiffSize));
  PutId(Out, "sfbk");
  PutId(Out, "LIST");
  PutLE32(Out, std::uint32_t(InfoSize));
  PutId(Out, "INFO");
  Out.insert(Out.end(), InfoList.begin(), InfoList.end());
  if (InfoSize & 1) Out.push_back(0);
  PutId(Out, "LIST");
  PutLE32(Out, std::uint32_t(SdtaSize));
  PutId(Out, "sdta");
  PutId(Out, "smpl");
  PutLE32(Out, std::uint32_t(SmplSize));
  AddBytes(std::move(Out));
  // Sample data, and the same places in the 24-bit extension.
  for (int Part = 0; Part < (R.Has24 ? 2 : 1); ++Part) {
    const std::uint64_t Width = Part == 0 ? 2 : 1;
    const std::uint64_t From = Part == 0 ? R.Smpl.At : R.Sm24.At;
    if (Part == 1) {
      std::vector<std::uint8_t> H;
      PutId(H, "sm24");
      PutLE32(H, std::uint32_t(Sm24Size));
      AddBytes(std::move(H));
    }
    AddBytes(std::vector<std::uint8_t>(GuardPoints * Width, 0));
    for (const TPlaced& P : K.Placed) {
      AddFile(From + P.Start * Width, P.Copy * Width);
      const std::uint64_t Pad = (P.End - P.Start + GuardPoints - P.Copy) * Width;
      AddBytes(std::vector<std::uint8_t>(Pad, 0));
    }
    if (Part == 1 && (Sm24Size & 1)) AddBytes({0});
  }
  Out.clear();
  PutId(Out, "LIST");
  PutLE32(Out, std::uint32_t(PdtaSize));
  PutId(Out, "pdta");
  for (int I = 0; I < 9; ++I) {
    PutId(Out, Ids[I]);
    PutLE32(Out, std::uint32_t(Tables[I]->size()));
    Out.insert(Out.end(), Tables[I]->begin(), Tables[I]->end());
  }
  AddBytes(std::move(Out));
  if (FSize != 8 + RiffSize) return "the cut file came out at the wrong size";

  FPresets = static_cast<int>(K.Presets.size());
  FSamples = static_cast<int>(K.Placed.size());
  FSampleBytes = SmplSize + Sm24Size;
  return nullptr;
}
