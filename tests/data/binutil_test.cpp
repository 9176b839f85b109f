// The named item list: lookup by capitalised name, first match, shared streams, and
// reading the pack's item section.
#include "binutil.h"

#include <gtest/gtest.h>

#include "compstream.h"
#include "fixtures.h"

namespace {

void AddItem(TBinList& L, const std::string& Name, const std::string& Bytes) {
  tbinitem& I = L.items().Add();
  I.setname(Name);
  I.bin().WriteBuffer(Bytes.data(), Bytes.size());
}

std::string Content(TMemoryStream* S) {
  if (!S) return "<none>";
  auto B = S->ReadAll();
  return std::string(B.begin(), B.end());
}

TEST(BinList, FindStreamCapitalisesTheRequestOnly) {
  TBinList L;
  AddItem(L, "FRFRAMESH", "skin");
  AddItem(L, "Mtitle", "stored with a small letter");
  AddItem(L, "\xC3\x84PFEL-1!", "accented");  // "Ä" in UTF-8 stays as it is
  AddItem(L, "DUP", "first");
  AddItem(L, "DUP", "second");
  AddItem(L, "", "empty name");
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"frframesh", "skin"},
      {"FRFRAMESH", "skin"},
      {"FrFrameSh", "skin"},
      {"frframesh ", "<none>"},
      {"mtitle", "<none>"},
      {"Mtitle", "<none>"},
      {"MTITLE", "<none>"},
      {"\xC3\x84pfel-1!", "accented"},
      {"\xC3\xA4pfel-1!", "<none>"},  // "ä" is not one of a to z
      {"dup", "first"},
      {"", "empty name"},
  };
  for (const auto& [Ask, Want] : Cases) EXPECT_EQ(Content(L.FindStream(Ask)), Want) << "'" << Ask << "'";
}

TEST(BinList, TheSameStreamComesBackAtPositionZero) {
  TBinList L;
  AddItem(L, "MPB1", "music");
  TMemoryStream* A = L.FindStream("mpb1");
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(Content(A), "music");
  EXPECT_EQ(A->Position(), 5);
  TMemoryStream* B = L.FindStream("mpb1");
  EXPECT_EQ(A, B);
  EXPECT_EQ(B->Position(), 0);
  EXPECT_EQ(Content(B), "music");
}

// A packed item holds its bytes deflated and gives them back whole when next looked up;
// one that would not shrink, or is released, stays as it is.
TEST(BinList, PackedItemsGiveTheirBytesBackWhole) {
  TBinList L;
  std::string Skin;
  for (int I = 0; I < 200000; ++I) Skin += char(I / 3000);  // even runs, as a skin has
  std::string Noise;
  std::uint32_t Seed = 1;
  for (int I = 0; I < 5000; ++I) Noise += char((Seed = Seed * 1103515245u + 12345u) >> 24);
  AddItem(L, "FRHELP", Skin);
  AddItem(L, "NOISE", Noise);
  AddItem(L, "GONE", "x");
  ASSERT_TRUE(L.Pack("frhelp"));
  ASSERT_TRUE(L.Pack("noise"));
  EXPECT_FALSE(L.Pack("nothing"));
  L.Release("gone");
  EXPECT_FALSE(L.Pack("gone") && L.items().Items(2).packed());

  EXPECT_TRUE(L.items().Items(0).packed());
  EXPECT_FALSE(L.items().Items(1).packed()) << "random bytes do not shrink";
  TMemoryStream* S = L.FindStream("FRHELP");
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(Content(S), Skin);
  EXPECT_FALSE(L.items().Items(0).packed());
  EXPECT_EQ(Content(L.FindStream("noise")), Noise);

  // Packed again and released: nothing is left of it.
  L.Pack("frhelp");
  L.Release("frhelp");
  EXPECT_FALSE(L.items().Items(0).packed());
  EXPECT_THROW(L.FindStream("frhelp"), EItemReleased);
}

TEST(BinList, AReleasedItemFreesItsBytesAndRaisesOnLookup) {
  TBinList L;
  AddItem(L, "FRHELP", std::string(100000, 'h'));
  AddItem(L, "MTITLE", "music");
  AddItem(L, "DUP", "first");
  AddItem(L, "DUP", "second");

  EXPECT_TRUE(L.Release("frhelp"));
  EXPECT_TRUE(L.Release("dup"));
  EXPECT_FALSE(L.Release("frnothing"));

  tbinitem& Help = L.items().Items(0);
  EXPECT_TRUE(Help.released());
  EXPECT_EQ(Help.name(), "FRHELP");
  EXPECT_EQ(Help.bin().Bytes().capacity(), 0u) << "the buffer itself is given back";
  for (const char* Name : {"frhelp", "FRHELP", "dup"}) {
    SCOPED_TRACE(Name);
    try {
      L.FindStream(Name);
      ADD_FAILURE() << "a released item was found";
    } catch (const EItemReleased& E) {
      EXPECT_NE(std::string(E.what()).find(UpperItemName(Name)), std::string::npos) << E.what();
    }
  }
  // The others stay as they were; a missing item is still simply absent.
  EXPECT_FALSE(L.items().Items(1).released());
  EXPECT_EQ(Content(L.FindStream("MTITLE")), "music");
  EXPECT_EQ(Content(L.FindStream("frnothing")), "<none>");
}

TEST(BinList, ReadsTheItemSection) {
  TComponentWriter W;
  W.BeginSection("TBinList");
  W.WriteInteger("Tag", 0);
  W.BeginCollection("items");
  for (auto [Name, Bytes] : {std::pair<std::string, std::string>{"FRHELP", std::string("BM\0\1", 4)},
                             {"mgameover", "MThd"},
                             {"FRHELP", "later"}}) {
    W.BeginItem();
    W.WriteString("name", Name);
    W.WriteBinary("BIN", TBytes(Bytes.begin(), Bytes.end()));
    W.EndItem();
  }
  W.EndCollection();
  W.EndSection();
  TBytes Section = W.TakeBytes();
  const std::size_t End = Section.size();
  PutStr(Section, "trailing");

  TBinList L;
  TMemoryStream S(Section);
  L.ReadFromStream(S);
  EXPECT_EQ(S.Position(), std::int64_t(End));
  ASSERT_EQ(L.items().Count(), 3);
  EXPECT_EQ(L.items().Items(1).name(), "mgameover");  // stored as given
  EXPECT_EQ(Content(L.FindStream("frhelp")), std::string("BM\0\1", 4));
  EXPECT_EQ(L.FindStream("mgameover"), nullptr);

  // A section with an unknown property fails and keeps what was read before it.
  TComponentWriter Bad;
  Bad.BeginSection("TBinList");
  Bad.BeginCollection("items");
  Bad.BeginItem();
  Bad.WriteString("name", "A");
  Bad.EndItem();
  Bad.BeginItem();
  Bad.WriteString("size", "1");
  Bad.EndItem();
  Bad.EndCollection();
  Bad.EndSection();
  TBinList L2;
  TMemoryStream S2(Bad.TakeBytes());
  try {
    L2.ReadFromStream(S2);
    FAIL() << "no error";
  } catch (const EReadError& E) {
    EXPECT_STREQ(E.what(), "Error reading tbinitem.size: Property size does not exist");
  }
  EXPECT_EQ(L2.items().Count(), 2);
}

}  // namespace
