// Every window on one canvas (KELPORAN_ONE_CANVAS=1): a main window and a dialog composed
// at their places, cut to their outlines and stacked; the pointer, keys and focus routed to
// the right one; dragging by the background; a modal dialog taking the input; and the scale
// following the canvas's size, with pointer positions mapped back through it.
//
// Sections:
//   Composing and stacking
//   Pointer, keys and focus
//   Dragging
//   Modal windows
//   Scaling and the page's pixels
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vclcanvas.h"
#include "vcltestutil.h"

namespace {

// Set before the first window opens the video system, which reads it.
const bool CanvasOn = (setenv("KELPORAN_ONE_CANVAS", "1", 1), true);

TOneCanvas& Canvas() {
  auto* C = dynamic_cast<TOneCanvas*>(&Application->Windows());
  if (!C) throw Exception("the windows are not on one canvas");
  return *C;
}

// The canvas's picture, and what its window shows, at a canvas pixel.
Uint32 Composed(int X, int Y) {
  const SDL_Surface* S = Canvas().Composed();
  return static_cast<const Uint32*>(S->pixels)[Y * (S->pitch / 4) + X] | 0xFF000000u;
}
Uint32 OnScreen(int X, int Y) {
  SDL_Surface* S = SDL_GetWindowSurface(Canvas().Canvas());
  Uint8 R, G, B;
  SDL_GetRGB(static_cast<const Uint32*>(S->pixels)[Y * (S->pitch / 4) + X], S->format, &R, &G, &B);
  return 0xFF000000u | (Uint32(R) << 16) | (Uint32(G) << 8) | B;
}
Uint32 Argb(TColor C) { return 0xFF000000u | ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF); }

// Events as the canvas's own window gets them, in its units.
void PushCanvas(Uint32 Type, int X, int Y, Uint8 Button = SDL_BUTTON_LEFT) {
  SDL_Event E{};
  E.type = Type;
  const Uint32 ID = SDL_GetWindowID(Canvas().Canvas());
  if (Type == SDL_MOUSEMOTION) {
    E.motion.windowID = ID;
    E.motion.x = X;
    E.motion.y = Y;
  } else {
    E.button.windowID = ID;
    E.button.button = Button;
    E.button.state = Type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    E.button.clicks = 1;
    E.button.x = X;
    E.button.y = Y;
  }
  SDL_PushEvent(&E);
}
void PushCanvasKey(SDL_Keycode Key, Uint16 Mod = KMOD_NONE) {
  SDL_Event E{};
  E.key.type = SDL_KEYDOWN;
  E.key.windowID = SDL_GetWindowID(Canvas().Canvas());
  E.key.state = SDL_PRESSED;
  E.key.keysym.sym = Key;
  E.key.keysym.scancode = SDL_GetScancodeFromKey(Key);
  E.key.keysym.mod = Mod;
  SDL_PushEvent(&E);
}
void Settle() {
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

// A window that logs what reaches it; with Drags, its own surface is a caption.
class TLogForm : public TForm {
 public:
  TLogForm(TComponent* AOwner, const std::string& AName, TColor Colour, bool ADrags)
      : TForm(AOwner), Drags(ADrags) {
    Name = AName;
    SetBorderStyle(bsNone);
    SetColor(Colour);
    OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
      Log.push_back(Name + " down " + std::to_string(X) + "," + std::to_string(Y));
    };
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      Log.push_back(Name + " key " + std::to_string(Key));
    };
  }
  int WMNCHitTest(int X, int Y) override {
    int H = TForm::WMNCHitTest(X, Y);
    return Drags && H == HTCLIENT ? HTCAPTION : H;
  }
  bool Drags;
  static std::vector<std::string> Log;
};
std::vector<std::string> TLogForm::Log;

// The main window (the program's, 200 x 150 at 100, 100, its right half cut away below row
// 50) and a dialog (60 x 40) over its middle.
struct TScene {
  TScene() {
    TLogForm::Log.clear();
    TLogForm* M = nullptr;
    Application->CreateForm(M, "main", clRed, false);
    Main.reset(M);
    Application->SetScale(1);
    Main->SetBounds(100, 100, 200, 150);
    auto Rgn = TRegion::CreateRect(0, 0, 200, 50);
    Rgn->Union(*TRegion::CreateRect(0, 50, 100, 150));
    Main->SetWindowRgn(std::move(Rgn), true);
    Main->Show();
    Dialog->SetBounds(170, 150, 60, 40);
    Settle();
  }
  std::unique_ptr<TLogForm> Main;
  std::unique_ptr<TLogForm> Dialog{NewForm<TLogForm>(nullptr, "dialog", clBlue, false)};
};

struct TIdleSteps : IIdleHandler {
  int Step = 0;
  std::function<void(int)> Each;
  int DoIdle() override {
    if (Each) Each(++Step);
    return 1;
  }
};

}  // namespace

// ---- Composing and stacking ----------------------------------------------------------------

TEST(OneCanvas, WindowsShowAtTheirPlacesCutToTheirOutlinesInTheirOrder) {
  TScene S;
  const Uint32 Back = Canvas().Backdrop() | 0xFF000000u;
  EXPECT_EQ(Composed(110, 110), Argb(clRed));
  EXPECT_EQ(Composed(99, 110), Back);   // left of the main window
  EXPECT_EQ(Composed(250, 200), Back);  // its cut-away part shows the page
  EXPECT_EQ(Composed(250, 120), Argb(clRed));
  S.Dialog->Show();
  Settle();
  EXPECT_EQ(Composed(175, 155), Argb(clBlue));  // the dialog lies over the main window
  EXPECT_EQ(Composed(225, 185), Argb(clBlue));  // and over the cut-away part
  EXPECT_EQ(Composed(231, 185), Back);
  EXPECT_EQ((std::vector<Uint32>{S.Main->WindowID(), S.Dialog->WindowID()}), Canvas().Stacking());
  // What the canvas's window shows is the composed picture.
  for (auto [X, Y] : {std::pair{110, 110}, {250, 200}, {175, 155}})
    EXPECT_EQ(OnScreen(X, Y), Composed(X, Y)) << X << "," << Y;
  // Raised, the main window covers the dialog; hidden, the dialog leaves the main window.
  S.Main->BringToFront();
  Settle();
  EXPECT_EQ(Composed(175, 155), Argb(clRed));
  EXPECT_EQ(Composed(225, 185), Argb(clBlue));  // the main window's cut part lets it show
  S.Main->Hide();
  Settle();
  EXPECT_EQ(Composed(110, 110), Back);
  EXPECT_EQ(Composed(175, 155), Argb(clBlue));
  // A window's new outline cuts at once.
  S.Dialog->SetWindowRgn(TRegion::CreateRect(0, 0, 30, 40), true);
  Settle();
  EXPECT_EQ(Composed(205, 155), Back);
  EXPECT_EQ(Composed(195, 155), Argb(clBlue));
}

TEST(OneCanvas, ComposingMakesWindowPixelsOpaqueAndCutsWhatTheMaskDoesNotReach) {
  // A 4 x 2 picture whose pixels have no alpha (as some drawing leaves them), over a
  // see-through backdrop, as in the browser; its mask covers only its left 3 x 1 pixels,
  // of which the middle one is cut.
  SurfacePtr Target(SDL_CreateRGBSurfaceWithFormat(0, 6, 3, 32, SDL_PIXELFORMAT_ARGB8888));
  SurfacePtr Picture(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_FillRect(Picture.get(), nullptr, 0x00123456u);
  const std::uint8_t Mask[3] = {1, 0, 1};
  TCanvasLayer L;
  L.Picture = Picture.get();
  L.Mask = Mask;
  L.MaskW = 3;
  L.MaskH = 1;
  L.X = 1;
  L.Y = 1;
  ComposeCanvas(Target.get(), SDL_Rect{0, 0, 6, 3}, 0, {L});
  auto At = [&](int X, int Y) {
    return static_cast<const Uint32*>(Target->pixels)[Y * (Target->pitch / 4) + X];
  };
  const std::vector<Uint32> Row1{At(0, 1), At(1, 1), At(2, 1), At(3, 1), At(4, 1), At(5, 1)};
  EXPECT_EQ(Row1, (std::vector<Uint32>{0, 0xFF123456u, 0, 0xFF123456u, 0, 0}));
  EXPECT_EQ(At(1, 2), 0u);  // below the mask
  // Only the rectangle asked for is made: a window partly outside it keeps the rest.
  SDL_FillRect(Target.get(), nullptr, 0xFFABCDEFu);
  ComposeCanvas(Target.get(), SDL_Rect{0, 0, 2, 3}, 0, {L});
  EXPECT_EQ(At(1, 1), 0xFF123456u);
  EXPECT_EQ(At(3, 1), 0xFFABCDEFu);
}

TEST(OneCanvas, ToolTipShowsAboveEveryWindowAndTakesNeitherKeysNorPointer) {
  TScene S;
  S.Main->SetShowHint(true);
  TCustomControl* Button = new TCustomControl(S.Main.get());
  Button->SetParent(S.Main.get());
  Button->SetBounds(10, 10, 30, 20);
  Button->SetHint("Pause Game (F2)");
  Application->HintPause = 0;
  PushCanvas(SDL_MOUSEMOTION, 120, 120);
  for (int i = 0; i < 20 && !Application->HintShowing(); ++i) Application->HandleMessage();
  ASSERT_TRUE(Application->HintShowing());
  Settle();
  // Above the main window (the tip's own window is the canvas), which keeps the keyboard.
  EXPECT_EQ(Canvas().Stacking().size(), 2u);
  EXPECT_NE(Canvas().Stacking().back(), S.Main->WindowID());
  EXPECT_EQ(Canvas().FocusID(), S.Main->WindowID());
  EXPECT_TRUE(S.Main->Active());
  Application->HintPause = 500;
  Application->CancelHint();
}

// ---- Pointer, keys and focus ---------------------------------------------------------------

TEST(OneCanvas, PointerReachesTheWindowUnderItAndAPressBringsThatWindowForward) {
  TScene S;
  S.Dialog->Show();
  Settle();
  EXPECT_EQ(Canvas().FocusID(), S.Dialog->WindowID());
  // On the dialog: the dialog, in its own pixels. On the main window's cut part: nobody.
  PushCanvas(SDL_MOUSEBUTTONDOWN, 180, 160);
  PushCanvas(SDL_MOUSEBUTTONUP, 180, 160);
  PushCanvas(SDL_MOUSEBUTTONDOWN, 250, 220);
  PushCanvas(SDL_MOUSEBUTTONUP, 250, 220);
  PushCanvasKey(SDLK_a);
  Settle();
  EXPECT_EQ(TLogForm::Log, (std::vector<std::string>{"dialog down 10,10", "dialog key 65"}));
  // A press on the main window raises it above the dialog with the keyboard.
  TLogForm::Log.clear();
  PushCanvas(SDL_MOUSEBUTTONDOWN, 110, 160);
  PushCanvas(SDL_MOUSEBUTTONUP, 110, 160);
  Settle();
  PushCanvasKey(SDLK_b);
  Settle();
  EXPECT_EQ(TLogForm::Log, (std::vector<std::string>{"main down 10,60", "main key 66"}));
  EXPECT_EQ(Canvas().Stacking().back(), S.Main->WindowID());
  EXPECT_TRUE(S.Main->Active());
  EXPECT_FALSE(S.Dialog->Active());
  // Hidden, the window hands the keyboard to the one below.
  S.Main->Hide();
  Settle();
  EXPECT_TRUE(S.Dialog->Active());
}

TEST(OneCanvas, APressHoldsThePointerUntilItsRelease) {
  TScene S;
  TLogForm::Log.clear();
  int Moves = 0, LastX = 0;
  S.Main->OnMouseMove = [&](TObject*, TShiftState, int X, int) {
    ++Moves;
    LastX = X;
  };
  S.Main->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int X, int) {
    TLogForm::Log.push_back("main up " + std::to_string(X));
  };
  PushCanvas(SDL_MOUSEBUTTONDOWN, 110, 110);
  PushCanvas(SDL_MOUSEMOTION, 400, 300);  // far outside the window
  PushCanvas(SDL_MOUSEBUTTONUP, 400, 300);
  PushCanvas(SDL_MOUSEMOTION, 410, 300);
  Settle();
  EXPECT_EQ(Moves, 1);
  EXPECT_EQ(LastX, 300);
  EXPECT_EQ(TLogForm::Log, (std::vector<std::string>{"main down 10,10", "main up 300"}));
  EXPECT_FALSE(S.Main->PointerInside());
}

TEST(OneCanvas, AWindowThatGoesLeavesTheStillPointerToTheOneBelow) {
  TScene S;
  S.Dialog->Show();
  Settle();
  PushCanvas(SDL_MOUSEMOTION, 180, 160);
  Settle();
  ASSERT_TRUE(S.Dialog->PointerInside());
  EXPECT_FALSE(S.Main->PointerInside());
  S.Dialog->Hide();
  Settle();
  EXPECT_TRUE(S.Main->PointerInside());
  EXPECT_EQ(S.Main->PointerPos().X, 80);
  EXPECT_EQ(S.Main->PointerPos().Y, 60);
  // Shown again over the pointer, the dialog has it and the main window not.
  S.Dialog->Show();
  Settle();
  EXPECT_TRUE(S.Dialog->PointerInside());
  EXPECT_FALSE(S.Main->PointerInside());
}

// ---- Dragging ------------------------------------------------------------------------------

TEST(OneCanvas, WindowIsDraggedByItsBackgroundAndStaysInView) {
  TScene S;
  S.Main->Drags = true;
  PushCanvas(SDL_MOUSEMOTION, 110, 110);
  PushCanvas(SDL_MOUSEBUTTONDOWN, 110, 110);
  PushCanvas(SDL_MOUSEMOTION, 140, 130);
  PushCanvas(SDL_MOUSEBUTTONUP, 140, 130);
  Settle();
  EXPECT_TRUE(TLogForm::Log.empty());  // dragging is no click
  EXPECT_EQ(S.Main->Left(), 130);
  EXPECT_EQ(S.Main->Top(), 120);
  const Uint32 Back = Canvas().Backdrop() | 0xFF000000u;
  EXPECT_EQ(Composed(115, 110), Back);
  EXPECT_EQ(Composed(135, 125), Argb(clRed));
  // Dragged far off, it stops at the canvas's edge.
  PushCanvas(SDL_MOUSEBUTTONDOWN, 135, 125);
  PushCanvas(SDL_MOUSEMOTION, -500, -500);
  PushCanvas(SDL_MOUSEBUTTONUP, -500, -500);
  Settle();
  EXPECT_EQ(S.Main->Left(), 0);
  EXPECT_EQ(S.Main->Top(), 0);
  EXPECT_EQ(Composed(5, 5), Argb(clRed));
}

// ---- Modal windows -------------------------------------------------------------------------

TEST(OneCanvas, ModalDialogTakesTheInputAndComesBackToTheFrontWhenItsOwnerIsPressed) {
  TScene S;
  ASSERT_EQ(Application->MainForm(), S.Main.get());
  S.Dialog->KeyPreview = true;
  bool StayedOnTop = false, KeptKeyboard = false, AboveItsOwner = false;
  TIdleSteps Steps;
  Steps.Each = [&](int Step) {
    if (Step == 2) {
      // A press on the main window, then a key.
      PushCanvas(SDL_MOUSEBUTTONDOWN, 110, 110);
      PushCanvas(SDL_MOUSEBUTTONUP, 110, 110);
      PushCanvasKey(SDLK_c);
    }
    if (Step == 6) {
      StayedOnTop = Canvas().Stacking().back() == S.Dialog->WindowID();
      KeptKeyboard = S.Dialog->Active() && !S.Main->Active();
      // The window it is modal for, raised, does not come over it.
      S.Main->Native()->Raise();
      AboveItsOwner = Canvas().Stacking().back() == S.Dialog->WindowID();
      S.Dialog->SetModalResult(mrOk);
    }
  };
  Application->AddIdleHandler(&Steps);
  EXPECT_EQ(S.Dialog->ShowModal(), mrOk);
  Application->RemoveIdleHandler(&Steps);
  EXPECT_TRUE(StayedOnTop);
  EXPECT_TRUE(KeptKeyboard);
  EXPECT_TRUE(AboveItsOwner);
  EXPECT_EQ(TLogForm::Log, (std::vector<std::string>{"dialog key 67"}));
  // Over, the keyboard is the main window's again.
  Settle();
  EXPECT_TRUE(S.Main->Active());
}

// ---- Scaling and the page's pixels ---------------------------------------------------------

TEST(OneCanvas, PointerPositionsInThePageUnitsMapToCanvasPixels) {
  struct {
    int X, Y, WindowW, WindowH, PixelW, PixelH, WantX, WantY;
  } Cases[] = {
      {10, 20, 800, 600, 800, 600, 10, 20},    // one pixel a unit
      {10, 20, 800, 600, 1600, 1200, 20, 40},  // a device pixel ratio of 2
      {3, 3, 800, 600, 1200, 900, 4, 4},       // of 1.5: 4.5 falls to 4
      {-1, -3, 800, 600, 1600, 1200, -2, -6},  // left of and above the canvas
      {5, 5, 0, 0, 100, 100, 5, 5},            // a canvas of no size yet
  };
  for (const auto& C : Cases) {
    SDL_Point P = CanvasPixel(C.X, C.Y, C.WindowW, C.WindowH, C.PixelW, C.PixelH);
    EXPECT_EQ(P.x, C.WantX) << C.X << " in " << C.WindowW << " units of " << C.PixelW;
    EXPECT_EQ(P.y, C.WantY) << C.Y << " in " << C.WindowH << " units of " << C.PixelH;
  }
}

TEST(OneCanvas, ScaleIsTheLargestThatFitsTheCanvasAndFollowsItsSize) {
  TLogForm::Log.clear();
  std::unique_ptr<TLogForm> Main(NewForm<TLogForm>(nullptr, "main", clRed, false));
  Main->SetClientSize(100, 80);
  SDL_Window* Page = Canvas().Canvas();
  SDL_SetWindowSize(Page, 500, 300);
  Settle();
  Application->EnableScaling(0, "");
  Main->SetPosition(poScreenCenter);
  Main->Show();
  Settle();
  ASSERT_EQ(Canvas().PixelWidth(), 500);
  EXPECT_EQ(Application->Scale(), 3);  // 4 x 80 would not fit 300
  EXPECT_EQ(Main->Left(), (500 - 300) / 2);
  EXPECT_EQ(Main->Top(), (300 - 240) / 2);
  EXPECT_EQ(Composed(Main->Left() + 2, Main->Top() + 2), Argb(clRed));
  // A press at a canvas pixel reaches the window at its logical point.
  PushCanvas(SDL_MOUSEBUTTONDOWN, Main->Left() + 3 * 20 + 2, Main->Top() + 3 * 10 + 1);
  PushCanvas(SDL_MOUSEBUTTONUP, Main->Left() + 3 * 20 + 2, Main->Top() + 3 * 10 + 1);
  Settle();
  EXPECT_EQ(TLogForm::Log, (std::vector<std::string>{"main down 20,10"}));
  // The page shrinks: the factor drops to what fits and the window stays in view.
  SDL_SetWindowSize(Page, 260, 200);
  Settle();
  EXPECT_EQ(Application->Scale(), 2);
  EXPECT_GE(Main->Left(), 0);
  EXPECT_LE(Main->Left() + 200, 260);
  EXPECT_LE(Main->Top() + 160, 200);
  EXPECT_EQ(Composed(Main->Left() + 199, Main->Top() + 159), Argb(clRed));
  // And grows: the factor follows.
  SDL_SetWindowSize(Page, 1000, 700);
  Settle();
  EXPECT_EQ(Application->Scale(), 4);
  // The scale keys are the page's (the browser's zoom), not the game's.
  SDL_SetWindowSize(Page, 500, 300);
  Settle();
  ASSERT_EQ(Application->Scale(), 3);
  PushCanvasKey(SDLK_MINUS, KMOD_CTRL);
  Settle();
  EXPECT_EQ(Application->Scale(), 3);
  Application->SetScale(1);
}
