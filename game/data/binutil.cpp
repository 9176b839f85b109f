/*
 * Holds named byte blocks and hands them out as streams by name. Items arrive when a reader target
 * walks the pack's item section and fills one new item per collection entry. A lookup then finds
 * the item by its capitalised name, unpacks it if needed and rewinds its stream. An item's bytes
 * are plain, deflated or released; bin() turns deflated bytes back into plain ones, while
 * release() is final.
 */
#include "binutil.h"

#include <zlib.h>

#include "compstream.h"

std::string UpperItemName(const std::string& Name) {
  std::string U = Name;
  for (char& C : U)
    if (C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
  return U;
}

// Items are held by pointer, so the returned reference stays good when later additions make the
// vector grow.
tbinitem& tbincollection::Add() {
  FItems.push_back(std::make_unique<tbinitem>());
  return *FItems.back();
}

void tbinitem::release() {
  // A fresh stream, so that the old one's whole buffer is freed (clearing keeps it).
  FItemBytes = std::make_unique<TMemoryStream>();
  FReleased = true;
  // Assigning a new vector frees the memory, and its emptiness keeps bin() from unpacking a
  // released item.
  FPacked = std::vector<std::uint8_t>();
  FUnpackedSize = 0;
}

TMemoryStream& tbinitem::bin() {
  if (!FPacked.empty()) {
    std::vector<std::uint8_t> Bytes(FUnpackedSize);
    uLongf Size = static_cast<uLongf>(Bytes.size());
    // The unpacked size must match the noted one exactly. On failure the packed bytes stay, so the
    // next call raises again.
    if (uncompress(Bytes.data(), &Size, FPacked.data(), static_cast<uLong>(FPacked.size())) != Z_OK ||
        Size != Bytes.size())
      throw Exception(FormatMessage("Item '%s' is damaged", FItemName));
    FItemBytes = std::make_unique<TMemoryStream>(std::move(Bytes));
    FPacked = std::vector<std::uint8_t>();
    FUnpackedSize = 0;
  }
  return *FItemBytes;
}

void tbinitem::pack() {
  if (FReleased || !FPacked.empty()) return;
  const std::vector<std::uint8_t>& Bytes = FItemBytes->Bytes();
  if (Bytes.empty()) return;
  // The fastest level: the skins are large even areas of colour, which it takes to a tenth.
  std::vector<std::uint8_t> Packed(compressBound(static_cast<uLong>(Bytes.size())));
  uLongf Size = static_cast<uLongf>(Packed.size());
  if (compress2(Packed.data(), &Size, Bytes.data(), static_cast<uLong>(Bytes.size()), Z_BEST_SPEED) != Z_OK ||
      Size >= Bytes.size())
    return;
  Packed.resize(Size);
  Packed.shrink_to_fit();
  // The size is noted before the plain stream is replaced, since bin() needs it to size its
  // buffer.
  FUnpackedSize = Bytes.size();
  FPacked = std::move(Packed);
  FItemBytes = std::make_unique<TMemoryStream>();
}

namespace {

// Only the request is capitalised: "skin" finds a stored "SKIN", but a stored "Skin" is never
// found.
tbinitem* FirstNamed(std::vector<std::unique_ptr<tbinitem>>& Items, const std::string& Name) {
  const std::string Wanted = UpperItemName(Name);
  for (auto& Item : Items)
    if (Item->name() == Wanted) return Item.get();
  return nullptr;
}

}  // namespace

TMemoryStream* tbincollection::FindStream(const std::string& Name) {
  tbinitem* Item = FirstNamed(FItems, Name);
  if (!Item) return nullptr;
  // Checked before bin(), which would hand out a released item's empty stream without complaint.
  if (Item->released())
    throw EItemReleased(
        FormatMessage("Item '%s' is no longer loaded: it was released after its first use", Item->name()));
  Item->bin().SetPosition(0);
  return &Item->bin();
}

bool tbincollection::Release(const std::string& Name) {
  tbinitem* Item = FirstNamed(FItems, Name);
  if (!Item) return false;
  Item->release();
  return true;
}

// True means the item was found, even when pack() left it as it was.
bool tbincollection::Pack(const std::string& Name) {
  tbinitem* Item = FirstNamed(FItems, Name);
  if (!Item) return false;
  Item->pack();
  return true;
}

TBinList::TBinList() : FItemCollection(std::make_unique<tbincollection>()) {}
TBinList::~TBinList() = default;

namespace {

// A tbinitem as the stream describes it: "name" and the binary "bin".
class TBinItemReader : public TReadTarget {
 public:
  explicit TBinItemReader(tbinitem& Item) : FItem(Item) {}
  std::string ClassName() const override { return "tbinitem"; }
  bool ReadProperty(const std::string& Name, TComponentReader& R) override {
    if (Name == "name") {
      FItem.setname(R.ReadString());
    } else if (Name == "bin") {
      TBinaryView V = R.ReadBinary();
      // Clearing first makes a repeated "bin" property replace the earlier bytes.
      TMemoryStream& S = FItem.bin();
      S.Clear();
      S.WriteBuffer(V.Data, V.Size);
      S.SetPosition(0);
    } else {
      return false;
    }
    return true;
  }

 private:
  tbinitem& FItem;
};

// The list as the root object of the item section.
class TBinListReader : public TReadTarget {
 public:
  explicit TBinListReader(tbincollection& Items) : FItems(Items) {}
  std::string ClassName() const override { return "TBinList"; }
  bool ReadProperty(const std::string& Name, TComponentReader& R) override {
    // The values are dropped but must be read, so that the reader reaches the next property name.
    if (Name == "left" || Name == "top" || Name == "tag") {
      R.ReadInteger();
    } else if (Name == "items") {
      R.ReadCollection([this]() -> TReadTarget& {
        // ReadCollection fills this target after the callback returns, so it is kept in a field
        // until the next item replaces it.
        FCurrent = std::make_unique<TBinItemReader>(FItems.Add());
        return *FCurrent;
      });
    } else {
      return false;
    }
    return true;
  }

 private:
  tbincollection& FItems;
  std::unique_ptr<TBinItemReader> FCurrent;
};

}  // namespace

// Nothing is cleared first: a second section adds to the list, and items read before an error stay
// in it.
void TBinList::ReadFromReader(TComponentReader& Reader) {
  TBinListReader Root(*FItemCollection);
  Reader.ReadSection(Root);
}

void TBinList::ReadFromStream(TMemoryStream& Stream) {
  TComponentReader Reader(Stream);
  ReadFromReader(Reader);
}
