// gslpack's work: reading a manifest, turning pictures into the pack's bitmaps and waves into
// plain wave files, assembling the pack's sections, and listing or extracting a pack (with
// safe file names and text that cannot disturb the terminal).
#include "packtool.h"

#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "binutil.h"
#include "byteorder.h"
#include "compstream.h"
#include "dib.h"
#include "dxdraws.h"
#include "dxsounds.h"
#include "gsl.h"

namespace fs = std::filesystem;

namespace {

TByteVector ReadWholeFile(const std::string& File) {
  TMemoryStream S;
  S.LoadFromFile(File);
  return S.Bytes();
}

// The stream is a local, so it is gone before the function returns. BuildPack counts on that,
// since it renames the file right after this call.
void WriteWholeFile(const std::string& File, const TByteVector& Bytes) {
  TFileStream F(File, TFileMode::fmCreate);
  F.WriteBuffer(Bytes.data(), Bytes.size());
}

// Rows are found through the pitch, which may be larger than four bytes times the width. Y is
// widened first so that the offset of a late row in a big picture is not computed in int. The
// surface must have 32-bit pixels, as the result is read one uint32 per pixel.
std::uint32_t* PixelRow(SDL_Surface* S, int Y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + std::size_t(Y) * S->pitch);
}

// 0x00RRGGBB of an ARGB8888 pixel and of a 0x00BBGGRR colour.
std::uint32_t Rgb(std::uint32_t Pixel) { return Pixel & 0x00FFFFFFu; }
// Red is the low byte of a TColor, so 0x00578B2E comes back as 0x2E8B57. Without the swap a key
// would be compared with pixels whose red and blue are exchanged.
std::uint32_t ColorToRgb(TColor C) {
  return (std::uint32_t(GetRValue(C)) << 16) | (std::uint32_t(GetGValue(C)) << 8) | GetBValue(C);
}

// The width is fixed at eight digits with leading zeros, so 0xAB gives "000000ab" and the columns
// of a listing stay comparable as text.
std::string Hex8(std::uint32_t V) {
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "%08x", V);
  return Buf;
}

// zlib's crc32 of a picture's pixels as R, G, B bytes, top row first.
std::uint32_t PictureCrc(SDL_Surface* S) {
  // ListPack passes the raw pointer of an entry that may hold no picture; such an entry is listed
  // with checksum 0.
  if (!S) return 0;
  uLong Crc = crc32(0, nullptr, 0);
  // Each row is repacked to three bytes a pixel before it is summed, so neither the alpha byte nor
  // the padding at the end of a surface row affects the result. The same picture gives the same
  // sum whatever its pitch.
  std::vector<std::uint8_t> Row(std::size_t(S->w) * 3);
  for (int Y = 0; Y < S->h; ++Y) {
    const std::uint32_t* P = PixelRow(S, Y);
    for (int X = 0; X < S->w; ++X) {
      Row[3 * X] = std::uint8_t(P[X] >> 16);
      Row[3 * X + 1] = std::uint8_t(P[X] >> 8);
      Row[3 * X + 2] = std::uint8_t(P[X]);
    }
    Crc = crc32(Crc, Row.data(), uInt(Row.size()));
  }
  return std::uint32_t(Crc);
}

std::uint32_t BytesCrc(const std::vector<std::uint8_t>& B) {
  uLong Crc = crc32(0, nullptr, 0);
  std::size_t Pos = 0;
  while (Pos < B.size()) {
    // zlib takes the length as a uInt, which can be narrower than size_t, so large data goes
    // through in pieces of at most 1 GiB. The running value is passed back in, which makes the
    // pieces sum to the same result as one call.
    std::size_t N = std::min<std::size_t>(B.size() - Pos, 1u << 30);
    Crc = crc32(Crc, B.data() + Pos, uInt(N));
    Pos += N;
  }
  return std::uint32_t(Crc);
}

bool ParseInt(const std::string& S, int& Out) {
  // Nine digits reach at most 999999999, which fits an int, so the loop below needs no overflow
  // test. Signs and blanks are refused, and Out is written only on success, which leaves the
  // entry's default alone otherwise.
  if (S.empty() || S.size() > 9) return false;
  int V = 0;
  for (char C : S) {
    if (C < '0' || C > '9') return false;
    V = V * 10 + (C - '0');
  }
  Out = V;
  return true;
}

bool ParseSize(const std::string& S, int& W, int& H) {
  // The text splits at the first 'x': "32x48" gives 32 and 48, while "32x48x2" fails because
  // "48x2" is not all digits. W may already be set when H fails, which does no harm in
  // ParseManifest, as it throws on a false result.
  auto X = S.find('x');
  return X != std::string::npos && ParseInt(S.substr(0, X), W) && ParseInt(S.substr(X + 1), H);
}

bool ParseFlag(const std::string& S, bool& Out) {
  if (S != "0" && S != "1") return false;
  Out = S == "1";
  return true;
}

bool ParseKey(const std::string& S, TColor& Out) {
  // Exactly six hex digits in RRGGBB order, with no prefix. "2E8B57" builds V = 0x2E8B57, which is
  // then taken apart into red 0x2E, green 0x8B and blue 0x57, because TColor stores them the other
  // way round.
  if (S.size() != 6) return false;
  std::uint32_t V = 0;
  for (char C : S) {
    int D = (C >= '0' && C <= '9')   ? C - '0'
            : (C >= 'a' && C <= 'f') ? C - 'a' + 10
            : (C >= 'A' && C <= 'F') ? C - 'A' + 10
                                     : -1;
    if (D < 0) return false;
    V = V * 16 + std::uint32_t(D);
  }
  Out = RGBColor(std::uint8_t(V >> 16), std::uint8_t(V >> 8), std::uint8_t(V));
  return true;
}

}  // namespace

// --- Manifest ----------------------------------------------------------------------------

std::vector<TManifestEntry> ParseManifest(const std::string& Text, const std::string& ManifestName,
                                          const std::string& BaseDir) {
  std::vector<TManifestEntry> Entries;
  std::istringstream In(Text);
  std::string LineText;
  int LineNo = 0;
  while (std::getline(In, LineText)) {
    ++LineNo;
    // A manifest with CR LF line ends leaves the CR on the line, since getline removes only the
    // LF.
    if (!LineText.empty() && LineText.back() == '\r') LineText.pop_back();
    std::istringstream Fields(LineText);
    std::vector<std::string> F;
    // Fields are separated by white space and there is no quoting, so a name or a file path in the
    // manifest cannot contain a space.
    for (std::string W; Fields >> W;) F.push_back(W);
    // Skipped lines were already counted in LineNo, so messages give the line as an editor shows
    // it. A '#' starts a comment only at the first field; later on the line it is ordinary text.
    if (F.empty() || F[0][0] == '#') continue;
    // Fail does not return: it throws with the manifest's name and line. The code after each call
    // relies on this, for instance F[1] and F[2] are read only once the field count has passed.
    auto Fail = [&](const std::string& What) -> void {
      throw Exception(ManifestName + ":" + std::to_string(LineNo) + ": " + What);
    };
    TManifestEntry E;
    E.Line = LineNo;
    if (F[0] == "picture")
      E.Kind = TEntryKind::Picture;
    else if (F[0] == "wave")
      E.Kind = TEntryKind::Wave;
    else if (F[0] == "item")
      E.Kind = TEntryKind::Item;
    else
      Fail("unknown entry kind '" + F[0] + "' (picture, wave or item)");
    if (F.size() < 3) Fail(F[0] + " needs a name and a file");
    E.Name = F[1];
    if (E.Name.size() > 255) Fail("the name is longer than 255 characters");
    fs::path P(F[2]);
    // A relative path is taken from BaseDir, not from the current directory. With BaseDir "gfx",
    // the file "a.png" is read from "gfx/a.png".
    E.File = P.is_absolute() ? P.string() : (fs::path(BaseDir) / P).string();
    for (std::size_t K = 3; K < F.size(); ++K) {
      const std::string& Opt = F[K];
      auto Eq = Opt.find('=');
      if (Eq == std::string::npos) Fail("'" + Opt + "' is not a key=value option");
      // Only the first '=' splits the option, so a further one would belong to the value. An
      // option given twice is parsed twice and the later value stays.
      const std::string Key = Opt.substr(0, Eq), Value = Opt.substr(Eq + 1);
      bool Ok = false;
      if (E.Kind == TEntryKind::Picture) {
        if (Key == "pattern")
          Ok = ParseSize(Value, E.PatternWidth, E.PatternHeight);
        else if (Key == "skip")
          Ok = ParseSize(Value, E.SkipWidth, E.SkipHeight);
        else if (Key == "transparent")
          Ok = ParseFlag(Value, E.Transparent);
        else if (Key == "key")
          Ok = ParseKey(Value, E.Key);
        else if (Key == "systemmemory")
          Ok = ParseFlag(Value, E.SystemMemory);
        else
          Fail("unknown picture option '" + Key + "'");
      } else if (E.Kind == TEntryKind::Wave) {
        if (Key == "looped")
          Ok = ParseFlag(Value, E.Looped);
        else if (Key == "max")
          Ok = ParseInt(Value, E.MaxPlayingCount);
        else
          Fail("unknown wave option '" + Key + "'");
      } else {
        Fail("an item takes no options");
      }
      // Unknown option names have thrown by now, so a false Ok means that the name was known and
      // its value did not parse.
      if (!Ok) Fail("bad value in '" + Opt + "'");
    }
    Entries.push_back(std::move(E));
  }
  return Entries;
}

std::vector<TManifestEntry> ReadManifest(const std::string& ManifestFile) {
  TByteVector B = ReadWholeFile(ManifestFile);
  std::string Dir = fs::path(ManifestFile).parent_path().string();
  // A manifest named without a folder has an empty parent path; "." makes its pictures and waves
  // resolve against the current directory.
  if (Dir.empty()) Dir = ".";
  return ParseManifest(std::string(B.begin(), B.end()), ManifestFile, Dir);
}

// --- Pictures ------------------------------------------------------------------------------

namespace {

// Declared ahead because LoadPictureFile, which adds the size limits to it, comes before its
// definition.
SurfacePtr LoadPictureFileAnySize(const std::string& File, bool Transparent, TColor Key);

}  // namespace

SurfacePtr LoadPictureFile(const std::string& File, bool Transparent, TColor Key) {
  // The loader either throws or returns a surface, so S needs no null test here. The pixel count
  // in the test below is formed in 64 bits: 50000 by 50000 is 2.5 billion, more than an int holds.
  SurfacePtr S = LoadPictureFileAnySize(File, Transparent, Key);
  // The game's decoder takes no larger pictures; say so now rather than at the game's start.
  if (S->w > MaxDIBDimension || S->h > MaxDIBDimension || std::int64_t(S->w) * S->h > MaxDIBPixels)
    throw Exception(File + ": the picture is larger than the game loads (" + std::to_string(MaxDIBPixels) +
                    " pixels at most)");
  return S;
}

namespace {

SurfacePtr LoadPictureFileAnySize(const std::string& File, bool Transparent, TColor Key) {
  TByteVector B = ReadWholeFile(File);
  // The first two bytes choose the decoder, not the file's extension. Bitmap files go through
  // DecodeBitmapFile and return at once, so Transparent and Key have no effect on them.
  if (B.size() >= 2 && B[0] == 'B' && B[1] == 'M') {
    SurfacePtr S = DecodeBitmapFile(B.data(), B.size());
    if (!S) throw Exception(File + ": the picture is empty");
    return S;
  }
  // The stream reads straight from B without copying, so B must live until the picture is decoded.
  // The 1 passed to IMG_Load_RW makes it close the stream, also when decoding fails.
  SDL_RWops* RW = SDL_RWFromConstMem(B.data(), int(B.size()));
  SurfacePtr Loaded(RW ? IMG_Load_RW(RW, 1) : nullptr);
  if (!Loaded) throw Exception(File + ": not a PNG or BMP picture (" + SDL_GetError() + ")");
  // This must be asked of the loaded surface, before the conversion: ARGB8888 has an alpha channel
  // whatever the source had. A palette counts too, since its entries can carry transparency of
  // their own.
  const bool HasAlpha = SDL_ISPIXELFORMAT_ALPHA(Loaded->format->format) ||
                        Loaded->format->palette != nullptr || SDL_HasColorKey(Loaded.get());
  SurfacePtr S(SDL_ConvertSurfaceFormat(Loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!S) throw Exception(File + ": " + SDL_GetError());
  if (HasAlpha) {
    const std::uint32_t KeyRgb = ColorToRgb(Key);
    for (int Y = 0; Y < S->h; ++Y) {
      std::uint32_t* P = PixelRow(S.get(), Y);
      for (int X = 0; X < S->w; ++X) {
        // The pack's pictures have no alpha, so it is reduced to a yes or no at the halfway mark:
        // 127 becomes the key colour, 128 stays as an opaque pixel.
        if ((P[X] >> 24) < 128) {
          P[X] = 0xFF000000u | KeyRgb;
        } else {
          std::uint32_t C = Rgb(P[X]);
          // A visible pixel that happens to have the key colour would vanish once the key is
          // treated as transparent, so its blue moves by one step. With the key FF00FF it becomes
          // FF00FE; with a blue below 255 it goes up instead, so that the change never carries
          // into green.
          if (Transparent && C == KeyRgb) C = (C & 0xFF) < 255 ? C + 1 : C - 1;
          P[X] = 0xFF000000u | C;
        }
      }
    }
  }
  return S;
}

}  // namespace

TByteVector EncodeDIBPicture(SDL_Surface* Picture) {
  const int W = Picture->w, H = Picture->h;
  // Colours in order of first appearance, top row first, as long as there are 256 or fewer.
  std::unordered_map<std::uint32_t, int> Index;
  std::vector<std::uint32_t> Palette;
  for (int Y = 0; Y < H && Palette.size() <= 256; ++Y) {
    const std::uint32_t* P = PixelRow(Picture, Y);
    for (int X = 0; X < W; ++X) {
      std::uint32_t C = Rgb(P[X]);
      // emplace succeeds only for a colour not seen before, and the number stored with it is the
      // place it is about to take in Palette. The 257th colour ends both loops, as the picture is
      // then written in 24 bits and the palette is not used.
      if (Index.emplace(C, int(Palette.size())).second) {
        Palette.push_back(C);
        if (Palette.size() > 256) break;
      }
    }
  }
  const bool Indexed = Palette.size() <= 256;
  const int Bits = Indexed ? 8 : 24;
  // Bitmap rows are padded to a multiple of four bytes. A width of 5 gives (40 + 31) / 32 * 4 = 8
  // bytes at 8 bits, and (120 + 31) / 32 * 4 = 16 at 24 bits.
  const std::size_t Stride = ((std::size_t(W) * Bits + 31) / 32) * 4;

  TByteVector B;
  // The 4 is the length of the name that follows it. After the name comes a 40-byte bitmap header,
  // then the palette if there is one, then the rows, with no bitmap file header in front.
  B.push_back(4);
  for (char C : std::string("TDIB")) B.push_back(std::uint8_t(C));
  PutLE32(B, 40);
  PutLE32(B, std::uint32_t(W));
  PutLE32(B, std::uint32_t(H));  // bottom-up
  PutLE16(B, 1);
  PutLE16(B, std::uint16_t(Bits));
  PutLE32(B, 0);  // uncompressed
  PutLE32(B, std::uint32_t(Stride * H));
  PutLE32(B, 2835);  // 72 dots per inch
  PutLE32(B, 2835);
  // The palette may be shorter than 256 entries, so its real length is stated here; a reader that
  // assumed 256 would look for the rows too far on.
  PutLE32(B, Indexed ? std::uint32_t(Palette.size()) : 0);
  PutLE32(B, 0);
  if (Indexed)
    for (std::uint32_t C : Palette) {
      B.push_back(std::uint8_t(C));
      B.push_back(std::uint8_t(C >> 8));
      B.push_back(std::uint8_t(C >> 16));
      B.push_back(0);
    }
  const std::size_t RowsAt = B.size();
  // The rows are filled with zeros first, so the padding bytes the loop below does not touch have
  // a fixed value and equal pictures encode to equal bytes.
  B.resize(RowsAt + Stride * std::size_t(H), 0);
  for (int Y = 0; Y < H; ++Y) {
    const std::uint32_t* P = PixelRow(Picture, Y);
    // The surface's top row goes last: with H = 3, row 0 lands in slot 2 and row 2 in slot 0. This
    // matches the positive height in the header.
    std::uint8_t* D = B.data() + RowsAt + std::size_t(H - 1 - Y) * Stride;
    for (int X = 0; X < W; ++X) {
      std::uint32_t C = Rgb(P[X]);
      if (Indexed) {
        // The colour is sure to be in Index: Indexed holds only if the counting pass ran through
        // the whole picture.
        D[X] = std::uint8_t(Index[C]);
      } else {
        D[3 * X] = std::uint8_t(C);
        D[3 * X + 1] = std::uint8_t(C >> 8);
        D[3 * X + 2] = std::uint8_t(C >> 16);
      }
    }
  }
  return B;
}

// --- Waves ---------------------------------------------------------------------------------

TByteVector BuildWaveFile(const TByteVector& Format, const TByteVector& Data) {
  TByteVector B;
  for (char C : std::string("RIFF")) B.push_back(std::uint8_t(C));
  // The RIFF length counts what follows it: the 4 bytes of "WAVE", two chunk headers of 8 and both
  // bodies. A 16-byte format with 1000 bytes of data gives 4 + 8 + 16 + 8 + 1000 = 1036, in a file
  // of 1044 bytes.
  PutLE32(B, std::uint32_t(4 + 8 + Format.size() + 8 + Data.size()));
  for (char C : std::string("WAVEfmt ")) B.push_back(std::uint8_t(C));
  PutLE32(B, std::uint32_t(Format.size()));
  B.insert(B.end(), Format.begin(), Format.end());
  for (char C : std::string("data")) B.push_back(std::uint8_t(C));
  PutLE32(B, std::uint32_t(Data.size()));
  B.insert(B.end(), Data.begin(), Data.end());
  return B;
}

TByteVector NormaliseWaveFile(const TByteVector& Bytes, const std::string& File) {
  if (Bytes.size() < 12 || std::memcmp(Bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(Bytes.data() + 8, "WAVE", 4) != 0)
    throw Exception(File + ": not a RIFF WAVE file");
  // Chunks as RIFF writers lay them out: a chunk of odd size is followed by a pad byte.
  TByteVector Format, Data;
  bool HaveFormat = false, HaveData = false;
  std::size_t Pos = 12;
  // Pos never passes the end of Bytes, so the unsigned subtraction cannot wrap. Fewer than 8 bytes
  // left cannot hold a chunk header and are ignored.
  while (Bytes.size() - Pos >= 8) {
    const std::uint8_t* Id = Bytes.data() + Pos;
    std::uint32_t Len = GetLE32(Id + 4);
    Pos += 8;
    if (Len > Bytes.size() - Pos) {
      // Some writers leave the data length unset when they stream: take what is there.
      if (std::memcmp(Id, "data", 4) != 0) throw Exception(File + ": a chunk runs past the end of the file");
      // In a 1044-byte file whose data starts at 44 and claims 0xFFFFFFFF bytes, Len becomes 1000.
      // Pos then reaches the end and the loop stops.
      Len = std::uint32_t(Bytes.size() - Pos);
    }
    // Other chunks, such as text tags, are stepped over and so dropped from the result. If a chunk
    // of either kind occurs twice, the last one is kept.
    if (std::memcmp(Id, "fmt ", 4) == 0) {
      Format.assign(Bytes.begin() + Pos, Bytes.begin() + Pos + Len);
      HaveFormat = true;
    } else if (std::memcmp(Id, "data", 4) == 0) {
      Data.assign(Bytes.begin() + Pos, Bytes.begin() + Pos + Len);
      HaveData = true;
    }
    Pos += Len;
    // The pad byte is skipped only if it is there, since a file may end right after an odd chunk.
    // This keeps Pos within Bytes for the loop's condition.
    if ((Len & 1) && Pos < Bytes.size()) ++Pos;
  }
  if (!HaveFormat || !HaveData) throw Exception(File + ": the \"fmt \" or \"data\" chunk is missing");
  // The fields sit at fixed offsets in the format chunk: tag at 0, channels at 2, bits at 14. A
  // chunk shorter than 16 bytes yields zeros, which the test below refuses because the tag must be
  // 1.
  const std::uint16_t Tag = Format.size() >= 16 ? GetLE16(Format.data()) : 0;
  const std::uint16_t Channels = Format.size() >= 16 ? GetLE16(Format.data() + 2) : 0;
  const std::uint16_t Bits = Format.size() >= 16 ? GetLE16(Format.data() + 14) : 0;
  if (Tag != 1 || (Bits != 8 && Bits != 16) || (Channels != 1 && Channels != 2))
    throw Exception(File + ": not 8- or 16-bit PCM sound in one or two channels");
  return BuildWaveFile(Format, Data);
}

// --- Pack ----------------------------------------------------------------------------------

TPackSections BuildSections(const std::vector<TManifestEntry>& Entries) {
  // Each kind has its own writer, so the manifest may mix kinds freely while each section keeps
  // its entries in manifest order. All three are opened before the loop, so a kind with no entries
  // still gives a section with an empty collection.
  TComponentWriter P, W, I;
  P.BeginSection("TPictureCollectionComponent");
  P.BeginCollection("List");
  W.BeginSection("TWaveCollectionComponent");
  W.BeginCollection("List");
  I.BeginSection("TBinList");
  I.BeginCollection("items");
  for (const auto& E : Entries) {
    switch (E.Kind) {
      case TEntryKind::Picture: {
        SurfacePtr S = LoadPictureFile(E.File, E.Transparent, E.Key);
        P.BeginItem();
        P.WriteString("Name", E.Name);
        P.WriteInteger("PatternHeight", E.PatternHeight);
        P.WriteInteger("PatternWidth", E.PatternWidth);
        P.WriteInteger("SkipHeight", E.SkipHeight);
        P.WriteInteger("SkipWidth", E.SkipWidth);
        P.WriteBinary("Picture.Data", EncodeDIBPicture(S.get()));
        P.WriteBoolean("SystemMemory", E.SystemMemory);
        P.WriteBoolean("Transparent", E.Transparent);
        P.WriteInteger("TransparentColor", std::int32_t(E.Key));
        P.EndItem();
        break;
      }
      case TEntryKind::Wave: {
        W.BeginItem();
        W.WriteBoolean("Looped", E.Looped);
        W.WriteInteger("MaxPlayingCount", E.MaxPlayingCount);
        W.WriteString("Name", E.Name);
        W.WriteBinary("Wave.WAVE", NormaliseWaveFile(ReadWholeFile(E.File), E.File));
        W.EndItem();
        break;
      }
      case TEntryKind::Item: {
        I.BeginItem();
        // Item names are stored in the form UpperItemName gives, unlike picture and wave names,
        // which go in as the manifest spells them.
        I.WriteString("name", UpperItemName(E.Name));
        I.WriteBinary("bin", ReadWholeFile(E.File));
        I.EndItem();
        break;
      }
    }
  }
  // The collection is closed before its section, the reverse of the opening order, and both before
  // the bytes are taken.
  for (TComponentWriter* C : {&P, &W, &I}) {
    C->EndCollection();
    C->EndSection();
  }
  return {P.TakeBytes(), W.TakeBytes(), I.TakeBytes()};
}

TByteVector AssemblePack(const TPackSections& Sections) {
  // The game refuses a body larger than this, so no such pack is made.
  const std::uint64_t Total =
      std::uint64_t(Sections.Pictures.size()) + Sections.Waves.size() + Sections.Items.size();
  if (Total > MaxPackBodySize)
    throw Exception("The pack's sections come to " + std::to_string(Total) +
                    " bytes; the game loads at most " + std::to_string(MaxPackBodySize));
  TByteVector Body;
  Body.reserve(Sections.Pictures.size() + Sections.Waves.size() + Sections.Items.size());
  for (const TByteVector* S : {&Sections.Pictures, &Sections.Waves, &Sections.Items})
    Body.insert(Body.end(), S->begin(), S->end());

  TByteVector Pack(PackHeaderSize, 0);
  // The header stays uncompressed and holds the sizes of the three sections before compression.
  // The body carries no separators of its own, so these sizes and the order pictures, waves, items
  // are what tells the sections apart.
  auto PutAt = [&](std::size_t At, std::size_t V) { SetLE32(&Pack[At], std::uint32_t(V)); };
  PutAt(PackPictureSizeAt, Sections.Pictures.size());
  PutAt(PackWaveSizeAt, Sections.Waves.size());
  PutAt(PackItemSizeAt, Sections.Items.size());

  // compressBound gives the largest size the compressed body can have, so the buffer is made that
  // big first. compress2 then sets Len to the real size, and the second resize cuts off the rest.
  uLongf Len = compressBound(uLong(Body.size()));
  Pack.resize(PackHeaderSize + Len);
  int R = compress2(Pack.data() + PackHeaderSize, &Len, Body.data(), uLong(Body.size()), Z_BEST_COMPRESSION);
  if (R != Z_OK) throw Exception(zError(R));
  Pack.resize(PackHeaderSize + Len);
  return Pack;
}

void BuildPack(const std::string& ManifestFile, const std::string& OutFile) {
  // The whole pack is made in memory before a file is opened, so an error in the manifest, a
  // picture or a wave leaves an existing OutFile as it was.
  TByteVector Pack = AssemblePack(BuildSections(ReadManifest(ManifestFile)));
  // Written beside the target and moved into place, so a failed build leaves no half pack.
  const std::string Temp = OutFile + ".part";
  try {
    WriteWholeFile(Temp, Pack);
  } catch (...) {
    std::remove(Temp.c_str());
    throw;
  }
  std::error_code Ec;
  // The temporary file is in the same folder as the target, so this is a rename within one file
  // system and not a copy.
  fs::rename(Temp, OutFile, Ec);
  if (Ec) {
    std::remove(Temp.c_str());
    throw Exception("Cannot create file \"" + OutFile + "\". " + Ec.message());
  }
}

void ListPack(const std::string& PackFile, bool SkipWaves, std::ostream& Out) {
  TDXImageList Pictures;
  TDXWaveList Waves;
  TBinList Items;
  // With SkipWaves set, a null pointer takes the place of the wave list, and the wave lines below
  // are left out by the same flag.
  LoadResourcePack(PackFile, &Pictures, SkipWaves ? nullptr : &Waves, &Items);
  for (int K = 0; K < Pictures.Items.Count(); ++K) {
    const TPictureCollectionItem& P = Pictures.Items[K];
    SDL_Surface* S = P.Picture.get();
    Out << "picture " << TerminalText(P.Name) << ' ' << (S ? S->w : 0) << 'x' << (S ? S->h : 0) << " pattern "
        << P.PatternWidth << 'x' << P.PatternHeight << " skip " << P.SkipWidth << 'x' << P.SkipHeight
        << " count " << P.PatternCount() << " transparent " << (P.Transparent ? 1 : 0) << " key "
        << Hex8(P.TransparentColor) << " crc32 " << Hex8(PictureCrc(S)) << '\n';
  }
  if (!SkipWaves)
    for (int K = 0; K < Waves.Items.Count(); ++K) {
      const TWaveCollectionItem& W = Waves.Items.Items(K);
      const auto& F = W.Wave.Format;
      // A format chunk under 16 bytes is too short for the fields read below; a listing shows
      // zeros for them instead of failing as NormaliseWaveFile does.
      const bool Full = F.size() >= 16;
      Out << "wave " << TerminalText(W.Name) << " fmt " << (Full ? GetLE16(F.data()) : 0) << " ch "
          << (Full ? GetLE16(F.data() + 2) : 0) << " rate " << (Full ? GetLE32(F.data() + 4) : 0) << " bits "
          << (Full ? GetLE16(F.data() + 14) : 0) << " bytes " << W.Wave.Data.size() << " looped "
          << (W.Looped ? 1 : 0) << " max " << W.MaxPlayingCount() << " crc32 " << Hex8(BytesCrc(W.Wave.Data))
          << '\n';
    }
  for (int K = 0; K < Items.items().Count(); ++K) {
    tbinitem& I = Items.items().Items(K);
    Out << "item " << TerminalText(I.name()) << " bytes " << I.bin().Bytes().size() << " crc32 "
        << Hex8(BytesCrc(I.bin().Bytes())) << '\n';
  }
}

std::string SafeFileName(const std::string& Name) {
  std::string S;
  for (char C : Name) {
    unsigned char U = static_cast<unsigned char>(C);
    // Separators and control characters are replaced one for one, so "a/b" becomes "a_b" and
    // cannot name a folder. Bytes from 0x80 up are kept, which leaves UTF-8 names readable.
    S += (C == '/' || C == '\\' || U < 0x20 || U == 0x7F) ? '_' : C;
  }
  if (S.size() > MaxFileNameBytes) {
    // S[Cut] is the first byte to be dropped. While it is a continuation byte the cut lies inside
    // a character, so it moves back to that character's first byte and the character is dropped
    // whole.
    std::size_t Cut = MaxFileNameBytes;
    while (Cut > 0 && (static_cast<unsigned char>(S[Cut]) & 0xC0) == 0x80) --Cut;
    S.resize(Cut);
  }
  // These names would mean the folder itself or its parent; with the underscore they become "_",
  // "_." and "_..", which are plain files.
  if (S.empty() || S == "." || S == "..") S = "_" + S;
  return S;
}

namespace {

// The length of the UTF-8 character at S[I] and its code point; 0 when the bytes there are
// not one well-formed character.
std::size_t Utf8Char(const std::string& S, std::size_t I, std::uint32_t& Code) {
  const auto B = [&](std::size_t K) { return static_cast<unsigned char>(S[K]); };
  const unsigned char C = B(I);
  // The first byte gives the length. 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could
  // only start overlong forms, so both ranges give 0.
  std::size_t N = C >= 0xF0 && C <= 0xF4 ? 4 : C >= 0xE0 ? 3 : C >= 0xC2 && C < 0xE0 ? 2 : 0;
  if (C >= 0xF5 || N == 0 || I + N > S.size()) return 0;
  // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2
  // 82 AC starts with 2, becomes 0x82 after the second byte and 0x20AC after the third.
  Code = C & (0xFF >> (N + 1));
  for (std::size_t K = 1; K < N; ++K) {
    if ((B(I + K) & 0xC0) != 0x80) return 0;
    Code = (Code << 6) | (B(I + K) & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  const std::uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (Code < Least[N] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return N;
}

// These are the invisible marks that change text direction. Printed raw, one of them in a name
// could make the rest of the line appear in another order.
bool ReordersText(std::uint32_t Code) {
  return Code == 0x200E || Code == 0x200F || Code == 0x061C || (Code >= 0x202A && Code <= 0x202E) ||
         (Code >= 0x2066 && Code <= 0x2069);
}

}  // namespace

std::string TerminalText(const std::string& Text, bool KeepSpaces, std::size_t MaxBytes) {
  std::string Out;
  bool Cut = false;
  auto Put = [&](const std::string& Piece) {
    // A piece goes in whole or not at all, so neither an escape nor a UTF-8 character is ever
    // split at the limit. The first piece that does not fit ends the loop through Cut.
    if (Out.size() + Piece.size() > MaxBytes)
      Cut = true;
    else
      Out += Piece;
  };
  for (std::size_t I = 0; I < Text.size() && !Cut;) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    std::uint32_t Code = 0;
    const std::size_t Char = C >= 0x80 ? Utf8Char(Text, I, Code) : 0;
    if (C == '\\') {
      // A backslash in the text is doubled, so a name that really contains the characters \x1b
      // cannot be mistaken for an escaped control byte.
      Put("\\\\");
      ++I;
    } else if ((C > 0x20 && C < 0x7F) || (C == ' ' && KeepSpaces)) {
      Put(std::string(1, char(C)));
      ++I;
    } else if (Char && Code >= 0xA0 && !ReordersText(Code)) {
      Put(Text.substr(I, Char));
      I += Char;
    } else {
      // Control characters, C1 controls, reordering marks and stray bytes: each byte as its code.
      const std::size_t N = std::max<std::size_t>(Char, 1);
      for (std::size_t K = 0; K < N && !Cut; ++K) {
        char Esc[8];
        std::snprintf(Esc, sizeof Esc, "\\x%02x", static_cast<unsigned char>(Text[I + K]));
        Put(Esc);
      }
      I += N;
    }
  }
  // The note comes on top of MaxBytes, so a shortened result can be longer than the limit. It
  // gives the length of the original text, not of the escaped one.
  if (Cut) Out += "...(" + std::to_string(Text.size()) + "-bytes)";
  return Out;
}

void ExtractPack(const std::string& PackFile, const std::string& Dir, std::ostream& Out) {
  TDXImageList Pictures;
  TDXWaveList Waves;
  TBinList Items;
  LoadResourcePack(PackFile, &Pictures, &Waves, &Items);

  // Names come from the pack: each becomes one file inside its kind's folder, and two
  // entries of one name get distinct files.
  std::set<std::string> Used;
  auto Target = [&](const std::string& Sub, const std::string& Name, const std::string& Ext) {
    fs::path Folder = fs::path(Dir) / Sub;
    fs::create_directories(Folder);
    std::string Base = SafeFileName(Name);
    std::string File = (Folder / (Base + Ext)).string();
    // Different names can turn into the same file name: "a/b" and "a\b" both give "a_b", so the
    // second is written as "a_b~2". Used holds full paths, so a picture and a wave of one name do
    // not affect each other.
    for (int N = 2; Used.count(File); ++N) File = (Folder / (Base + "~" + std::to_string(N) + Ext)).string();
    Used.insert(File);
    return File;
  };
  for (int K = 0; K < Pictures.Items.Count(); ++K) {
    const TPictureCollectionItem& P = Pictures.Items[K];
    // The name is claimed before the test for an empty picture, so an empty entry still takes its
    // number and a later entry of the same name gets the next one.
    const std::string File = Target("pictures", P.Name, ".png");
    if (!P.Picture) {
      Out << "picture " << TerminalText(P.Name) << ": empty, not written\n";
      continue;
    }
    if (IMG_SavePNG(P.Picture.get(), File.c_str()) != 0)
      throw Exception("Cannot create file \"" + File + "\". " + SDL_GetError());
    // The path is printed with its spaces and without a length limit, since a shortened path would
    // not lead to the file.
    Out << TerminalText(File, true, std::string::npos) << '\n';
  }
  for (int K = 0; K < Waves.Items.Count(); ++K) {
    const TWaveCollectionItem& W = Waves.Items.Items(K);
    const std::string File = Target("waves", W.Name, ".wav");
    WriteWholeFile(File, BuildWaveFile(W.Wave.Format, W.Wave.Data));
    Out << TerminalText(File, true, std::string::npos) << '\n';
  }
  for (int K = 0; K < Items.items().Count(); ++K) {
    tbinitem& I = Items.items().Items(K);
    // Items get no extension; their bytes are written exactly as the pack holds them, while waves
    // are first given their RIFF headers again.
    const std::string File = Target("items", I.name(), "");
    WriteWholeFile(File, I.bin().Bytes());
    Out << TerminalText(File, true, std::string::npos) << '\n';
  }
}
