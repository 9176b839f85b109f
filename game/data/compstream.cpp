/*
 * Reads and writes binary sections of named, tagged values. The reader moves one position through
 * memory, and the value readers take their bytes through Take(), which checks the bounds.
 * ReadSection goes through the headers, then ReadProperties passes each value to the target
 * object, which calls back into the reader for the kind it expects; collections lead back into
 * ReadProperties for their items. Errors gain the object and property name once, at the innermost
 * list. The writer appends to a byte buffer and fills in the section's length at the end, so its
 * Begin and End calls must pair up and nest as the data does.
 */
#include "compstream.h"

#include <cstring>
#include <utility>

#include "byteorder.h"

namespace {

const char* const InvalidValue = "Invalid property value";

struct TColorIdent {
  const char* Name;
  TColor Color;
};

// The named colours, then the system colours: 0x80000000 plus the system colour index.
const TColorIdent ColorIdents[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
};

// Accepts ASCII letters, digits and underscores, with no digit in front: "Item_1" passes, "1Item"
// and the empty string do not.
bool IsIdentifier(const std::string& S) {
  if (S.empty()) return false;
  auto Letter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'; };
  if (!Letter(S[0])) return false;
  for (char C : S)
    if (!Letter(C) && !(C >= '0' && C <= '9')) return false;
  return true;
}

}  // namespace

std::string LowerName(const std::string& Name) {
  std::string L = Name;
  for (char& C : L)
    if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
  return L;
}

// Both sides are lowered, so "CLRED" finds clRed. Color is left untouched when nothing matches.
bool IdentToColor(const std::string& Ident, TColor& Color) {
  const std::string L = LowerName(Ident);
  for (const auto& E : ColorIdents)
    if (LowerName(E.Name) == L) {
      Color = E.Color;
      return true;
    }
  return false;
}

// --- Reader ------------------------------------------------------------------------------

TComponentReader::TComponentReader(const std::uint8_t* Data, std::size_t Size, std::size_t Pos)
    : FData(Data), FSize(Size), FPos(Pos > Size ? Size : Pos) {}

// Takes the stream's memory and position as they are now, so the stream must outlive the reader
// and not be changed while it reads.
TComponentReader::TComponentReader(TMemoryStream& Stream)
    : TComponentReader(Stream.Memory(), Stream.Bytes().size(), std::size_t(Stream.Position())) {
  FStream = &Stream;
}

void TComponentReader::Sync() {
  if (FStream) FStream->SetPosition(std::int64_t(FPos));
}

// Comparing with what is left, rather than adding Count to the position, cannot overflow even for
// a huge length from the data. FPos never exceeds FSize here, as the constructor clamps it. With
// 10 bytes and FPos at 8, a Count of 3 is more than the 2 left and raises, leaving FPos at 8.
const std::uint8_t* TComponentReader::Take(std::size_t Count) {
  if (Count > FSize - FPos) throw EReadError("Stream read error");
  const std::uint8_t* P = FData + FPos;
  FPos += Count;
  return P;
}

std::uint8_t TComponentReader::ReadByte() { return *Take(1); }

// The count decides the length, so zero bytes inside the text are kept.
std::string TComponentReader::ReadCharacters(std::size_t Count) {
  const std::uint8_t* P = Take(Count);
  return std::string(reinterpret_cast<const char*>(P), Count);
}

std::string TComponentReader::ReadShortString() { return ReadCharacters(ReadByte()); }

std::uint8_t TComponentReader::ReadTag() { return ReadByte(); }

// The order is that of the bytes. Sync comes last, so a bound stream keeps its old position when
// any part raises.
void TComponentReader::ReadSection(TReadTarget& Root) {
  ReadResourceHeader();
  ReadSignature();
  std::string ClassName, ObjectName;
  ReadRootHeader(ClassName, ObjectName);
  ReadProperties(Root);
  ReadChildList();
  Sync();
}

void TComponentReader::ReadResourceHeader() {
  // The length test comes first, so the three bytes looked at are sure to exist.
  if (Remaining() < 3 || FData[FPos] != 0xFF || FData[FPos + 1] != 10 || FData[FPos + 2] != 0)
    throw EReadError("Invalid stream format: the section has no resource header");
  FPos += 3;
  // The resource name, ended by a zero byte, then the memory flags and the data length.
  const void* Zero = std::memchr(FData + FPos, 0, Remaining());
  if (!Zero) throw EReadError("Invalid stream format: the resource header is cut short");
  // Continues just after the zero byte that ends the name.
  FPos = std::size_t(static_cast<const std::uint8_t*>(Zero) - FData) + 1;
  if (Remaining() < 6) throw EReadError("Invalid stream format: the resource header is cut short");
  // Two bytes of flags and four of length are skipped; the length is not compared with the data.
  FPos += 6;
}

void TComponentReader::ReadSignature() {
  if (Remaining() < 4 || std::memcmp(FData + FPos, "TPF0", 4) != 0)
    throw EReadError("Invalid stream format: the \"TPF0\" signature is missing");
  FPos += 4;
}

void TComponentReader::ReadRootHeader(std::string& ClassName, std::string& ObjectName) {
  try {
    // A first byte from 0xF0 to 0xFF is taken as flags rather than as the length of the class
    // name. 0xF2, for example, has bit 0x02 set, so a tagged integer follows before the name.
    if (Remaining() > 0 && (FData[FPos] & 0xF0) == 0xF0) {
      std::uint8_t Flags = ReadByte();
      if (Flags & 0x02) ReadIntegerOfTag(ReadTag());  // the child position, unused
    }
    ClassName = ReadShortString();
    ObjectName = ReadShortString();
  } catch (const EReadError& E) {
    throw EReadError(
        std::string("Invalid stream format: the root object's header is damaged (") + E.what() + ")", true);
  }
  // An empty object name is allowed; any other must be an identifier.
  if (!ObjectName.empty() && !IsIdentifier(ObjectName))
    throw EReadError("Invalid stream format: \"" + ObjectName + "\" is not a valid component name", true);
}

// Reads name and value pairs until a zero byte. The target must consume exactly its value, because
// the next name is expected right behind it.
void TComponentReader::ReadProperties(TReadTarget& Target) {
  for (;;) {
    if (Remaining() == 0)
      throw EReadError("Invalid stream format: the property list of " + Target.ClassName() + " has no end",
                       true);
    // A name starts with its length, so a zero here can only be the end of the list, and no
    // property can have an empty name.
    if (FData[FPos] == vaNull) {
      ++FPos;
      return;
    }
    std::string Name;
    try {
      Name = ReadShortString();
    } catch (const EReadError&) {
      throw EReadError("Invalid stream format: a property name of " + Target.ClassName() + " is cut short",
                       true);
    }
    // "Picture.Data": every part before the last names an object held by the previous one.
    TReadTarget* Obj = &Target;
    std::size_t Start = 0;
    for (;;) {
      std::size_t Dot = Name.find('.', Start);
      if (Dot == std::string::npos) break;
      // For "Picture.Data" the first dot is at 7: "picture" is asked for its object, Start becomes
      // 8, and "data" is left for ReadProperty below.
      TReadTarget* Sub = Obj->SubObject(LowerName(Name.substr(Start, Dot - Start)));
      if (!Sub)
        throw EReadError(
            "Error reading " + Target.ClassName() + "." + Name + ": Property " + Name + " does not exist",
            true);
      Obj = Sub;
      Start = Dot + 1;
    }
    try {
      // The unknown-property error is raised inside the try so that the handler below adds the
      // object and property to it.
      if (!Obj->ReadProperty(LowerName(Name.substr(Start)), *this))
        throw EReadError("Property " + Name + " does not exist");
    } catch (const EReadError& E) {
      // An error from a nested item already names its own object and property, so the outer lists
      // pass it on unchanged.
      if (E.HasContext()) throw;
      throw EReadError("Error reading " + Target.ClassName() + "." + Name + ": " + E.what(), true);
    }
  }
}

// Expects the single zero byte of an empty list, which follows the one that ended the root's
// properties.
void TComponentReader::ReadChildList() {
  if (Remaining() == 0)
    throw EReadError("Invalid stream format: the section ends before its child list", true);
  if (FData[FPos] != vaNull)
    throw EReadError("Invalid stream format: the section holds child objects, which no list accepts", true);
  ++FPos;
}

// Takes a tag already read, for callers that must look at it first, such as ReadColor and
// ReadCollection.
std::int32_t TComponentReader::ReadIntegerOfTag(std::uint8_t Tag) {
  switch (Tag) {
    case vaInt8:
      // The signed casts extend the sign: the byte 0xFF gives -1, not 255.
      return std::int8_t(ReadByte());
    case vaInt16: {
      return std::int16_t(GetLE16(Take(2)));
    }
    case vaInt32:
      return std::int32_t(GetLE32(Take(4)));
    default:
      throw EReadError(InvalidValue);
  }
}

std::int32_t TComponentReader::ReadInteger() { return ReadIntegerOfTag(ReadTag()); }

std::string TComponentReader::ReadString() {
  switch (ReadTag()) {
    case vaString:
      return ReadShortString();
    case vaLString:
      // The four-byte length is checked against the data before the string is made, so a damaged
      // length raises instead of asking for that much memory.
      return ReadCharacters(GetLE32(Take(4)));
    default:
      throw EReadError(InvalidValue);
  }
}

bool TComponentReader::ReadBoolean() {
  switch (ReadTag()) {
    case vaFalse:
      return false;
    case vaTrue:
      return true;
    // A boolean may also be stored as the identifier "True" or "False", in any case.
    case vaIdent: {
      std::string Ident = LowerName(ReadShortString());
      if (Ident == "false") return false;
      if (Ident == "true") return true;
      throw EReadError(InvalidValue);
    }
    default:
      throw EReadError(InvalidValue);
  }
}

// A colour is either a known identifier or a plain integer. The tag is read once and handed on,
// since it cannot be read again.
TColor TComponentReader::ReadColor() {
  std::uint8_t Tag = ReadTag();
  if (Tag == vaIdent) {
    TColor C;
    if (!IdentToColor(ReadShortString(), C)) throw EReadError(InvalidValue);
    return C;
  }
  return TColor(ReadIntegerOfTag(Tag));
}

// Returns a view into the section's memory without copying, so a caller that keeps the bytes must
// copy them.
TBinaryView TComponentReader::ReadBinary() {
  if (ReadTag() != vaBinary) throw EReadError(InvalidValue);
  std::size_t Size = GetLE32(Take(4));
  const std::uint8_t* P = Take(Size);
  return {P, Size};
}

// Items follow one another until a zero tag. ReadProperties consumes the zero that ends an item,
// so the zero seen here ends the collection.
void TComponentReader::ReadCollection(const std::function<TReadTarget&()>& AddItem) {
  if (ReadTag() != vaCollection) throw EReadError(InvalidValue);
  for (;;) {
    std::uint8_t Tag = ReadTag();
    if (Tag == vaNull) return;
    // An item may begin with its index, which is read and ignored.
    if (Tag == vaInt8 || Tag == vaInt16 || Tag == vaInt32) {
      ReadIntegerOfTag(Tag);
      Tag = ReadTag();
    }
    if (Tag != vaList) throw EReadError("Invalid stream format: a collection item is expected");
    // AddItem runs only once an item is known to begin. The object it returns must live until
    // ReadProperties is done with it.
    ReadProperties(AddItem());
  }
}

// --- Writer ------------------------------------------------------------------------------

void TComponentWriter::Put32(std::uint32_t V) { PutLE32(FBytes, V); }

void TComponentWriter::WriteRaw(const void* Data, std::size_t Size) {
  const auto* P = static_cast<const std::uint8_t*>(Data);
  FBytes.insert(FBytes.end(), P, P + Size);
}

// The length has to fit in one byte, hence the limit of 255; nothing is written when it is
// exceeded.
void TComponentWriter::WriteShortString(const std::string& S) {
  if (S.size() > 255) throw Exception("Name too long for the component stream: " + S.substr(0, 40) + "...");
  FBytes.push_back(std::uint8_t(S.size()));
  WriteRaw(S.data(), S.size());
}

// Picks the smallest tag, low byte first: 127 becomes 02 7F, 300 (0x012C) becomes 03 2C 01, and
// -129 becomes 03 7F FF.
void TComponentWriter::WriteIntegerValue(std::int32_t V) {
  if (V >= -128 && V <= 127) {
    FBytes.push_back(vaInt8);
    FBytes.push_back(std::uint8_t(V));
  } else if (V >= -32768 && V <= 32767) {
    FBytes.push_back(vaInt16);
    FBytes.push_back(std::uint8_t(V));
    FBytes.push_back(std::uint8_t(V >> 8));
  } else {
    FBytes.push_back(vaInt32);
    Put32(std::uint32_t(V));
  }
}

void TComponentWriter::BeginSection(const std::string& ClassName, const std::string& ObjectName) {
  FSectionStart = FBytes.size();
  FBytes.push_back(0xFF);
  FBytes.push_back(10);
  FBytes.push_back(0);
  std::string Upper = ClassName;
  for (char& C : Upper)
    if (C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
  WriteRaw(Upper.data(), Upper.size());
  FBytes.push_back(0);
  FBytes.push_back(0x30);  // memory flags: moveable, pure
  FBytes.push_back(0x10);
  // The length is not known yet, so its place is remembered and four zero bytes hold it until
  // EndSection. FLengthAt keeps one place only, so a section must be ended before the next begins.
  FLengthAt = FBytes.size();
  Put32(0);
  WriteRaw("TPF0", 4);
  WriteShortString(ClassName);
  WriteShortString(ObjectName);
}

void TComponentWriter::EndSection() {
  FBytes.push_back(vaNull);  // end of the root's properties
  FBytes.push_back(vaNull);  // the empty child list
  // The length counts what follows its own four bytes. An empty "TBinList" section has FLengthAt
  // at 14 and ends at 34 bytes, giving 16: signature 4, class name 9, empty object name 1, two end
  // marks.
  SetLE32(&FBytes[FLengthAt], std::uint32_t(FBytes.size() - FLengthAt - 4));
}

void TComponentWriter::WriteInteger(const std::string& Name, std::int32_t Value) {
  WriteShortString(Name);
  WriteIntegerValue(Value);
}

void TComponentWriter::WriteString(const std::string& Name, const std::string& Value) {
  WriteShortString(Name);
  // The limit matches the one in WriteShortString, so the short form never raises for a value; 256
  // bytes already take the long tag.
  if (Value.size() <= 255) {
    FBytes.push_back(vaString);
    WriteShortString(Value);
  } else {
    FBytes.push_back(vaLString);
    Put32(std::uint32_t(Value.size()));
    WriteRaw(Value.data(), Value.size());
  }
}

// The tag itself is the value, so no bytes follow it.
void TComponentWriter::WriteBoolean(const std::string& Name, bool Value) {
  WriteShortString(Name);
  FBytes.push_back(Value ? vaTrue : vaFalse);
}

void TComponentWriter::WriteIdent(const std::string& Name, const std::string& Ident) {
  WriteShortString(Name);
  FBytes.push_back(vaIdent);
  WriteShortString(Ident);
}

void TComponentWriter::WriteBinary(const std::string& Name, const std::uint8_t* Data, std::size_t Size) {
  // Checked before the name goes out, so a refused value leaves no half-written property; the size
  // field has 32 bits.
  if (Size > 0xFFFFFFFFu) throw Exception("Value too large for the component stream: " + Name);
  WriteShortString(Name);
  FBytes.push_back(vaBinary);
  Put32(std::uint32_t(Size));
  WriteRaw(Data, Size);
}

// Must be followed by BeginItem, the item's properties and EndItem for each item, then
// EndCollection.
void TComponentWriter::BeginCollection(const std::string& Name) {
  WriteShortString(Name);
  FBytes.push_back(vaCollection);
}

void TComponentWriter::BeginItem() { FBytes.push_back(vaList); }
// Ends the item's property list, while the same byte from EndCollection ends the run of items.
// Leaving one out would make the reader take the next byte for a name or an item.
void TComponentWriter::EndItem() { FBytes.push_back(vaNull); }
void TComponentWriter::EndCollection() { FBytes.push_back(vaNull); }
