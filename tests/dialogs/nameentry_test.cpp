// The name box of a new high score under the dummy video driver: typing, Backspace, the
// length limit, every way of closing, and the answer source that stands in for the player.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogtestutil.h"
#include "nameentry.h"

namespace {

using dlgtest::Middle;

// Fixture that runs one TNameBox through its real modal loop. Tests queue input first and then
// call Execute, which works through the queue until the box closes and returns the name to keep.
// Watchdog aborts a modal form still open after 60 seconds, so a lost closing event fails the test
// instead of hanging it.
class NameEntry : public testing::Test {
 protected:
  void SetUp() override {
    // The skin must be in Items before the box is made from that list.
    dlgtest::AddItem(Items, "frname", dlgtest::SkinBmp(265, 152));
    Main.reset(NewForm<TForm>(nullptr));
    Box = NewForm<TNameBox>(Main.get(), Items);
  }
  void TearDown() override { Main.reset(); }

  TBinList Items;
  std::unique_ptr<TForm> Main;
  TNameBox* Box = nullptr;
  dlgtest::TWatchdog Watchdog;
};

void Type(TForm* F, const char* Text) {
  // One text event a character, as a keyboard gives them.
  for (const char* P = Text; *P; ++P) {
    // PushText takes a string, so each character gets its own terminator.
    const char One[2] = {*P, 0};
    PushText(F, One);
  }
}

void Press(TForm* F, SDL_Keycode Key) {
  PushKey(F, true, Key);
  PushKey(F, false, Key);
}

TEST_F(NameEntry, KeysTypeTheNameAndEveryWayOfClosingKeepsTheRightOne) {
  TNameBox* B = Box;
  struct TWay {
    const char* What;
    std::function<void()> Input;
    std::string Kept;
  } Ways[] = {
      {"typed and Enter", [B] { Type(B, "Mara"); Press(B, SDLK_RETURN); }, "Mara"},
      {"a full name of 12, the rest ignored", [B] { Type(B, "ABCDEFGHIJKLMNO"); Press(B, SDLK_RETURN); },
       "ABCDEFGHIJKL"},
      {"Backspace takes back", [B] { Type(B, "Maxx"); Press(B, SDLK_BACKSPACE); Press(B, SDLK_BACKSPACE);
         // "Maxx" less two characters leaves "Ma", and "ra" completes "Mara".
         Type(B, "ra"); Press(B, SDLK_KP_ENTER); }, "Mara"},
      {"Backspace on nothing", [B] { Press(B, SDLK_BACKSPACE); Type(B, "Q"); Press(B, SDLK_RETURN); }, "Q"},
      {"typed and OK", [B] { Type(B, "Zed"); TPoint P = Middle(B->okbut); PushClick(B, P.X, P.Y); }, "Zed"},
      {"spaces only", [B] { Type(B, "    "); Press(B, SDLK_RETURN); }, "Last One"},
      {"nothing typed", [B] { Press(B, SDLK_RETURN); }, "Last One"},
      {"Esc", [B] { Type(B, "Zed"); Press(B, SDLK_ESCAPE); }, "Last One"},
      {"close button", [B] { Type(B, "Zed"); TPoint P = Middle(B->closebut); PushClick(B, P.X, P.Y); }, "Last One"},
      {"system close", [B] { Type(B, "Zed"); PushWindowEvent(B, SDL_WINDOWEVENT_CLOSE); }, "Last One"},
      {"only printable ASCII", [B] { PushText(B, "\xC3\xA9"); Type(B, "A~"); Press(B, SDLK_TAB);
         // The two-byte character and Tab must both be dropped, while "~", the last printable
         // ASCII character, is kept.
         Press(B, SDLK_RETURN); }, "A~"},
  };
  for (const TWay& W : Ways) {
    SCOPED_TRACE(W.What);
    // This only queues the events; they take effect inside Execute. The same box serves every way,
    // so text left over from one round would spoil the next.
    W.Input();
    EXPECT_EQ(B->Execute(12345, 2, "Last One"), W.Kept);
    EXPECT_FALSE(B->Visible());
    ASSERT_FALSE(Watchdog.Fired) << "the box did not close";
  }
}

TEST_F(NameEntry, ShowsThePlaceAndScoreAndTheNameAsTyped) {
  int Looked = 0;
  // Posted ahead of the typing, so it sees the box while the name is still empty. Place 2 counts
  // from zero and shows as "place 3".
  Application->Post([this, &Looked] {
    ++Looked;
    EXPECT_NE(Box->NewsLabel->Caption().find("place 3"), std::string::npos) << Box->NewsLabel->Caption();
    EXPECT_NE(Box->NewsLabel->Caption().find("45"), std::string::npos);
    EXPECT_NE(Box->NameLabel->Caption().find("GAME B"), std::string::npos) << "the default shows while empty";
  });
  Type(Box, "Ann");
  // Queued between the last letter and Enter, the only point where the full name is in and the box
  // still open.
  Application->Post([this, &Looked] {
    ++Looked;
    EXPECT_EQ(Box->Typed(), "Ann");
    EXPECT_EQ(Box->NameLabel->Caption(), "Ann_");
  });
  Press(Box, SDLK_RETURN);
  EXPECT_EQ(Box->Execute(12345, 2, "GAME B"), "Ann");
  // Without this count, callbacks that never ran would let the test pass.
  EXPECT_EQ(Looked, 2);
  EXPECT_FALSE(Watchdog.Fired);
}

// The base class installs this object as the answer source for its lifetime and restores the
// previous one afterwards.
class TNames : public dlgtest::TRecordingAnswers {
 public:
  std::string Next;
  std::string Asked;
  std::string AnswerName(const std::string& DefaultName) override {
    Asked = DefaultName;
    return Next;
  }
};

TEST_F(NameEntry, TheAnswerSourceTypesTheNameWithoutShowingTheBox) {
  TNames Names;
  struct TCase {
    std::string Given, Kept;
  } Cases[] = {{"Bo", "Bo"}, {"  Bo Ray ", "Bo Ray"}, {"", "GAME A"}, {"   ", "GAME A"},
               {"1234567890123", "123456789012"}, {std::string("A\0B", 3), "AB"}};
  // Given names follow the typing rules: outer spaces go, 13 characters are cut to 12, and a blank
  // result gives the default. The explicit length 3 keeps the NUL inside the string, so its
  // removal is tested.
  for (const TCase& C : Cases) {
    Names.Next = C.Given;
    EXPECT_EQ(Box->Execute(5, 0, "GAME A"), C.Kept) << C.Given;
    EXPECT_EQ(Names.Asked, "GAME A");
    EXPECT_FALSE(Box->Visible());
  }
}

}  // namespace
