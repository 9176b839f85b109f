// The question box, the help window and the about box under the dummy video driver: their
// layout, how each way of closing answers, the help page at every opening, centring and
// shaping at every opening, the frame timer behind them, the answer source, and creation at
// start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aboutsh.h"
#include "confirm.h"
#include "dialogtestutil.h"
#include "help.h"

namespace {

using dlgtest::Middle;

// Input is queued before a dialog is opened, because Ask and Execute return only when their modal
// loop ends; that loop then works through the queued keys, clicks and posted calls in turn. State
// while a window is open is therefore read inside a posted call and checked after the opening
// returns.
class Dialogs : public testing::Test {
 protected:
  void SetUp() override {
    dlgtest::AddSkins(Items);
    Main.reset(NewForm<TForm>(nullptr));
    // The folder carries the test's own name, so tests run side by side do not share a page. A
    // folder left by a run that broke off is removed first.
    Folder = std::filesystem::path(testing::TempDir()) /
             ("kp_dialogs_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(Folder);
    // Only the empty help folder is made here. A test that needs the page writes it itself, and
    // HelpWithoutItsPageStillOpensAndCloses relies on it being absent.
    std::filesystem::create_directories(Folder / "help");
  }
  void TearDown() override {
    // Frees the windows Main owns while Set and Items are still alive. A test that has already
    // reset Main passes through here harmlessly.
    Main.reset();
    std::filesystem::remove_all(Folder);
  }

  // The program folder, ending in a path separator, as the help window takes it.
  std::string ExeFolder() const { return Folder.string() + "/"; }
  // Writes the help page: a title and Paragraphs paragraphs of text.
  void WriteHelpPage(const std::string& Title, int Paragraphs) {
    // Opening the stream truncates the file, so a second call replaces the page, and the stream's
    // destructor has closed it by the time the caller opens the help window. Title goes in
    // unescaped and must hold no markup.
    std::ofstream Page(Folder / "help" / "help.html");
    Page << "<html><head><title>" << Title << "</title></head><body>";
    for (int I = 0; I < Paragraphs; ++I) Page << "<p>Paragraph " << I << " of the help page.</p>";
    Page << "</body></html>";
  }

  // Each of the set's answer source, as the program's are.
  template <typename TBox>
  TBox* OfSet(TBox* Box) {
    // Only the link from box to set is made here, not the set's own pointers to its windows, so
    // tests use the returned pointer. Without the link a box would not reach the answer source
    // installed in Set.
    Box->Dialogs = &Set;
    return Box;
  }
  TConfirmBox* Confirm() { return OfSet(NewForm<TConfirmBox>(Main.get(), Items)); }
  TAboutBox* About() { return OfSet(NewForm<TAboutBox>(Main.get(), Items)); }
  THelpWindow* Help() { return OfSet(NewForm<THelpWindow>(Main.get(), Items, ExeFolder())); }

  std::filesystem::path Folder;
  TBinList Items;
  // Outlives Main, whose windows leave their places in it as they go.
  TDialogs Set;
  std::unique_ptr<TForm> Main;
  // Its 60 seconds run from the fixture's construction and cover the whole test, not each opening,
  // unless Rearm is called. It is declared last and so destroyed first, leaving the idle handlers
  // before the other members go.
  dlgtest::TWatchdog Watchdog;
};

// ---- Layout --------------------------------------------------------------------------------

TEST_F(Dialogs, ControlsSitWhereTheFormsPutThem) {
  TConfirmBox* C = Confirm();
  TAboutBox* A = About();
  THelpWindow* H = Help();
  struct Row {
    const char* Name;
    TControl* Control;
    TRect Bounds;
  };
  // Bounds are left, top, right and bottom, with right and bottom written as start plus size. The
  // Yes button is 68 by 32 at (58, 89), so its rectangle ends at (126, 121).
  const Row Rows[] = {
      {"confirm skin", C->SkinImage, {0, 0, 265, 129}},
      {"confirm Yes", C->yesbut, {58, 89, 58 + 68, 89 + 32}},
      {"confirm No", C->nobut, {137, 89, 137 + 68, 89 + 32}},
      {"confirm close", C->closebut, {231, 8, 231 + 13, 8 + 14}},
      {"about skin", A->SkinImage, {0, 0, 265, 260}},
      {"about close", A->closebut, {231, 8, 231 + 13, 8 + 14}},
      {"about OK", A->okbut, {155, 226, 155 + 66, 226 + 28}},
      {"help skin", H->SkinImage, {0, 0, 500, 400}},
      {"help close", H->closebut, {465, 8, 465 + 13, 8 + 14}},
      {"help OK", H->okbut, {424, 362, 424 + 68, 362 + 31}},
      {"help page", H->HtmlView, {37, 39, 37 + 423, 39 + 310}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(R.Control->BoundsRect(), R.Bounds);
    EXPECT_TRUE(R.Control->Visible());
    // The skins and the help page are no shape buttons, so the cast gives null and they skip these
    // checks. For a button 68 wide, the glyph has to be 204 wide.
    if (auto* B = dynamic_cast<TShapeButton*>(R.Control)) {
      EXPECT_EQ(B->Cursor(), crHandPoint);
      EXPECT_EQ(B->ShapeButton(), B == A->okbut) << "only the about box's OK is cut to its picture";
      EXPECT_EQ(B->Glyph()->Width(), 3 * B->Width()) << "three frames side by side";
    }
  }
  EXPECT_EQ(C->closebut->Hint(), "Close");
  EXPECT_EQ(A->closebut->Hint(), "Close");
  EXPECT_EQ(H->closebut->Hint(), "Close");

  for (TShapeForm* F : std::vector<TShapeForm*>{C, A, H}) {
    SCOPED_TRACE(F->Name);
    EXPECT_FALSE(F->Visible()) << "created hidden";
    EXPECT_EQ(F->BorderStyle(), bsDialog) << "the outline replaces the border only when shown";
    EXPECT_EQ(F->Position(), poScreenCenter);
    EXPECT_TRUE(F->KeyPreview);
    EXPECT_TRUE(F->ShowHint());
    EXPECT_EQ(F->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(F->Font().Height(), -11);
    EXPECT_EQ(F->Color(), clBtnFace);
  }
  EXPECT_EQ(C->ClientWidth(), 265);
  EXPECT_EQ(C->ClientHeight(), 129);
  EXPECT_EQ(A->ClientHeight(), 260);
  EXPECT_EQ(H->ClientWidth(), 500);
  EXPECT_EQ(H->ClientHeight(), 400);
  EXPECT_EQ(C->Caption(), "Confirm");
  EXPECT_EQ(A->Caption(), "About");
  EXPECT_EQ(H->Caption(), "Help");

  // QuestionWithALineBreakShowsOnTwoLines uses the same 63 and 43 for the label's corner, so a
  // change of place has to be made in both tests.
  EXPECT_EQ(C->QuestionLabel->Left(), 63);
  EXPECT_EQ(C->QuestionLabel->Top(), 43);
  EXPECT_TRUE(C->QuestionLabel->Transparent());
  EXPECT_TRUE(C->QuestionLabel->AutoSize());
  EXPECT_EQ(C->QuestionLabel->Font().Name(), "Arial");
  EXPECT_EQ(C->QuestionLabel->Font().Height(), -13);
  EXPECT_EQ(C->QuestionLabel->Font().Style(), TFontStyles{});
  EXPECT_EQ(C->QuestionLabel->Font().Color(), clWindowText);
}

TEST_F(Dialogs, MissingSkinItemRaises) {
  struct Row {
    const char* Skin;
    std::function<TForm*(TBinList&)> Make;
  };
  // Each maker takes the item list as a parameter, so the same constructor call runs against both
  // a list lacking the skin and one holding a broken skin.
  const Row Rows[] = {
      {"frconfirm", [this](TBinList& L) { return NewForm<TConfirmBox>(Main.get(), L); }},
      {"fraboutsh", [this](TBinList& L) { return NewForm<TAboutBox>(Main.get(), L); }},
      {"frhelp", [this](TBinList& L) { return NewForm<THelpWindow>(Main.get(), L, ExeFolder()); }},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Skin);
    TBinList Without;
    dlgtest::AddSkins(Without, R.Skin);
    // Counted just before the attempt, so the comparison shows that a constructor that throws has
    // also taken its half-made form off the application's list.
    const std::size_t Forms = Application->Forms().size();
    EXPECT_THROW(R.Make(Without), Exception);
    EXPECT_EQ(Application->Forms().size(), Forms) << "no window is left behind";
    TBinList Damaged;
    // The five bytes begin with the BMP signature but stop well short of a 14-byte BMP file
    // header, so the item is found and fails only when it is read as a picture. The kind of
    // exception is left open here, unlike for a missing item.
    dlgtest::AddItem(Damaged, R.Skin, {'B', 'M', 1, 2, 3});
    EXPECT_ANY_THROW(R.Make(Damaged)) << "an item that is no picture";
  }
}

TEST_F(Dialogs, CreateDialogsMakesAllThreeInOrder) {
  ASSERT_TRUE(CreateDialogs(Set, Main.get(), Items, ExeFolder()));
  ASSERT_EQ(Main->ComponentCount(), 3);
  EXPECT_EQ(Main->Components(0), Set.ConfirmBox);
  EXPECT_EQ(Main->Components(1), Set.AboutBox);
  EXPECT_EQ(Main->Components(2), Set.HelpWindow);
  // The path is the folder and "help/help.html" joined with nothing between them, which is why
  // ExeFolder has to end in a separator.
  EXPECT_EQ(Set.HelpWindow->HelpPath(), ExeFolder() + "help/help.html");
  for (TForm* F : std::vector<TForm*>{Set.ConfirmBox, Set.AboutBox, Set.HelpWindow}) {
    EXPECT_FALSE(F->Visible());
    EXPECT_EQ(static_cast<TShapeForm*>(F)->Owner(), Main.get());
  }
  EXPECT_EQ(Set.ConfirmBox->Dialogs, &Set);
  // Main goes early here, while Set is still alive to be looked at, to show that each window
  // clears its pointer in the set as it is destroyed.
  Main.reset();
  EXPECT_EQ(Set.ConfirmBox, nullptr) << "the places empty as the windows go";
  EXPECT_EQ(Set.AboutBox, nullptr);
  EXPECT_EQ(Set.HelpWindow, nullptr);
}

// A set that goes before the windows' owner frees the windows it made, and the owner keeps
// no dangling one.
TEST_F(Dialogs, ASetThatGoesFirstFreesItsDialogs) {
  // Held on the heap so that it can be destroyed before Main, the reverse of the order the
  // fixture's members give. A window freed but still listed by Main would be freed again in
  // TearDown.
  auto Early = std::make_unique<TDialogs>();
  ASSERT_TRUE(CreateDialogs(*Early, Main.get(), Items, ExeFolder()));
  ASSERT_EQ(Main->ComponentCount(), 3);
  Early.reset();
  EXPECT_EQ(Main->ComponentCount(), 0);
}

TEST_F(Dialogs, CreateDialogsSendsAFailureToTheGeneralErrorHandler) {
  std::vector<std::string> Errors;
  TExceptionEvent Before = Application->OnException;
  Application->OnException = [&](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
  // The help window is the last of the three to be created, so leaving out its skin lets the first
  // two succeed. The checks at the end show that they stay in the set when a later one fails.
  TBinList NoHelp;
  dlgtest::AddSkins(NoHelp, "frhelp");
  EXPECT_FALSE(CreateDialogs(Set, Main.get(), NoHelp, ExeFolder()));
  // Put back before the ASSERT below, which leaves the test on failure. The handler refers to the
  // local Errors and must not stay installed after that is gone.
  Application->OnException = Before;
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("frhelp"), std::string::npos) << Errors[0];
  EXPECT_NE(Set.ConfirmBox, nullptr);
  EXPECT_NE(Set.AboutBox, nullptr);
  EXPECT_EQ(Set.HelpWindow, nullptr);
}

// ---- The question box --------------------------------------------------------------------------

TEST_F(Dialogs, AskAnswersByTheWayTheBoxWasClosed) {
  TConfirmBox* C = Confirm();
  struct Way {
    const char* Name;
    std::function<void()> Close;
    bool Yes;
  };
  // All rows use the same box, one after another, so each also tests what the one before left
  // behind. The last row gives a yes straight after a no.
  const Way Ways[] = {
      {"Yes button",
       [C] {
         // With the bounds checked in the layout test, the middle of the Yes button is (58 + 34,
         // 89 + 16), which is (92, 105).
         TPoint P = Middle(C->yesbut);
         PushClick(C, P.X, P.Y);
       },
       true},
      {"No button",
       [C] {
         TPoint P = Middle(C->nobut);
         PushClick(C, P.X, P.Y);
       },
       false},
      {"close button",
       [C] {
         TPoint P = Middle(C->closebut);
         PushClick(C, P.X, P.Y);
       },
       false},
      {"y", [C] { PushText(C, "y"); }, true},
      {"Y", [C] { PushText(C, "Y"); }, true},
      {"n", [C] { PushText(C, "n"); }, false},
      {"N", [C] { PushText(C, "N"); }, false},
      {"Esc",
       [C] {
         PushKey(C, true, SDLK_ESCAPE);
         PushKey(C, false, SDLK_ESCAPE);
       },
       false},
      {"system close", [C] { PushWindowEvent(C, SDL_WINDOWEVENT_CLOSE); }, false},
      {"Yes again after a no",
       [C] {
         TPoint P = Middle(C->yesbut);
         PushClick(C, P.X, P.Y);
       },
       true},
  };
  for (const Way& W : Ways) {
    SCOPED_TRACE(W.Name);
    // Starts at -1, which is no answer, so a posted call that never ran fails the check for 0
    // instead of passing it.
    int TagWhileOpen = -1;
    // Posted before the closing input so that it reads Tag before an answer is given. After a yes
    // row Tag is still 1 from the last opening, and only a reset by Ask makes this read 0.
    Application->Post([&] { TagWhileOpen = C->Tag; });
    W.Close();
    EXPECT_EQ(C->Ask("Are you sure want to reset\r\nthe game?"), W.Yes);
    EXPECT_EQ(TagWhileOpen, 0) << "the answer starts as no at every opening";
    EXPECT_EQ(C->Tag, W.Yes ? 1 : 0);
    EXPECT_FALSE(C->Visible());
    // Stops the remaining rows: once the watchdog's time is up it aborts any modal form it meets,
    // so later results would mean nothing.
    ASSERT_FALSE(Watchdog.Fired) << "the box did not close";
  }
}

TEST_F(Dialogs, EnterAndOtherKeysNeitherAnswerNorClose) {
  TConfirmBox* C = Confirm();
  PushKey(C, true, SDLK_RETURN);
  PushKey(C, false, SDLK_RETURN);
  PushKey(C, true, SDLK_KP_ENTER);
  PushKey(C, false, SDLK_KP_ENTER);
  PushText(C, "x");
  // SDL reports a printable key as a key press and, separately, as text, so the space is sent in
  // both forms.
  PushKey(C, true, SDLK_SPACE);
  PushText(C, " ");
  bool OpenAfterKeys = false;
  int TagAfterKeys = -1;
  // Runs between the ignored keys and the final "y". Had one of those keys closed the box or
  // answered, it would show in the two values taken here.
  Application->Post([&] {
    OpenAfterKeys = C->Visible();
    TagAfterKeys = C->Tag;
  });
  PushText(C, "y");
  EXPECT_TRUE(C->Ask("Question"));
  EXPECT_TRUE(OpenAfterKeys);
  EXPECT_EQ(TagAfterKeys, 0);
  EXPECT_FALSE(Watchdog.Fired);
}

TEST_F(Dialogs, AskWhileTheBoxShowsAnswersNoAtOnce) {
  TConfirmBox* C = Confirm();
  // Starts as true, the opposite of what is expected, so the check fails if the nested Ask never
  // runs. That call is made from inside the first question's modal loop.
  bool Second = true;
  std::string CaptionAfter;
  Application->Post([&] {
    Second = C->Ask("Another question");
    CaptionAfter = C->QuestionLabel->Caption();
  });
  PushText(C, "y");
  EXPECT_TRUE(C->Ask("First question"));
  EXPECT_FALSE(Second);
  EXPECT_EQ(CaptionAfter, "First question") << "the question on the screen stays";
}

TEST_F(Dialogs, QuestionWithALineBreakShowsOnTwoLines) {
  TConfirmBox* C = Confirm();
  C->QuestionLabel->SetCaption("Are you sure want to reset");
  // Sizes the label to the single line just set, since the box is not showing yet. The height read
  // next is the unit for the row bands and for the two-line check below.
  C->QuestionLabel->AdjustBounds();
  const int LineHeight = C->QuestionLabel->Height();
  ASSERT_GT(LineHeight, 8);

  // While the box shows, count dark (text) pixels per row band of the label's lines.
  int Ink[3] = {0, 0, 0};
  TRect Label;
  Application->Post([&] {
    Label = C->QuestionLabel->BoundsRect();
    // The scan goes one line height below the label and starts at column 50, 13 pixels left of its
    // edge, so that text running over in either direction is seen.
    for (int Y = Label.Top; Y < Label.Bottom + LineHeight && Y < C->Height(); ++Y)
      for (int X = 50; X < C->Width() - 8; ++X) {
        TColor P = FormPixel(C, X, Y);
        // A TColor keeps red in the lowest byte, then green, then blue.
        int R = P & 0xFF, G = (P >> 8) & 0xFF, B = (P >> 16) & 0xFF;
        // Only text is dark enough to count: the test skin's colour sums to 42 + 143 + 174 = 359
        // and its key colour to 510, both well over 150.
        if (R + G + B >= 150) continue;
        // With a line height of 16, a row 20 below the label's top falls in band 1. The cap at 2
        // keeps the index inside Ink if the label is taller than two lines.
        ++Ink[std::min(2, (Y - Label.Top) / LineHeight)];
        EXPECT_GE(X, 63) << "nothing left of the label's edge at row " << Y;
      }
  });
  PushText(C, "n");
  EXPECT_FALSE(C->Ask("Are you sure want to reset\r\nthe game?"));
  EXPECT_EQ(C->QuestionLabel->Caption(), "Are you sure want to reset\r\nthe game?");
  EXPECT_EQ(Label.Left, 63);
  EXPECT_EQ(Label.Top, 43);
  EXPECT_EQ(Label.Bottom - Label.Top, 2 * LineHeight) << "two lines, no more";
  EXPECT_GT(Ink[0], 30) << "first line";
  EXPECT_GT(Ink[1], 30) << "second line";
  EXPECT_EQ(Ink[2], 0) << "nothing below the second line";
}

// ---- Every opening -------------------------------------------------------------------------------

TEST_F(Dialogs, EveryOpeningCentresAndShapesTheWindow) {
  TConfirmBox* C = Confirm();
  TAboutBox* A = About();
  THelpWindow* H = Help();
  // The defaults are the opposite of what an open window must show, so an opening whose posted
  // look never ran fails.
  struct Seen {
    TPoint At;
    bool Visible = false, Shaped = false;
    TFormBorderStyle Border = bsSizeable;
  };
  // S is taken by reference and filled later, inside the modal loop, so the caller's Seen has to
  // live until that opening has returned.
  auto Look = [](TShapeForm* F, Seen& S) {
    Application->Post([F, &S] {
      S = Seen{TPoint{F->Left(), F->Top()}, F->Visible(), F->WindowRgn() != nullptr, F->BorderStyle()};
    });
  };
  // The second round opens windows that have been shaped and closed once already, so the work has
  // to be done at every opening and not only at the first.
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    // Where the user dragged them last time.
    C->SetBounds(5 + Round, 7, C->Width(), C->Height());
    A->SetBounds(11, 13 + Round, A->Width(), A->Height());
    Seen SC, SA, SH;
    Look(C, SC);
    PushText(C, "n");
    C->Ask("Question");
    Look(A, SA);
    PushKey(A, true, SDLK_ESCAPE);
    A->Execute();
    H->SetBounds(Round, 0, H->Width(), H->Height());
    Look(H, SH);
    PushKey(H, true, SDLK_ESCAPE);
    H->Execute();
    for (auto [F, S] : {std::pair{static_cast<TForm*>(C), SC}, std::pair{static_cast<TForm*>(A), SA},
                        std::pair{static_cast<TForm*>(H), SH}}) {
      SCOPED_TRACE(F->Name);
      EXPECT_TRUE(S.Visible);
      // On a display of 1024 by 768 at the origin, the 265 by 129 question box would sit at (379,
      // 319), the halves being dropped.
      EXPECT_EQ(S.At, dlgtest::CentreOf(F));
      EXPECT_TRUE(S.Shaped);
      EXPECT_EQ(S.Border, bsNone);
    }
  }
  ASSERT_NE(C->ShapeBitmap(), nullptr);
  EXPECT_EQ(C->ShapeBitmap()->Width(), 265);
  // The first mask entry is the top left pixel. The test skin is inset by 3 pixels, so (0, 0) has
  // the key colour and must lie outside the shape.
  EXPECT_EQ(C->WindowRgn()->Mask(C->Width(), C->Height())[0], 0) << "the skin's corner is outside";
  EXPECT_FALSE(Watchdog.Fired);
}

TEST_F(Dialogs, TheFrameTimerKeepsTickingBehindAModalBox) {
  TConfirmBox* C = Confirm();
  TDXTimer Timer;
  int Ticks = 0;
  Timer.Interval = 30;
  Timer.OnTimer = [&](int) {
    // No input is queued in this test, so this Close is what ends the question. If the timer stood
    // still behind the box, the watchdog would end it instead and Fired would show it.
    if (++Ticks == 4) C->Close();
  };
  Application->AddIdleHandler(&Timer);
  Timer.SetEnabled(true);
  EXPECT_FALSE(C->Ask("Question"));
  // The timer is a local, so it has to leave the application's handlers before it goes out of
  // scope. The checks around it are EXPECTs, which never return early and so cannot skip this.
  Application->RemoveIdleHandler(&Timer);
  EXPECT_EQ(Ticks, 4);
  EXPECT_FALSE(Watchdog.Fired);
}

// ---- The about box -----------------------------------------------------------------------------

TEST_F(Dialogs, AboutAndHelpCloseByOkCloseEscAndEnterOnly) {
  WriteHelpPage("Help page", 3);
  TAboutBox* A = About();
  THelpWindow* H = Help();
  struct Window {
    const char* Name;
    TForm* Form;
    TShapeButton* Ok;
    TShapeButton* Close;
    std::function<void()> Execute;
  };
  const Window Windows[] = {
      {"about", A, A->okbut, A->closebut, [A] { A->Execute(); }},
      {"help", H, H->okbut, H->closebut, [H] { H->Execute(); }},
  };
  for (const Window& W : Windows) {
    TForm* F = W.Form;
    struct Way {
      const char* Name;
      std::function<void()> Close;
    };
    // Built anew for each window, because the calls refer to the current W and F.
    const Way Ways[] = {
        {"OK button",
         [&] {
           TPoint P = Middle(W.Ok);
           PushClick(F, P.X, P.Y);
         }},
        {"close button",
         [&] {
           TPoint P = Middle(W.Close);
           PushClick(F, P.X, P.Y);
         }},
        {"Esc", [&] { PushKey(F, true, SDLK_ESCAPE); }},
        {"Enter", [&] { PushKey(F, true, SDLK_RETURN); }},
        {"system close", [&] { PushWindowEvent(F, SDL_WINDOWEVENT_CLOSE); }},
    };
    for (const Way& Y : Ways) {
      SCOPED_TRACE(std::string(W.Name) + ": " + Y.Name);
      // Keys that do nothing come first; the window must still be open after them.
      PushText(F, "y");
      PushKey(F, true, SDLK_SPACE);
      PushKey(F, true, SDLK_F1);
      PushKey(F, true, SDLK_DOWN);
      bool OpenBefore = false;
      // Queued behind the idle keys and ahead of the closing input, so it sees the window after
      // the former and before the latter.
      Application->Post([&] { OpenBefore = F->Visible(); });
      Y.Close();
      W.Execute();
      EXPECT_TRUE(OpenBefore);
      EXPECT_FALSE(F->Visible());
      ASSERT_FALSE(Watchdog.Fired) << "the window did not close";
    }
  }
}

// ---- The help window ------------------------------------------------------------------------------

TEST_F(Dialogs, HelpOpensItsPageFromTheTopAtEveryOpening) {
  // The page has to be much longer than the view: the check on Scrolled needs room for more than
  // two page steps.
  WriteHelpPage("Kelporan Help, first", 300);
  THelpWindow* H = Help();
  struct Seen {
    bool Visible = false;
    int ScrollTop = -1;
    std::string Caption;
    std::string Location;
    bool NoneFocused = false;
  };
  auto Look = [H](Seen& S) {
    Application->Post([H, &S] {
      S = Seen{H->Visible(), H->HtmlView->ScrollTop(), H->Caption(), H->HtmlView->LocationURL(),
               H->ActiveControl() == nullptr};
    });
  };
  Seen First, Scrolled, Second;
  Look(First);
  // The page scrolls with the keys, which reach the window's own handling.
  PushKey(H, true, SDLK_PAGEDOWN);
  PushKey(H, true, SDLK_DOWN);
  PushKey(H, true, SDLK_SPACE);
  PushText(H, " ");
  Look(Scrolled);
  PushKey(H, true, SDLK_ESCAPE);
  H->Execute();
  EXPECT_TRUE(First.Visible);
  EXPECT_EQ(First.ScrollTop, 0);
  EXPECT_EQ(First.Caption, "Kelporan Help, first") << "the page's title is the caption";
  EXPECT_EQ(First.Location, H->HelpPath());
  EXPECT_TRUE(First.NoneFocused);
  EXPECT_TRUE(Scrolled.Visible) << "scroll keys do not close the window";
  // More than two page steps takes all three scroll keys: if Page Down and the space bar move one
  // step each, the arrow key has to add the rest.
  EXPECT_GT(Scrolled.ScrollTop, 2 * H->HtmlView->PageStep());

  // The page is opened afresh: from its top, with its title as it is now.
  WriteHelpPage("Kelporan Help, second", 300);
  // Puts the focus on the page view beforehand, so that the second look shows the opening clearing
  // it and not merely that nothing had ever taken it.
  H->HtmlView->SetFocus();
  Look(Second);
  PushKey(H, true, SDLK_RETURN);
  H->Execute();
  EXPECT_TRUE(Second.Visible);
  EXPECT_EQ(Second.ScrollTop, 0);
  EXPECT_EQ(Second.Caption, "Kelporan Help, second");
  EXPECT_TRUE(Second.NoneFocused);
  EXPECT_FALSE(Watchdog.Fired);
}

TEST_F(Dialogs, HelpWithoutItsPageStillOpensAndCloses) {
  THelpWindow* H = Help();
  bool Open = false;
  Application->Post([&] { Open = H->Visible(); });
  PushKey(H, true, SDLK_ESCAPE);
  EXPECT_NO_THROW(H->Execute());
  EXPECT_TRUE(Open);
  EXPECT_FALSE(H->Visible());
  EXPECT_EQ(H->HtmlView->Page().Notice(), "The page " + H->HelpPath() + " was not found.")
      << "a notice naming the page instead of a blank view";
  EXPECT_EQ(H->Caption(), "Help") << "a page without a title leaves the window's own caption";
  EXPECT_FALSE(Watchdog.Fired);
}

TEST_F(Dialogs, ExecuteWhileTheWindowShowsReturnsAtOnce) {
  WriteHelpPage("Help", 3);
  TAboutBox* A = About();
  THelpWindow* H = Help();
  for (auto [F, Execute] : {std::pair<TForm*, std::function<void()>>{A, [A] { A->Execute(); }},
                            std::pair<TForm*, std::function<void()>>{H, [H] { H->Execute(); }}}) {
    SCOPED_TRACE(F->Name);
    bool StillOpen = false;
    // Runs inside the outer call's modal loop. If the inner call started a loop of its own, the
    // Esc queued behind would close the window there and StillOpen would be false.
    Application->Post([&] {
      Execute();
      StillOpen = F->Visible();
    });
    PushKey(F, true, SDLK_ESCAPE);
    Execute();
    EXPECT_TRUE(StillOpen) << "the second call came back while the window was still open";
    EXPECT_FALSE(F->Visible());
    EXPECT_FALSE(Watchdog.Fired);
  }
}

// ---- The answer source --------------------------------------------------------------------------

TEST_F(Dialogs, AnswerSourceAnswersWithoutShowing) {
  TConfirmBox* C = Confirm();
  TAboutBox* A = About();
  // Moved off centre first, so that the later position check shows what Ask did and not where the
  // box already was.
  C->SetBounds(1, 2, C->Width(), C->Height());
  // Installs itself in Set, and its destructor puts the former source back at the end of the test.
  // No input is queued below, so a box that really opened would stay until the watchdog ended it.
  dlgtest::TRecordingAnswers Answers(Set);
  Answers.Script = {true, false};
  EXPECT_TRUE(C->Ask("One\r\ntwo"));
  EXPECT_EQ(C->Tag, 1);
  EXPECT_FALSE(C->Ask("Three"));
  EXPECT_EQ(C->Tag, 0);
  EXPECT_EQ(Answers.Questions, (std::vector<std::string>{"One\r\ntwo", "Three"}));
  EXPECT_EQ(C->QuestionLabel->Caption(), "Three");
  EXPECT_EQ((TPoint{C->Left(), C->Top()}), dlgtest::CentreOf(C));
  EXPECT_NE(C->WindowRgn(), nullptr) << "shaped as at a real opening";

  A->Execute();
  WriteHelpPage("Scripted help", 300);
  THelpWindow* H = Help();
  // Loads the page and scrolls it to 500 by hand, so that the 0 read after Execute shows that the
  // page was opened afresh even with the window never shown.
  H->HtmlView->Navigate(H->HelpPath());
  H->HtmlView->SetScrollTop(500);
  H->Execute();
  EXPECT_EQ(Answers.Shown, (std::vector<std::string>{"about", "help"}));
  EXPECT_EQ(H->Caption(), "Scripted help") << "the page is opened all the same";
  EXPECT_EQ(H->HtmlView->ScrollTop(), 0);
  EXPECT_EQ((TPoint{H->Left(), H->Top()}), dlgtest::CentreOf(H));
  EXPECT_FALSE(C->Visible());
  EXPECT_FALSE(A->Visible());
  EXPECT_FALSE(H->Visible());
  EXPECT_EQ(Application->ModalForm(), nullptr);
}

}  // namespace

// ---- Many openings ------------------------------------------------------------------------------

// Each opening and closing gives back everything it took: run under the leak checker, and
// the window layer ends with the forms it started with.
TEST_F(Dialogs, AThousandOpeningsLeaveNothingBehind) {
  WriteHelpPage("Help", 40);
  TConfirmBox* C = Confirm();
  TAboutBox* A = About();
  THelpWindow* H = Help();
  // Counted once the three windows exist, so the comparison at the end covers only what the
  // openings add.
  const std::size_t Forms = Application->Forms().size();
  const int Components = C->ComponentCount() + A->ComponentCount() + H->ComponentCount();
  // Its idle answer of 0 lets the loop go round without waiting, which keeps three thousand
  // openings quick.
  dlgtest::TBusyLoop Busy;
  for (int I = 0; I < 1000; ++I) {
    Watchdog.Rearm();  // a window that stays up is the fault, not a slow machine
    // Odd rounds answer yes and even ones no: round 0 expects false, round 1 true. A box that kept
    // its last answer would fail by the second round.
    PushText(C, I % 2 ? "y" : "n");
    ASSERT_EQ(C->Ask("Question\r\nnumber " + std::to_string(I)), I % 2 == 1);
    PushKey(A, true, SDLK_RETURN);
    A->Execute();
    PushKey(H, true, SDLK_PAGEDOWN);
    PushKey(H, true, SDLK_ESCAPE);
    H->Execute();
    ASSERT_FALSE(Watchdog.Fired) << "opening " << I;
  }
  EXPECT_EQ(Application->Forms().size(), Forms);
  EXPECT_EQ(C->ComponentCount() + A->ComponentCount() + H->ComponentCount(), Components);
  EXPECT_EQ(Application->ModalForm(), nullptr);
}
