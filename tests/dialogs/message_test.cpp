// The message box under the dummy video driver: the skin stretched to the message, the text
// wrapped and cut, the plain box without a skin, and every way of closing it.
#include "message.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogtestutil.h"

namespace {

using dlgtest::Middle;

// A skin of the message box's size in the test skins' look.
std::unique_ptr<TBitmap> TestSkin() {
  const std::vector<std::uint8_t> Bytes = dlgtest::SkinBmp(TMessageForm::SkinWidth, TMessageForm::SkinHeight);
  TMemoryStream S(Bytes);
  auto Skin = std::make_unique<TBitmap>();
  Skin->LoadFromStream(S);
  return Skin;
}

class Messages : public testing::Test {
 protected:
  void SetUp() override { Main.reset(NewForm<TForm>(nullptr)); }
  void TearDown() override { Main.reset(); }

  TMessageForm* Box(const std::string& Text, bool WithSkin = true) {
    TMessageForm* Made =
        NewForm<TMessageForm>(Main.get(), WithSkin ? Skin.get() : nullptr, "Kelporan Shareware", Text);
    Made->Dialogs = &Set;
    return Made;
  }

  TDialogs Set;

  std::unique_ptr<TBitmap> Skin = TestSkin();
  std::unique_ptr<TForm> Main;
  dlgtest::TWatchdog Watchdog;
};

TEST(StretchedSkin, TheRowIsRepeatedAndTheRestKept) {
  TBitmap Skin(3, 5);
  for (int Y = 0; Y < 5; ++Y) {
    Skin.Canvas()->Brush.Color = RGBColor(10 * Y, 0, 0);
    Skin.Canvas()->FillRect(TRect{0, Y, 3, Y + 1});
  }
  TBitmap Tall;
  StretchSkin(Skin, 2, 3, Tall);
  ASSERT_EQ(Tall.Width(), 3);
  ASSERT_EQ(Tall.Height(), 8);
  const int Rows[] = {0, 1, 2, 2, 2, 2, 3, 4};
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 3; ++X)
      EXPECT_EQ(Tall.Canvas()->Pixels(X, Y), RGBColor(10 * Rows[Y], 0, 0)) << X << ',' << Y;
}

// A longer message makes the box taller, never wider: the OK button moves down under the
// last line, the skin stretched between, its outline with it.
TEST_F(Messages, TheSkinnedBoxGrowsToHoldItsLines) {
  dlgtest::TRecordingAnswers Answers{Set};  // shaped, not shown
  const std::string Long =
      "The replay /home/player/.local/share/kelporan/replays/game-b_0004200_MARA_20261230-221501.kpreplay "
      "cannot be played:\nit ends with the game over at frame 4211 and score 4200; the recording says the "
      "win "
      "at frame 5120 with score 9000.";
  int LastHeight = 0;
  for (const std::string& Text : {std::string("Short."), std::string("One line\nand two."), Long}) {
    SCOPED_TRACE(Text);
    TMessageForm* B = Box(Text);
    ASSERT_TRUE(B->Skinned());
    const int Lines = static_cast<int>(B->TextLabel->Lines().size());
    const int LineH = B->TextLabel->Height() / Lines;
    const int Extra = std::max(0, TMessageForm::TextTop + Lines * LineH + 16 - TMessageForm::OkTop);
    EXPECT_EQ(B->ClientWidth(), TMessageForm::SkinWidth);
    EXPECT_EQ(B->ClientHeight(), TMessageForm::SkinHeight + Extra);
    EXPECT_GE(B->ClientHeight(), LastHeight);
    LastHeight = B->ClientHeight();
    EXPECT_EQ(B->TextLabel->Left(), TMessageForm::TextLeft);
    EXPECT_EQ(B->TextLabel->Width(), TMessageForm::TextWidth);
    EXPECT_EQ(B->okbut->Top(), TMessageForm::OkTop + Extra);
    EXPECT_GE(B->okbut->Top(), B->TextLabel->Top() + B->TextLabel->Height() + 16);
    EXPECT_EQ(B->okbut->Left(), (TMessageForm::SkinWidth - 68) / 2);
    EXPECT_EQ(B->closebut->Left(), 291);
    EXPECT_EQ(B->SkinImage->Height(), B->ClientHeight());
    // The stretched skin is the outline: its cut bottom corners are outside it.
    B->Execute();
    ASSERT_NE(B->WindowRgn(), nullptr);
    EXPECT_FALSE(B->WindowRgn()->Contains(1, B->ClientHeight() - 1));
    EXPECT_TRUE(B->WindowRgn()->Contains(TMessageForm::SkinWidth / 2, B->ClientHeight() - 6));
    delete B;
  }
  EXPECT_GT(LastHeight, TMessageForm::SkinHeight);
}

TEST_F(Messages, AMessageTooLongForTheScreenKeepsItsFirstLines) {
  std::string Text;
  for (int I = 0; I < 40; ++I) Text += "Line " + std::to_string(I) + "\n";
  TMessageForm* B = Box(Text);
  const std::vector<std::string> Lines = B->TextLabel->Lines();
  ASSERT_EQ(static_cast<int>(Lines.size()), TMessageForm::MaxLines);
  EXPECT_EQ(Lines.front(), "Line 0");
  EXPECT_EQ(Lines.back(), "Line 19...");
  delete B;
}

// Without a skin the box is the window system's framed window on the panel's colour, with
// the same wrapped text and OK button below it and no close button of its own.
TEST_F(Messages, WithoutASkinTheBoxIsPlain) {
  TMessageForm* B =
      Box("An error has occured. Please make sure that your computer has the recommended system "
          "requirements.",
          false);
  dlgtest::TRecordingAnswers Answers{Set};  // placed, not shown
  EXPECT_FALSE(B->Skinned());
  EXPECT_EQ(B->closebut, nullptr);
  EXPECT_EQ(B->Color(), TColor(0xF4F3DD));
  EXPECT_GT(B->TextLabel->Lines().size(), 1u);
  EXPECT_LE(B->TextLabel->Left() + B->TextLabel->Width(), B->ClientWidth());
  EXPECT_GE(B->okbut->Top(), B->TextLabel->Top() + B->TextLabel->Height());
  EXPECT_LE(B->okbut->Top() + B->okbut->Height(), B->ClientHeight());
  B->Execute();
  EXPECT_EQ(B->BorderStyle(), bsDialog);
  EXPECT_EQ(B->WindowRgn(), nullptr);
  delete B;
}

TEST_F(Messages, ClosesByOkTheCloseButtonEscEnterAndTheSystemClose) {
  for (bool WithSkin : {true, false}) {
    struct Way {
      const char* Name;
      std::function<void(TMessageForm*)> Close;
      bool Skinned;
    };
    const Way Ways[] = {
        {"OK button",
         [](TMessageForm* F) {
           TPoint P = Middle(F->okbut);
           PushClick(F, P.X, P.Y);
         },
         false},
        {"close button",
         [](TMessageForm* F) {
           TPoint P = Middle(F->closebut);
           PushClick(F, P.X, P.Y);
         },
         true},
        {"Esc", [](TMessageForm* F) { PushKey(F, true, SDLK_ESCAPE); }, false},
        {"Enter", [](TMessageForm* F) { PushKey(F, true, SDLK_RETURN); }, false},
        {"system close", [](TMessageForm* F) { PushWindowEvent(F, SDL_WINDOWEVENT_CLOSE); }, false},
    };
    for (const Way& W : Ways) {
      if (W.Skinned && !WithSkin) continue;
      SCOPED_TRACE(std::string(W.Name) + (WithSkin ? ", skinned" : ", plain"));
      TMessageForm* F = Box("The replay cannot be played.", WithSkin);
      // Keys that do nothing come first; the box must still be open after them.
      PushText(F, "y");
      PushKey(F, true, SDLK_SPACE);
      PushKey(F, true, SDLK_F1);
      bool OpenBefore = false;
      Application->Post([&] { OpenBefore = F->Visible(); });
      W.Close(F);
      F->Execute();
      EXPECT_TRUE(OpenBefore);
      EXPECT_FALSE(F->Visible());
      ASSERT_FALSE(Watchdog.Fired) << "the box did not close";
      delete F;
    }
  }
}

TEST_F(Messages, AnAnswerSourceHearsOfTheBoxAndNothingShows) {
  dlgtest::TRecordingAnswers Answers{Set};
  TMessageForm* B = Box("The replay cannot be played.");
  B->Execute();
  EXPECT_EQ(Answers.Shown, std::vector<std::string>{"message"});
  EXPECT_FALSE(B->Visible());
  delete B;
}

}  // namespace
