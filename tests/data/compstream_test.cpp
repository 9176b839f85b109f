// The component-stream reader: every value tag, collections, dotted and case-insensitive
// property names, colour identifiers, and each framing error.
#include "compstream.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "fixtures.h"

namespace {

// Records every property it is given, by its lower-case dotted path.
class TRecorder : public TReadTarget {
 public:
  // Path is the prefix put before each key: empty for a root or a collection item, "sub." for the
  // held object.
  explicit TRecorder(std::string Path = "") : FPath(std::move(Path)) {}
  // Error messages carry this name: a failure on Str reads "Error reading TRecorder.Str", although
  // the section's own class name is TRecorderComponent.
  std::string ClassName() const override { return "TRecorder"; }
  // The start of the name picks the typed read, and that read rejects a stored value of another
  // kind. Names arrive in lower case, so INT32 is recorded as "int32". False means there is no
  // such property: "colour" does not start with "color", matches no other branch either, and ends
  // in the error "does not exist".
  bool ReadProperty(const std::string& Name, TComponentReader& R) override {
    const std::string Key = FPath + Name;
    if (Name.rfind("int", 0) == 0)
      Values[Key] = std::to_string(R.ReadInteger());
    else if (Name.rfind("str", 0) == 0)
      Values[Key] = R.ReadString();
    else if (Name.rfind("bool", 0) == 0)
      Values[Key] = R.ReadBoolean() ? "true" : "false";
    else if (Name.rfind("color", 0) == 0)
      Values[Key] = std::to_string(R.ReadColor());
    else if (Name.rfind("bin", 0) == 0) {
      TBinaryView V = R.ReadBinary();
      // Built with an explicit size so that zero bytes survive: a, 0, b stays three characters
      // long.
      Values[Key] = std::string(reinterpret_cast<const char*>(V.Data), V.Size);
    } else if (Name == "list") {
      R.ReadCollection([this]() -> TReadTarget& {
        // The callback runs once for each item and hands out a fresh target. Holding it by pointer
        // keeps its address stable while Items grows.
        Items.push_back(std::make_unique<TRecorder>());
        return *Items.back();
      });
    } else
      return false;
    return true;
  }
  TReadTarget* SubObject(const std::string& Name) override {
    // Null tells the reader that no such object is held, so Other.Int fails.
    if (Name != "sub") return nullptr;
    // Made on first use and then kept, so Sub.Int and sUb.iNt2 are recorded by the same object.
    if (!Sub) Sub = std::make_unique<TRecorder>(FPath + "sub.");
    return Sub.get();
  }
  std::map<std::string, std::string> Values;
  std::vector<std::unique_ptr<TRecorder>> Items;
  std::unique_ptr<TRecorder> Sub;

 private:
  std::string FPath;
};

// A section whose root properties are written by Body.
template <class F>
TBytes Section(F Body) {
  TComponentWriter W;
  W.BeginSection("TRecorderComponent", "Holder1");
  Body(W);
  W.EndSection();
  return W.TakeBytes();
}

// Gives the message of the failed read. The text returned on success contains none of the expected
// fragments, so a case that wrongly succeeds fails its check. Exceptions of other types pass
// through and fail the test.
std::string ReadError(const TBytes& B) {
  TRecorder Root;
  TComponentReader R(B.data(), B.size());
  try {
    R.ReadSection(Root);
  } catch (const EReadError& E) {
    return E.Message();
  }
  return "no error";
}

TEST(ComponentStream, ReadsEveryValueKind) {
  TBytes B = Section([](TComponentWriter& W) {
    W.WriteInteger("Int8", -5);
    W.WriteInteger("Int16", -3000);
    W.WriteInteger("INT32", 70000);
    W.WriteString("StrShort", "kelp");
    // 300 characters are more than a one-byte length can count, so this needs the long string
    // form.
    W.WriteString("StrLong", std::string(300, 'x'));
    W.WriteBoolean("BoolTrue", true);
    W.WriteBoolean("BoolFalse", false);
    W.WriteIdent("BoolIdent", "TRUE");
    W.WriteIdent("BoolIdent2", "false");
    W.WriteIdent("ColorRed", "clRed");
    W.WriteIdent("ColorFace", "CLBTNFACE");
    W.WriteIdent("ColorNone", "clnone");
    W.WriteIdent("ColorFirst", "clScrollBar");
    W.WriteIdent("ColorLast", "clInfoBk");
    W.WriteIdent("ColorDk", "cl3DDkShadow");
    W.WriteInteger("ColorInt", 0x123456);
    W.WriteBinary("Bin", TBytes{'a', 0, 'b'});
    W.WriteInteger("Sub.Int", 9);  // a dotted name reaches the held object
    W.WriteInteger("sUb.iNt2", 10);
  });
  TRecorder Root;
  TComponentReader R(B.data(), B.size());
  R.ReadSection(Root);
  // The read must use up the whole section, including the marks that close it.
  EXPECT_EQ(R.Position(), B.size());
  // Whole maps are compared, so an extra or missing property fails too. Colours are compared as
  // unsigned decimal text: 0x80000000 must give 2147483648, not a negative number. Red sits in the
  // lowest byte.
  const std::map<std::string, std::string> Want = {{"int8", "-5"},
                                                   {"int16", "-3000"},
                                                   {"int32", "70000"},
                                                   {"strshort", "kelp"},
                                                   {"strlong", std::string(300, 'x')},
                                                   {"booltrue", "true"},
                                                   {"boolfalse", "false"},
                                                   {"boolident", "true"},
                                                   {"boolident2", "false"},
                                                   {"colorred", std::to_string(0x0000FF)},
                                                   {"colorface", std::to_string(0x8000000Fu)},
                                                   {"colornone", std::to_string(0x1FFFFFFF)},
                                                   {"colorfirst", std::to_string(0x80000000u)},
                                                   {"colorlast", std::to_string(0x80000018u)},
                                                   {"colordk", std::to_string(0x80000015u)},
                                                   {"colorint", std::to_string(0x123456)},
                                                   {"bin", std::string("a\0b", 3)}};
  EXPECT_EQ(Root.Values, Want);
  ASSERT_TRUE(Root.Sub);
  // The dotted properties are found only here, under their prefixed keys; Root.Values holds none
  // of them.
  EXPECT_EQ(Root.Sub->Values, (std::map<std::string, std::string>{{"sub.int", "9"}, {"sub.int2", "10"}}));
}

TEST(ComponentStream, CollectionsAndRootHeader) {
  // Hand-made: the root has a flags byte with a child position, items with and without
  // an index in front, and the section is followed by unrelated bytes.
  TComponentWriter W;
  // The length is passed explicitly because the header contains zero bytes, at which a plain C
  // string would end.
  W.WriteRaw("\xFF\x0A\x00NAME\x00\x30\x10\x00\x00\x00\x00TPF0", 18);
  W.WriteByte(0xF2);
  W.WriteIntegerValue(3);
  W.WriteShortString("TRecorderComponent");
  W.WriteShortString("");
  W.BeginCollection("List");
  W.BeginItem();
  W.WriteString("Str", "first");
  W.EndItem();
  // An index in front of an item neither moves it nor leaves a gap: this one is still recorded as
  // Items[1].
  W.WriteIntegerValue(1000);
  W.BeginItem();
  W.WriteString("Str", "second");
  W.EndItem();
  // An item without properties still counts and gets its own empty recorder.
  W.BeginItem();
  W.EndItem();
  W.EndCollection();
  // The first zero ends the root's property list, the second its child list.
  W.WriteByte(0);
  W.WriteByte(0);
  // Taken before the unrelated bytes are added, so the position check proves that the reader stops
  // exactly at the section's end.
  const std::size_t End = W.Bytes().size();
  W.WriteRaw("next", 4);
  TRecorder Root;
  TComponentReader R(W.Bytes().data(), W.Bytes().size());
  R.ReadSection(Root);
  EXPECT_EQ(R.Position(), End);
  ASSERT_EQ(Root.Items.size(), 3u);
  EXPECT_EQ(Root.Items[0]->Values["str"], "first");
  EXPECT_EQ(Root.Items[1]->Values["str"], "second");
  EXPECT_TRUE(Root.Items[2]->Values.empty());
}

TEST(ComponentStream, FramingErrors) {
  const TBytes Good = Section([](TComponentWriter& W) { W.WriteString("Str", "x"); });
  // Works on a copy, so each case differs from the good section in one byte only.
  auto Patched = [&](std::size_t At, std::uint8_t V) {
    TBytes B = Good;
    B[At] = V;
    return B;
  };
  // Offset of the TPF0 signature: 3 leading bytes, 18 characters of name, its closing zero and 6
  // more bytes give 28. Cutting at this offset plus 6 leaves the signature and just two bytes of
  // the root header.
  const std::size_t Tpf0 = 3 + std::string("TRECORDERCOMPONENT").size() + 1 + 6;
  auto Props = [](auto Body) { return Section(Body); };
  struct TCase {
    const char* Name;
    TBytes Bytes;
    // A fragment to be found anywhere in the message, not the full text.
    const char* Expect;
  };
  const std::vector<TCase> Cases = {
      {"empty", {}, "no resource header"},
      {"no 0xFF", Patched(0, 0xFE), "no resource header"},
      {"resource type 11", Patched(1, 11), "no resource header"},
      {"resource name without its end", TBytes{0xFF, 10, 0, 'A', 'B'}, "cut short"},
      {"no TPF0", Patched(Tpf0, 'X'), "TPF0"},
      {"root header cut short", TBytes(Good.begin(), Good.begin() + Tpf0 + 6), "root object"},
      {"object name no identifier",
       [] {
         TComponentWriter W;
         W.BeginSection("TRecorderComponent", "1st");
         W.EndSection();
         return W.TakeBytes();
       }(),
       "not a valid component name"},
      {"unknown property", Props([](TComponentWriter& W) { W.WriteString("Colour", "x"); }),
       "Property Colour does not exist"},
      {"unknown held object", Props([](TComponentWriter& W) { W.WriteInteger("Other.Int", 1); }),
       "does not exist"},
      {"string given an integer", Props([](TComponentWriter& W) { W.WriteInteger("Str", 1); }),
       "Error reading TRecorder.Str: Invalid property value"},
      {"integer given a string", Props([](TComponentWriter& W) { W.WriteString("Int", "1"); }),
       "Invalid property value"},
      {"boolean given a wrong identifier", Props([](TComponentWriter& W) { W.WriteIdent("Bool", "Maybe"); }),
       "Invalid property value"},
      {"unknown colour identifier", Props([](TComponentWriter& W) { W.WriteIdent("Color", "clKelp"); }),
       "Invalid property value"},
      {"binary given a string", Props([](TComponentWriter& W) { W.WriteString("Bin", "x"); }),
       "Invalid property value"},
      {"collection item without its start", Props([](TComponentWriter& W) {
         // After an index only an item's start may follow; the next byte is something else.
         W.BeginCollection("List");
         W.WriteIntegerValue(1);
         W.WriteByte(0x06);
       }),
       "collection item"},
      {"child objects",
       [&] {
         TBytes B = Good;
         // The last byte normally closes the empty child list; any other value there announces a
         // child, which the reader refuses.
         B.back() = 0xF0;
         return B;
       }(),
       "child objects"},
      {"no child list", TBytes(Good.begin(), Good.end() - 1), "child list"},
      {"property list without end", TBytes(Good.begin(), Good.end() - 2), "has no end"},
      {"binary running past the end",
       [&] {
         TBytes B = Props([](TComponentWriter& W) { W.WriteBinary("Bin", TBytes{1, 2, 3}); });
         // Counted from the end: 2 closing bytes, 3 data bytes, 4 length bytes. This hits the
         // length's lowest byte, turning 3 into 200 with only 5 bytes left.
         B[B.size() - 2 - 3 - 4] = 200;  // the length field
         return B;
       }(),
       "Error reading TRecorder.Bin: Stream read error"},
      {"long string running past the end",
       [&] {
         TBytes B = Props([](TComponentWriter& W) { W.WriteString("Str", std::string(300, 'y')); });
         // The length is stored lowest byte first, so the byte just before the text is its
         // highest: 300 becomes 0x7F00012C, far beyond the data yet still positive as a signed
         // 32-bit number.
         B[B.size() - 2 - 300 - 1] = 0x7F;  // the length's top byte
         return B;
       }(),
       "Stream read error"},
  };
  for (const auto& C : Cases) {
    std::string Msg = ReadError(C.Bytes);
    EXPECT_NE(Msg.find(C.Expect), std::string::npos) << C.Name << ": " << Msg;
  }
}

}  // namespace
