// The resource pack loader: the pack's header and its deflated body (with the size limits a
// real pack keeps), the picture and wave sections read into the game's lists through the
// component reader, the named items, and reading a pack ahead on a thread of its own while
// the program starts.
#include "gsl.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binutil.h"
#include "byteorder.h"
#include "compstream.h"
#include "dib.h"
#include "dxdraws.h"
#include "dxsounds.h"
#include "imagelib.h"

namespace {

// Deflate never makes data smaller than about 1/1032 of what it inflates to, so this many
// bytes out per byte in bounds what a body can honestly be reserved at.
constexpr std::uint64_t MaxInflateRatio = 1032;

[[noreturn]] void ZlibError(int Code) {
  const char* Text = Code == Z_NEED_DICT ? "need dictionary" : zError(Code);
  throw Exception(Text ? Text : "data error");
}

// An icon's PNG image, as the decoded pictures are: ARGB8888, alpha 0 or 255.
SurfacePtr DecodeIconPNG(const std::uint8_t* Data, std::size_t Size) {
  SDL_RWops* RW = SDL_RWFromConstMem(Data, int(std::min<std::size_t>(Size, 0x7FFFFFFF)));
  if (!RW) return nullptr;
  SurfacePtr Loaded(LoadPNGImage(RW));
  SDL_RWclose(RW);
  if (!Loaded) return nullptr;
  if (std::int64_t(Loaded->w) * Loaded->h > MaxDIBPixels) return nullptr;
  SurfacePtr S(SDL_ConvertSurfaceFormat(Loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!S) return nullptr;
  for (int Y = 0; Y < S->h; ++Y) {
    auto* Row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch);
    for (int X = 0; X < S->w; ++X)
      Row[X] = (Row[X] >> 24) >= 128 ? (Row[X] | 0xFF000000u) : (Row[X] & 0x00FFFFFFu);
  }
  return S;
}

// --- Picture section -----------------------------------------------------------------------

class TPictureDataReader : public TReadTarget {
 public:
  explicit TPictureDataReader(TPictureCollectionItem& Item) : FItem(Item) {}
  std::string ClassName() const override { return "TPicture"; }
  bool ReadProperty(const std::string& Name, TComponentReader& R) override {
    if (Name != "data") return false;
    TBinaryView V = R.ReadBinary();
    FItem.Picture = DecodePictureData(V.Data, V.Size);
    return true;
  }

 private:
  TPictureCollectionItem& FItem;
};

class TPictureItemReader : public TReadTarget {
 public:
  explicit TPictureItemReader(TPictureCollectionItem& Item) : FItem(Item), FData(Item) {}
  std::string ClassName() const override { return "TPictureCollectionItem"; }
  bool ReadProperty(const std::string& Name, TComponentReader& R) override {
    if (Name == "name")
      FItem.Name = R.ReadString();
    else if (Name == "patternwidth")
      FItem.PatternWidth = R.ReadInteger();
    else if (Name == "patternheight")
      FItem.PatternHeight = R.ReadInteger();
    else if (Name == "skipwidth")
      FItem.SkipWidth = R.ReadInteger();
    else if (Name == "skipheight")
      FItem.SkipHeight = R.ReadInteger();
    else if (Name == "systemmemory")
      FItem.SystemMemory = R.ReadBoolean();
    else if (Name == "transparent")
      FItem.Transparent = R.ReadBoolean();
    else if (Name == "transparentcolor")
      FItem.TransparentColor = R.ReadColor();
    else
      return false;
    return true;
  }
  TReadTarget* SubObject(const std::string& Name) override { return Name == "picture" ? &FData : nullptr; }

 private:
  TPictureCollectionItem& FItem;
  TPictureDataReader FData;
};

// The picture list as the "List" property: its items and its palette.
class TPictureListReader : public TReadTarget {
 public:
  explicit TPictureListReader(TPictureCollection& List) : FList(List) {}
  std::string ClassName() const override { return "TPictureCollection"; }
  bool ReadProperty(const std::string& Name, TComponentReader& R) override {
    if (Name != "colortable") return false;
    // 256 palette entries of blue, green, red and a reserved byte. Pictures are decoded to
    // true colour, so the palette is checked and not kept.
    TBinaryView V = R.ReadBinary();
    if (V.Size < 1024)
      throw EReadError("Invalid palette: the colour table holds " + std::to_string(V.Size) +
                       " bytes, 1024 are needed");
    return true;
  }
  void ReadItems(TComponentReader& R) {
    TPictureCollectionItem* Last = nullptr;
    R.ReadCollection([this, &Last]() -> TReadTarget& {
      // The item before is whole now: made ready for drawing at once, so that a keyed
      // picture's decoded pixels go before the next picture is decoded.
      if (Last) FList.MakeReady(*Last);
      Last = &FList.Add();
      FCurrent = std::make_unique<TPictureItemReader>(*Last);
      return *FCurrent;
    });
  }

 private:
  TPictureCollection& FList;
  std::unique_ptr<TPictureItemReader> FCurrent;
};

class TPictureRootReader : public TReadTarget {
 public:
  explicit TPictureRootReader(TPictureCollection& List) : FList(List) {}
  std::string ClassName() const override { return "TPictureCollectionComponent"; }
  bool ReadProperty(const std::string& Name, TComponentReader& R) override {
    if (Name == "left" || Name == "top" || Name == "tag")
      R.ReadInteger();
    else if (Name == "list")
      FList.ReadItems(R);
    else
      return false;
    return true;
  }
  TReadTarget* SubObject(const std::string& Name) override { return Name == "list" ? &FList : nullptr; }

 private:
  TPictureListReader FList;
};

// --- Wave section --------------------------------------------------------------------------

class TWaveDataReader : public TReadTarget {
 public:
  explicit TWaveDataReader(TWaveCollectionItem& Item) : FItem(Item) {}
  std::string ClassName() const override { return "TWave"; }
  bool ReadProperty(const std::string& Name, TComponentReader& R) override {
    if (Name != "wave") return false;
    TBinaryView V = R.ReadBinary();
    FItem.Wave = DecodeWaveData(V.Data, V.Size);
    return true;
  }

 private:
  TWaveCollectionItem& FItem;
};

class TWaveItemReader : public TReadTarget {
 public:
  explicit TWaveItemReader(TWaveCollectionItem& Item) : FItem(Item), FData(Item) {}
  std::string ClassName() const override { return "TWaveCollectionItem"; }
  bool ReadProperty(const std::string& Name, TComponentReader& R) override {
    if (Name == "name")
      FItem.Name = R.ReadString();
    else if (Name == "looped")
      FItem.Looped = R.ReadBoolean();
    else if (Name == "maxplayingcount")
      FItem.SetMaxPlayingCount(R.ReadInteger());
    else
      return false;
    return true;
  }
  TReadTarget* SubObject(const std::string& Name) override { return Name == "wave" ? &FData : nullptr; }

 private:
  TWaveCollectionItem& FItem;
  TWaveDataReader FData;
};

class TWaveRootReader : public TReadTarget {
 public:
  explicit TWaveRootReader(TWaveCollection& List) : FList(List) {}
  std::string ClassName() const override { return "TWaveCollectionComponent"; }
  bool ReadProperty(const std::string& Name, TComponentReader& R) override {
    if (Name == "left" || Name == "top" || Name == "tag") {
      R.ReadInteger();
    } else if (Name == "list") {
      R.ReadCollection([this]() -> TReadTarget& {
        FCurrent = std::make_unique<TWaveItemReader>(FList.Add());
        return *FCurrent;
      });
    } else {
      return false;
    }
    return true;
  }

 private:
  TWaveCollection& FList;
  std::unique_ptr<TWaveItemReader> FCurrent;
};

}  // namespace

SurfacePtr DecodePictureData(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return nullptr;
  const std::size_t NameLen = Data[0];
  if (NameLen > Size - 1) throw EReadError("Stream read error");
  const std::string Kind = LowerName(std::string(reinterpret_cast<const char*>(Data + 1), NameLen));
  const std::uint8_t* P = Data + 1 + NameLen;
  const std::size_t Left = Size - 1 - NameLen;
  if (Kind == "tdib") return DecodePackedDIB(P, Left);
  if (Kind == "tbitmap") {
    if (Left < 4) throw Exception("Bitmap image is not valid");
    const std::int32_t Len = std::int32_t(GetLE32(P));
    if (Len < 0 || std::size_t(Len) > Left - 4) throw Exception("Bitmap image is not valid");
    return DecodeBitmapFile(P + 4, std::size_t(Len));
  }
  if (Kind == "ticon") return DecodeIconFile(P, Left, DecodeIconPNG);
  // "TMetafile" (vector drawings, which no pack of this game holds), an empty name and
  // unknown kinds give an empty picture.
  return nullptr;
}

TWave DecodeWaveData(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 12 || std::memcmp(Data, "RIFF", 4) != 0 || std::memcmp(Data + 8, "WAVE", 4) != 0)
    throw Exception("Wave is invalid");
  TWave W;
  std::size_t Pos = 12;
  // Chunks until the end of the value or a chunk identifier of four zero bytes; a chunk
  // of odd size is followed by the next chunk at once.
  while (Size - Pos >= 8) {
    const std::uint8_t* Id = Data + Pos;
    if (Id[0] == 0 && Id[1] == 0 && Id[2] == 0 && Id[3] == 0) break;
    const std::uint32_t Len = GetLE32(Data + Pos + 4);
    Pos += 8;
    if (Len > Size - Pos) throw Exception("Wave is invalid");
    if (std::memcmp(Id, "fmt ", 4) == 0)
      W.Format.assign(Data + Pos, Data + Pos + Len);
    else if (std::memcmp(Id, "data", 4) == 0)
      W.Data.assign(Data + Pos, Data + Pos + Len);
    Pos += Len;
  }
  return W;
}

void ReadPictureSection(TComponentReader& Reader, TPictureCollection& List) {
  List.Clear();
  TPictureRootReader Root(List);
  Reader.ReadSection(Root);
  List.EndLoad();
}

void ReadWaveSection(TComponentReader& Reader, TWaveCollection& List) {
  List.Clear();
  TWaveRootReader Root(List);
  Reader.ReadSection(Root);
  List.EndLoad();
}

TPackHeader ReadPackHeader(TStream& File) {
  std::uint8_t Header[PackHeaderSize];
  std::size_t Got = 0;
  while (Got < PackHeaderSize) {
    std::size_t N = File.Read(Header + Got, PackHeaderSize - Got);
    if (N == 0) break;
    Got += N;
  }
  if (Got < PackHeaderSize) ZlibError(Z_BUF_ERROR);  // no body to inflate
  TPackHeader H;
  H.PictureSectionSize = std::int32_t(GetLE32(Header + PackPictureSizeAt));
  H.WaveSectionSize = std::int32_t(GetLE32(Header + PackWaveSizeAt));
  H.ItemSectionSize = std::int32_t(GetLE32(Header + PackItemSizeAt));
  return H;
}

std::uint64_t DeclaredBodySize(const TPackHeader& Header) {
  std::uint64_t Sum = 0;
  const std::pair<std::int32_t, const char*> Sections[] = {{Header.PictureSectionSize, "picture"},
                                                           {Header.WaveSectionSize, "wave"},
                                                           {Header.ItemSectionSize, "item"}};
  for (const auto& [Size, Name] : Sections) {
    if (Size <= 0) continue;
    if (std::uint64_t(Size) > MaxPackBodySize)
      throw EReadError(std::string("Invalid pack: the ") + Name + " section's size, " + std::to_string(Size) +
                       " bytes, is more than a pack can hold");
    Sum += std::uint64_t(Size);
  }
  if (Sum > MaxPackBodySize)
    throw EReadError("Invalid pack: the sections' sizes add up to " + std::to_string(Sum) +
                     " bytes, more than a pack can hold");
  return Sum;
}

void InflatePackBody(TStream& File, TMemoryStream& Body, std::uint64_t InitialSize, std::uint64_t Limit) {
  // Size the body once. The size fields are only a claim: reserve no more than the
  // compressed bytes can give, nor than a body may hold, and let the body grow if the
  // stream really gives more.
  const std::int64_t Here = File.Position(), End = File.Size();
  if (Here >= 0 && End >= Here)
    InitialSize = std::min<std::uint64_t>(InitialSize, std::uint64_t(End - Here) * MaxInflateRatio);
  InitialSize = std::min(InitialSize, Limit);
  std::vector<std::uint8_t> Data;
  Data.reserve(std::size_t(InitialSize));

  z_stream Z{};
  int R = inflateInit(&Z);
  if (R != Z_OK) ZlibError(R);
  struct TEnd {
    z_stream* Z;
    ~TEnd() { inflateEnd(Z); }
  } Ender{&Z};

  std::vector<std::uint8_t> In(PackBlockSize), Out(PackBlockSize);
  bool Ended = false;
  std::uint64_t Inflated = 0;
  auto Step = [&](int Flush) {
    Z.next_out = Out.data();
    Z.avail_out = uInt(Out.size());
    R = inflate(&Z, Flush);
    if (R == Z_NEED_DICT) ZlibError(R);
    // A "buffer error" is no failure while more input may come, nor when a full output
    // block kept the stream from ending; otherwise the stream ended before its end mark.
    if (R < 0 && !(R == Z_BUF_ERROR && (Flush == Z_NO_FLUSH || Z.avail_out == 0))) ZlibError(R);
    std::size_t Produced = Out.size() - Z.avail_out;
    Inflated += Produced;
    if (Inflated > Limit)
      throw EReadError("Invalid pack: the body inflates to more than " + std::to_string(Limit) +
                       " bytes, more than a pack can hold");
    // A body that outgrows its claim gets room for all a body may hold at once: only what
    // is written takes memory, and nothing is copied again.
    if (Data.size() + Produced > Data.capacity()) Data.reserve(std::size_t(Limit));
    Data.insert(Data.end(), Out.begin(), Out.begin() + std::ptrdiff_t(Produced));
    if (R == Z_STREAM_END) Ended = true;
  };

  for (;;) {
    std::size_t N = File.Read(In.data(), In.size());
    if (N == 0) break;
    if (Ended) continue;  // bytes after the end of the stream are ignored
    Z.next_in = In.data();
    Z.avail_in = uInt(N);
    do {
      Step(Z_NO_FLUSH);
      if (R == Z_BUF_ERROR) break;
    } while (!Ended && (Z.avail_in > 0 || Z.avail_out == 0));
  }
  // Finish: drain what is left until the stream's end. Every round either fills an output
  // block, ends the stream or raises, so this ends.
  while (!Ended) Step(Z_FINISH);
  // At least as long as its claim, zeros after what was inflated.
  if (Data.size() < InitialSize) Data.resize(std::size_t(InitialSize));
  Body = TMemoryStream(std::move(Data));
}

namespace {

// The lists from a body read and inflated, from its byte Start on; with PicturesRead the
// picture section was read already and ended at Start.
void LoadFromBody(const TPackHeader& H, const TMemoryStream& Body, std::size_t Start, bool PicturesRead,
                  TDXImageList* Pictures, TDXWaveList* Waves, TBinList* Items) {
  TComponentReader Reader(Body.Memory(), Body.Bytes().size(), Start);
  auto Skip = [&](std::int32_t Size, const char* Section) {
    if (Size < 0)
      throw EReadError(std::string("Invalid pack: the ") + Section + " section's size is negative");
    TComponentReader Next(
        Body.Memory(), Body.Bytes().size(),
        std::size_t(std::min<std::uint64_t>(Reader.Position() + std::uint64_t(Size), Body.Bytes().size())));
    Reader = Next;
  };
  if (!PicturesRead) {
    if (Pictures)
      ReadPictureSection(Reader, Pictures->Items);
    else
      Skip(H.PictureSectionSize, "picture");
  }
  if (Waves)
    ReadWaveSection(Reader, Waves->Items);
  else
    Skip(H.WaveSectionSize, "wave");
  if (Items) Items->ReadFromReader(Reader);
}

void ReadBody(TStream& File, TPackHeader& H, TMemoryStream& Body) {
  H = ReadPackHeader(File);
  const std::uint64_t Sum = DeclaredBodySize(H);
  InflatePackBody(File, Body, Sum);
}

}  // namespace

void LoadResourcePack(TStream& File, TDXImageList* Pictures, TDXWaveList* Waves, TBinList* Items) {
  TPackHeader H;
  TMemoryStream Body;
  ReadBody(File, H, Body);
  LoadFromBody(H, Body, 0, false, Pictures, Waves, Items);
}

void LoadResourcePack(const std::string& FileName, TDXImageList* Pictures, TDXWaveList* Waves,
                      TBinList* Items) {
  TFileStream File(FileName, TFileMode::fmOpenRead);
  LoadResourcePack(File, Pictures, Waves, Items);
}

TPackReading::TPackReading(std::string FileName) : FFileName(std::move(FileName)) {
  // What SDL works out lazily is worked out here, before the thread draws: see
  // SettleSdlForThreads.
  SettleSdlForThreads();
  // Without a thread to spare the pack is read when taken.
  FThread = SDL_CreateThread(
      [](void* Self) {
        static_cast<TPackReading*>(Self)->Read();
        return 0;
      },
      "pack reading", this);
}

TPackReading::~TPackReading() {
  if (FThread) SDL_WaitThread(FThread, nullptr);
  FPictures.reset();  // before the surface they are bound to
  FDraw.reset();
}

void TPackReading::Read() noexcept {
  try {
    TFileStream File(FFileName, TFileMode::fmOpenRead);
    ReadBody(File, FHeader, FBody);
  } catch (...) {
    FFailure = std::current_exception();
    FRead = true;
    return;
  }
  // The pictures, each made ready for a draw surface as it is read: one pixel is all the
  // surface needs for that.
  try {
    FDraw = std::make_unique<TDXDraw>();
    FDraw->SurfaceWidth = 1;
    FDraw->SurfaceHeight = 1;
    FDraw->Initialize();
    FPictures = std::make_unique<TDXImageList>(FDraw.get());
    TComponentReader Reader(FBody.Memory(), FBody.Bytes().size(), 0);
    ReadPictureSection(Reader, FPictures->Items);
    FAfterPictures = Reader.Position();
  } catch (...) {
    FPictureFailure = std::current_exception();
  }
  FRead = true;
}

void TPackReading::Wait() {
  if (FThread) SDL_WaitThread(FThread, nullptr);
  FThread = nullptr;
  if (!FRead) Read();
  if (FFailure) std::rethrow_exception(FFailure);
}

void LoadResourcePack(TPackReading& Reading, TDXImageList* Pictures, TDXWaveList* Waves, TBinList* Items) {
  Reading.Wait();
  // Taken once: the body goes with this load.
  TMemoryStream Body = std::move(Reading.FBody);
  Reading.FFailure = std::make_exception_ptr(EReadError("The pack was read already"));
  std::unique_ptr<TDXImageList> Read = std::move(Reading.FPictures);
  std::unique_ptr<TDXDraw> ReadFor = std::move(Reading.FDraw);
  // Without a list for them the picture section is skipped by its size, as from a file.
  const bool PicturesRead = Pictures && (Read || Reading.FPictureFailure);
  if (PicturesRead) {
    if (Reading.FPictureFailure) std::rethrow_exception(Reading.FPictureFailure);
    Pictures->Items.TakeItems(Read->Items);
    Pictures->Items.EndLoad();  // any the thread could not make ready (none, normally)
  }
  Read.reset();
  ReadFor.reset();
  LoadFromBody(Reading.FHeader, Body, PicturesRead ? Reading.FAfterPictures : 0, PicturesRead, Pictures,
               Waves, Items);
}
