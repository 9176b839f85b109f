// The binary component-stream format in which the resource pack stores its three lists:
// a resource header, the "TPF0" signature, a root object with a list of named, tagged
// property values (collections of items among them) and an empty child list.
//
// TComponentReader reads one such section from memory into objects that describe their
// own properties (TReadTarget); TComponentWriter writes one, for the pack tool and tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vclclasses.h"

// Value tags of the component stream.
enum TValueType : std::uint8_t {
  vaNull = 0x00,
  vaList = 0x01,
  vaInt8 = 0x02,
  vaInt16 = 0x03,
  vaInt32 = 0x04,
  vaExtended = 0x05,
  vaString = 0x06,
  vaIdent = 0x07,
  vaFalse = 0x08,
  vaTrue = 0x09,
  vaBinary = 0x0A,
  vaSet = 0x0B,
  vaLString = 0x0C,
  vaNil = 0x0D,
  vaCollection = 0x0E,
};

// A section that does not follow the stream format. The message names what was wrong and,
// inside a property list, which object and property were being read.
class EReadError : public Exception {
 public:
  explicit EReadError(const std::string& Msg, bool HasContext = false)
      : Exception(Msg), FHasContext(HasContext) {}
  bool HasContext() const { return FHasContext; }

 private:
  bool FHasContext;
};

// A binary value inside the section being read; valid while the section's memory lives.
struct TBinaryView {
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
};

class TComponentReader;

// An object that receives properties from a component stream.
class TReadTarget {
 public:
  virtual ~TReadTarget() = default;
  // The class name used in error messages.
  virtual std::string ClassName() const = 0;
  // Reads the value of property Name (lower-case, no dots) from R. Returns false when the
  // object has no such property; the reader then fails.
  virtual bool ReadProperty(const std::string& Name, TComponentReader& R) = 0;
  // The object held by property Name (lower-case), through which dotted names such as
  // "Picture.Data" reach their property; null when there is none.
  virtual TReadTarget* SubObject(const std::string& Name) {
    (void)Name;
    return nullptr;
  }
};

// Names in the stream compare without regard to case: both sides go through this.
std::string LowerName(const std::string& Name);

// Colour identifiers ("clRed", "clBtnFace", ...), matched without regard to case.
bool IdentToColor(const std::string& Ident, TColor& Color);

class TComponentReader {
 public:
  // Reads the memory Data[0..Size) from Pos on.
  TComponentReader(const std::uint8_t* Data, std::size_t Size, std::size_t Pos = 0);
  // Reads from a memory stream's position; the stream's position follows with Sync().
  explicit TComponentReader(TMemoryStream& Stream);

  std::size_t Position() const { return FPos; }
  std::size_t Remaining() const { return FSize - FPos; }
  // Moves the bound memory stream (if any) to where the reader stands.
  void Sync();

  // A whole section: resource header, signature, root header, the root's properties into
  // Root, and the empty child list. Leaves the reader right after the section.
  void ReadSection(TReadTarget& Root);

  // The parts of a section, in stream order.
  void ReadResourceHeader();
  void ReadSignature();
  void ReadRootHeader(std::string& ClassName, std::string& ObjectName);
  void ReadProperties(TReadTarget& Target);
  void ReadChildList();

  // Values of the kinds a property accepts. Each raises EReadError for a tag the kind does
  // not accept or a value running past the end of the data.
  std::int32_t ReadInteger();
  std::string ReadString();
  bool ReadBoolean();
  TColor ReadColor();
  TBinaryView ReadBinary();
  // A collection: calls AddItem for each item, in stream order, and reads the item's
  // properties into the object it returns.
  void ReadCollection(const std::function<TReadTarget&()>& AddItem);

 private:
  std::uint8_t ReadByte();
  const std::uint8_t* Take(std::size_t Count);
  std::string ReadShortString();
  std::uint8_t ReadTag();
  std::int32_t ReadIntegerOfTag(std::uint8_t Tag);
  std::string ReadCharacters(std::size_t Count);

  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos;
  TMemoryStream* FStream = nullptr;
};

// Writes one section. Integers take the smallest tag that holds them; strings of up to
// 255 characters the short tag.
class TComponentWriter {
 public:
  // Begins a section with its resource header and root object. The resource name is the
  // class name in capitals.
  void BeginSection(const std::string& ClassName, const std::string& ObjectName = "");
  // Ends the root's property list and its child list and completes the resource header.
  void EndSection();

  void WriteInteger(const std::string& Name, std::int32_t Value);
  void WriteString(const std::string& Name, const std::string& Value);
  void WriteBoolean(const std::string& Name, bool Value);
  void WriteIdent(const std::string& Name, const std::string& Ident);
  void WriteBinary(const std::string& Name, const std::uint8_t* Data, std::size_t Size);
  void WriteBinary(const std::string& Name, const std::vector<std::uint8_t>& Data) {
    WriteBinary(Name, Data.data(), Data.size());
  }
  void BeginCollection(const std::string& Name);
  void BeginItem();
  void EndItem();
  void EndCollection();

  // Raw pieces, for hand-made streams.
  void WriteByte(std::uint8_t B) { FBytes.push_back(B); }
  void WriteShortString(const std::string& S);
  void WriteIntegerValue(std::int32_t Value);
  void WriteRaw(const void* Data, std::size_t Size);

  const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(FBytes); }

 private:
  void Put32(std::uint32_t V);
  std::vector<std::uint8_t> FBytes;
  std::size_t FSectionStart = 0;
  std::size_t FLengthAt = 0;
};
