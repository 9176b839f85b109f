// The named item list: opaque byte blocks (window skins, panel pictures, music), each under
// a name, read from the resource pack's item section and handed out as streams by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vclclasses.h"

class TComponentReader;

// One named item: its name as stored and its bytes.
class tbinitem {
 public:
  tbinitem() = default;
  tbinitem(const tbinitem&) = delete;
  tbinitem& operator=(const tbinitem&) = delete;

  const std::string& name() const { return FItemName; }
  void setname(const std::string& Value) { FItemName = Value; }
  // The item's own bytes; the list owns the stream. A released item's stream is empty. A
  // packed item is unpacked first (raises when its packed bytes are damaged).
  TMemoryStream& bin();

  // Keeps the bytes deflated until they are next asked for: an item read once, later on
  // (a dialog's skin), then holds a small part of its size. An item that would not shrink
  // stays as it is.
  void pack();
  bool packed() const { return !FPacked.empty(); }

  // Gives the item's bytes back to the system once every reader has made what it needs
  // of them (a window skin, once its window exists). The item keeps its name, and a later
  // lookup of it raises EItemReleased rather than finding nothing or reading no bytes.
  void release();
  bool released() const { return FReleased; }

 private:
  std::string FItemName;
  std::unique_ptr<TMemoryStream> FItemBytes = std::make_unique<TMemoryStream>();
  bool FReleased = false;
  std::vector<std::uint8_t> FPacked;  // the deflated bytes while packed
  std::size_t FUnpackedSize = 0;
};

// Raised on a lookup of an item whose bytes were released.
class EItemReleased : public Exception {
 public:
  using Exception::Exception;
};

// The items in the order they were added (index 0 first).
class tbincollection {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  tbinitem& Items(int Index) { return *FItems.at(static_cast<std::size_t>(Index)); }
  tbinitem& Add();
  void Clear() { FItems.clear(); }

  // The stream of the first item whose stored name equals the request in capitals (only
  // a to z change), positioned at 0; null when no item matches. The stream stays owned by
  // the item: read it at once, neither free nor keep it. Raises EItemReleased when that
  // item's bytes were released.
  TMemoryStream* FindStream(const std::string& Name);
  // Releases the bytes of the item a lookup of Name finds; false when there is none.
  bool Release(const std::string& Name);
  // Packs the item a lookup of Name finds (see tbinitem::pack); false when there is none.
  bool Pack(const std::string& Name);

 private:
  std::vector<std::unique_ptr<tbinitem>> FItems;
};

class TBinList {
 public:
  TBinList();
  ~TBinList();
  TBinList(const TBinList&) = delete;
  TBinList& operator=(const TBinList&) = delete;

  tbincollection& items() { return *FItemCollection; }
  TMemoryStream* FindStream(const std::string& Name) { return FItemCollection->FindStream(Name); }
  bool Release(const std::string& Name) { return FItemCollection->Release(Name); }
  bool Pack(const std::string& Name) { return FItemCollection->Pack(Name); }

  // Reads the item section of a resource pack: one component stream whose root is this
  // list, from the stream's position to right after the section. Items are appended in
  // stream order. Raises on a section that does not follow the format.
  void ReadFromStream(TMemoryStream& Stream);
  void ReadFromReader(TComponentReader& Reader);

 private:
  std::unique_ptr<tbincollection> FItemCollection;
};

// Capitalises a name as the item lookup does: a to z become A to Z, every other byte stays.
std::string UpperItemName(const std::string& Name);
