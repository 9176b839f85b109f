// The name box of a new high score under the dummy video driver: typing, the editing keys,
// the characters refused, every way of closing, the news of a game won or lost, and the
// answer source that stands in for the player.
#include "nameentry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogtestutil.h"

namespace {

using dlgtest::Middle;

// Nothing here deletes Box: it is made with Main as its first argument, and only Main is reset.
// Each test queues its input first and then calls Execute, which works through the queue until the
// box closes.
class NameEntry : public testing::Test {
 protected:
  void SetUp() override {
    // The skin has to be in Items before the box is made from that list below.
    dlgtest::AddItem(Items, "frname", dlgtest::SkinBmp(265, 152));
    Main.reset(NewForm<TForm>(nullptr));
    Box = NewForm<TNameBox>(Main.get(), Items);
    Box->Dialogs = &Set;
  }
  // Main goes while Items and Set, which the box was given, are still alive.
  void TearDown() override { Main.reset(); }

  TBinList Items;
  TDialogs Set;
  std::unique_ptr<TForm> Main;
  TNameBox* Box = nullptr;
  dlgtest::TWatchdog Watchdog;
};

// Splits Text by bytes, so it suits ASCII only; a character of several UTF-8 bytes has to go to
// PushText whole, as the tests with an accented letter do.
void Type(TForm* F, const char* Text) {
  // One text event a character, as a keyboard gives them.
  for (const char* P = Text; *P; ++P) {
    const char One[2] = {*P, 0};
    PushText(F, One);
  }
}

void Press(TForm* F, SDL_Keycode Key) {
  PushKey(F, true, Key);
  PushKey(F, false, Key);
}

// All rows share one box, so each also checks that Execute starts with an empty name, whatever the
// row before left typed. Every row's input must end in something that closes the box, or Execute
// would run on until the watchdog fires.
TEST_F(NameEntry, KeysTypeTheNameAndEveryWayOfClosingKeepsTheRightOne) {
  TNameBox* B = Box;
  struct TWay {
    const char* What;
    std::function<void()> Input;
    std::string Kept;
  } Ways[] = {
      {"typed and Enter",
       [B] {
         Type(B, "Mara");
         Press(B, SDLK_RETURN);
       },
       "Mara"},
      {"a full name of 12, the rest ignored",
       [B] {
         // Fifteen letters are sent and the last three, M to O, are dropped.
         Type(B, "ABCDEFGHIJKLMNO");
         Press(B, SDLK_RETURN);
       },
       "ABCDEFGHIJKL"},
      {"Backspace takes back",
       [B] {
         // "Maxx" loses two characters to become "Ma", then gains "ra". The keypad's Enter accepts
         // the name like the main one.
         Type(B, "Maxx");
         Press(B, SDLK_BACKSPACE);
         Press(B, SDLK_BACKSPACE);
         Type(B, "ra");
         Press(B, SDLK_KP_ENTER);
       },
       "Mara"},
      {"Backspace on nothing",
       [B] {
         Press(B, SDLK_BACKSPACE);
         Type(B, "Q");
         Press(B, SDLK_RETURN);
       },
       "Q"},
      {"typed and OK",
       [B] {
         Type(B, "Zed");
         TPoint P = Middle(B->okbut);
         PushClick(B, P.X, P.Y);
       },
       "Zed"},
      {"spaces only",
       [B] {
         Type(B, "    ");
         Press(B, SDLK_RETURN);
       },
       "Last One"},
      {"nothing typed", [B] { Press(B, SDLK_RETURN); }, "Last One"},
      {"Esc",
       [B] {
         Type(B, "Zed");
         Press(B, SDLK_ESCAPE);
       },
       "Last One"},
      {"close button",
       [B] {
         Type(B, "Zed");
         TPoint P = Middle(B->closebut);
         PushClick(B, P.X, P.Y);
       },
       "Last One"},
      {"system close",
       [B] {
         Type(B, "Zed");
         PushWindowEvent(B, SDL_WINDOWEVENT_CLOSE);
       },
       "Last One"},
      {"only printable ASCII",
       [B] {
         // The two bytes arrive as one text event and leave nothing in the name. Tab neither types
         // nor closes, so Enter still finds "A~".
         PushText(B, "\xC3\xA9");
         Type(B, "A~");
         Press(B, SDLK_TAB);
         Press(B, SDLK_RETURN);
       },
       "A~"},
      {"Left and typing in between",
       [B] {
         // Two steps left from the end of "Mra" put the caret after the M, where the "a" goes in.
         Type(B, "Mra");
         Press(B, SDLK_LEFT);
         Press(B, SDLK_LEFT);
         Type(B, "a");
         Press(B, SDLK_RETURN);
       },
       "Mara"},
      {"Home, End and Right",
       [B] {
         // "ar" becomes "Mar" with the caret after the M; End is needed before the last "a" for it
         // to land at the end. Home and two steps right then give "Ma|ra" for the dash.
         Type(B, "ar");
         Press(B, SDLK_HOME);
         Type(B, "M");
         Press(B, SDLK_END);
         Type(B, "a");
         Press(B, SDLK_HOME);
         Press(B, SDLK_RIGHT);
         Press(B, SDLK_RIGHT);
         Type(B, "-");
         Press(B, SDLK_RETURN);
       },
       "Ma-ra"},
      {"Delete takes the one after the caret",
       [B] {
         // Delete at "Ma|xra" takes the x. The second Delete, at the end, has nothing after the
         // caret and must change nothing.
         Type(B, "Maxra");
         Press(B, SDLK_HOME);
         Press(B, SDLK_RIGHT);
         Press(B, SDLK_RIGHT);
         Press(B, SDLK_DELETE);
         Press(B, SDLK_END);
         Press(B, SDLK_DELETE);
         Press(B, SDLK_RETURN);
       },
       "Mara"},
      {"Backspace before the caret",
       [B] {
         // Backspace at "Max|ra" takes the x; at the start of the name, both Backspace and Left do
         // nothing.
         Type(B, "Maxra");
         Press(B, SDLK_LEFT);
         Press(B, SDLK_LEFT);
         Press(B, SDLK_BACKSPACE);
         Press(B, SDLK_HOME);
         Press(B, SDLK_BACKSPACE);
         Press(B, SDLK_LEFT);
         Press(B, SDLK_RETURN);
       },
       "Mara"},
      {"a full name takes nothing in between",
       [B] {
         // The Z is refused rather than pushing the L off the end.
         Type(B, "ABCDEFGHIJKL");
         Press(B, SDLK_HOME);
         Type(B, "Z");
         Press(B, SDLK_RETURN);
       },
       "ABCDEFGHIJKL"},
  };
  for (const TWay& W : Ways) {
    SCOPED_TRACE(W.What);
    W.Input();
    EXPECT_EQ(B->Execute(12345, 2, "Last One"), W.Kept);
    EXPECT_FALSE(B->Visible());
    ASSERT_FALSE(Watchdog.Fired) << "the box did not close";
  }
}

TEST_F(NameEntry, ShowsThePlaceAndScoreAndTheNameAsTyped) {
  int Looked = 0;
  // Posted calls take their turn among the queued input, so this one sees the box before "Ann" is
  // typed and the next one after it.
  Application->Post([this, &Looked] {
    ++Looked;
    // The place passed to Execute counts from 0, so 2 is shown as place 3.
    EXPECT_NE(Box->NewsLabel->Caption().find("place 3"), std::string::npos) << Box->NewsLabel->Caption();
    // Looking for the last two digits alone works with or without a thousands separator in 12345.
    EXPECT_NE(Box->NewsLabel->Caption().find("45"), std::string::npos);
    EXPECT_NE(Box->NameLabel->Caption().find("GAME B"), std::string::npos) << "the default shows while empty";
  });
  Type(Box, "Ann");
  Application->Post([this, &Looked] {
    ++Looked;
    EXPECT_EQ(Box->Typed(), "Ann");
    EXPECT_EQ(Box->NameLabel->Caption(), "Ann");
  });
  Press(Box, SDLK_RETURN);
  EXPECT_EQ(Box->Execute(12345, 2, "GAME B"), "Ann");
  // Without this count, a look that never ran would let its checks pass unnoticed.
  EXPECT_EQ(Looked, 2);
  EXPECT_FALSE(Watchdog.Fired);
}

TEST_F(NameEntry, AWonGameSaysSo) {
  for (bool Won : {false, true}) {
    std::string News;
    Application->Post([this, &News] { News = Box->NewsLabel->Caption(); });
    Press(Box, SDLK_RETURN);
    Box->Execute(45000, 0, "GAME A", Won);
    // Checks both directions: the word must be there for a won game and absent otherwise.
    EXPECT_EQ(News.find("won") != std::string::npos, Won) << News;
    // Leaving out the P accepts either case, and the line break keeps "place 10" from matching.
    EXPECT_NE(News.find("lace 1\r\n"), std::string::npos) << News;
  }
}

// The caret stands where the next character goes: it moves right as the text grows and
// back to the start with Home.
TEST_F(NameEntry, TheCaretShowsWhereTheNextCharacterGoes) {
  std::vector<int> Caret;
  // Queues a look at the caret, checking its index and noting the bar's position for the
  // comparisons after Execute.
  auto Look = [this, &Caret](std::size_t At) {
    Application->Post([this, &Caret, At] {
      EXPECT_EQ(Box->Caret(), At);
      Caret.push_back(Box->CaretBar->Left());
    });
  };
  Look(0);
  Type(Box, "Wm");
  Look(2);
  Press(Box, SDLK_LEFT);
  Look(1);
  Press(Box, SDLK_HOME);
  Look(0);
  Press(Box, SDLK_RETURN);
  Box->Execute(5, 0, "GAME A");
  ASSERT_EQ(Caret.size(), 4u);
  EXPECT_GT(Caret[1], Caret[2]);
  EXPECT_GT(Caret[2], Caret[3]);
  EXPECT_EQ(Caret[3], Caret[0]);
  EXPECT_GE(Caret[3], Box->NameLabel->Left() - 2) << "in the name's well";
}

// A character the table cannot keep is refused out loud: the sound, and a hint in the
// news's place until the next key that is taken.
TEST_F(NameEntry, ACharacterTheTableCannotKeepIsRefusedWithASoundAndAHint) {
  int Knocks = 0;
  Box->OnRefused = [&Knocks] { ++Knocks; };
  struct TLook {
    int Knocks;
    bool Hint;
  };
  std::vector<TLook> Seen;
  auto Look = [this, &Knocks, &Seen] {
    Application->Post([this, &Knocks, &Seen] {
      // The hint and the news share one place, so exactly one of them shows at any look.
      EXPECT_NE(Box->HintLabel->Visible(), Box->NewsLabel->Visible());
      Seen.push_back({Knocks, Box->HintLabel->Visible()});
    });
  };
  Type(Box, "Ren");
  Look();
  PushText(Box, "\xC3\xA9");  // é
  Look();
  Type(Box, "e");
  Look();
  PushText(Box, "\xE2\x82\xAC");  // €
  // Refused as well, but Left is a key that is taken, so the next look finds the count at 2 and
  // the hint gone.
  Press(Box, SDLK_LEFT);
  Look();
  // The name is "Rene" with the caret before the last e. Eight digits fill it to 12 characters and
  // the 9 is the third refusal.
  Type(Box, "123456789");  // the last of them one too many
  Look();
  Press(Box, SDLK_TAB);  // a key, not a character: nothing said
  Press(Box, SDLK_RETURN);
  EXPECT_EQ(Box->Execute(5, 0, "GAME A"), "Ren12345678e");
  ASSERT_EQ(Seen.size(), 5u);
  // Each pair is the refusals so far and whether the hint shows.
  const int Want[][2] = {{0, 0}, {1, 1}, {1, 0}, {2, 0}, {3, 1}};
  for (std::size_t I = 0; I < Seen.size(); ++I) {
    EXPECT_EQ(Seen[I].Knocks, Want[I][0]) << "look " << I;
    EXPECT_EQ(Seen[I].Hint, Want[I][1] != 0) << "look " << I;
  }
  // Starts as true so that the test fails if the posted look never runs.
  bool HintAgain = true;
  Application->Post(
      [this, &HintAgain] { HintAgain = Box->HintLabel->Visible() || !Box->NewsLabel->Visible(); });
  Press(Box, SDLK_ESCAPE);
  Box->Execute(5, 0, "GAME A");
  EXPECT_FALSE(HintAgain) << "the next showing starts with the news";
}

// Answers with Next in the player's stead and notes the default name it was offered.
class TNames : public dlgtest::TRecordingAnswers {
 public:
  using TRecordingAnswers::TRecordingAnswers;
  std::string Next;
  std::string Asked;
  std::string AnswerName(const std::string& DefaultName) override {
    Asked = DefaultName;
    return Next;
  }
};

TEST_F(NameEntry, TheAnswerSourceTypesTheNameWithoutShowingTheBox) {
  // Built on the same Set the box was given in SetUp, which is how the box comes to ask it.
  TNames Names(Set);
  // An answer is held to the rules of typed names: spaces at the ends go but inner ones stay, a
  // blank one gives the default, 13 characters are cut to 12, and a zero byte is dropped. That
  // last string needs its explicit length, or it would end at the zero.
  struct TCase {
    std::string Given, Kept;
  } Cases[] = {{"Bo", "Bo"},      {"  Bo Ray ", "Bo Ray"},           {"", "GAME A"},
               {"   ", "GAME A"}, {"1234567890123", "123456789012"}, {std::string("A\0B", 3), "AB"}};
  for (const TCase& C : Cases) {
    Names.Next = C.Given;
    EXPECT_EQ(Box->Execute(5, 0, "GAME A"), C.Kept) << C.Given;
    EXPECT_EQ(Names.Asked, "GAME A");
    EXPECT_FALSE(Box->Visible());
  }
}

}  // namespace
