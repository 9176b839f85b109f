// The options window and its list.
//
// Sections:
//   The lines
//   The list
//   The window

#include "optionswindow.h"

#include <algorithm>

#include "vclapplication.h"

namespace {

// Colours as the window layer takes them (0x00BBGGRR).
constexpr TColor Bgr(int R, int G, int B) { return static_cast<TColor>((B << 16) | (G << 8) | R); }
// Bgr puts red in the low byte, so 0xF7, 0xF1, 0xE1 becomes 0x00E1F1F7; the arguments are still
// written red first.
constexpr TColor Sand = Bgr(0xF7, 0xF1, 0xE1);  // the page's ground, as the skin has it
constexpr TColor Band = Bgr(0x1C, 0x6E, 0x8C);  // a group's title, foam on sea
constexpr TColor Foam = Bgr(0xE6, 0xFB, 0xFB);
constexpr TColor Abyss = Bgr(0x0A, 0x1F, 0x3C);
constexpr TColor PickedLine = Bgr(0xCD, 0xEF, 0xF2);  // the picked line, light aqua
constexpr TColor Well = Bgr(0xFF, 0xFF, 0xFF);        // a key's place
constexpr TColor Rim = Bgr(0x9F, 0xB8, 0xC8);         // shell metal
// Besides the rim of the picked slot, this colours the arrows of a picked value and the ring
// around a focused button.
constexpr TColor PickedRim = Bgr(0x1C, 0x6E, 0x8C);
constexpr TColor Waiting = Bgr(0xF2, 0x70, 0x5B);  // coral: press a key now
constexpr TColor Faint = Bgr(0x5E, 0x7A, 0x8C);    // no key, a fixed key
constexpr TColor Track = Bgr(0xE8, 0xD5, 0xA3);    // sand
constexpr TColor ThumbColour = Bgr(0x5E, 0x7A, 0x8C);

// A number of frames with its time: "8 frames (240 ms)".
std::string FramesText(int Frames) {
  // A frame is taken as 30 ms, the pace of the frame timer the repeats are counted in: 1 gives "1
  // frame (30 ms)", 8 gives "8 frames (240 ms)".
  return std::to_string(Frames) + (Frames == 1 ? " frame (" : " frames (") + std::to_string(Frames * 30) +
         " ms)";
}

// Steps Value by Step within [Low, High]; false when it stands at that end already.
bool StepWithin(int& Value, int Step, int Low, int High) {
  // The clamp comes before the comparison, so a step that overshoots still counts as a move when
  // it gets nearer the end: a volume of 95 stepped by 10 becomes 100 and gives true, and the next
  // step gives false.
  const int Next = std::clamp(Value + Step, Low, High);
  if (Next == Value) return false;
  Value = Next;
  return true;
}

std::string OnOff(bool On) { return On ? "on" : "off"; }

std::string Percent(int Volume) { return std::to_string(Volume) + " %"; }

// The two lines of one repeat: its first repeat ("standard" below the game's own delays)
// and its pace, which counts only with a delay of the game's own.
void AddRepeatLines(std::vector<TOptionLine>& Lines, const std::string& Which, bool Pad, TRepeatGroup Group) {
  // The captures are by value because the lambdas are kept in the line and run long after this
  // function has returned. The return type must stay spelled out as a reference: a plain deduced
  // type would hand back a copy, and a change would never reach the options.
  auto Of = [Pad, Group](TOptions& O) -> TRepeat& {
    return Pad ? O.PadRepeatOf(Group) : O.KeyRepeatOf(Group);
  };
  auto OfConst = [Pad, Group](const TOptions& O) -> const TRepeat& {
    return Pad ? O.PadRepeatOf(Group) : O.KeyRepeatOf(Group);
  };
  // The standard repeat: the desktop's for keys, the pad's own pace for buttons.
  const std::string Standard = Pad ? "after 250 ms" : "the desktop's";
  const std::string StandardPace = Pad ? "30 a second" : "the desktop's";

  TOptionLine First;
  First.Kind = TOptionLine::Value;
  First.Title = Which + ": first repeat";
  First.Text = [OfConst, Standard](const TOptions& O) {
    const TRepeat& R = OfConst(O);
    return R.Own ? "after " + FramesText(R.Delay) : Standard;
  };
  // The setting reads as one scale: standard, 1, 2 and so on up to 60 frames. A step up from the
  // standard sets Own and starts at 1; a step down from 1 clears Own again. Interval is left alone
  // both ways, so the pace chosen earlier comes back with the next delay of its own.
  First.Change = [Of](TOptions& O, int Step) {
    TRepeat& R = Of(O);
    if (!R.Own) {
      if (Step < 0) return false;
      R.Own = true;
      R.Delay = MinRepeatDelay;
      return true;
    }
    // This has to be tested before StepWithin, which would take 1 for the lower end and refuse the
    // step, leaving no way back to the standard repeat.
    if (Step < 0 && R.Delay == MinRepeatDelay) {
      R.Own = false;
      return true;
    }
    return StepWithin(R.Delay, Step, MinRepeatDelay, MaxRepeatDelay);
  };
  First.Hint = std::string("How long a held ") + (Pad ? "button" : "key") + " waits; lowest: the standard.";
  Lines.push_back(First);

  TOptionLine Then;
  Then.Kind = TOptionLine::Value;
  Then.Title = Which + ": then every";
  Then.Text = [OfConst, StandardPace](const TOptions& O) {
    const TRepeat& R = OfConst(O);
    return R.Own ? FramesText(R.Interval) : StandardPace;
  };
  // While Own is false the && stops before StepWithin, so Interval keeps its value and the step
  // counts as refused; the window then says the reason that Stuck gives.
  Then.Change = [Of](TOptions& O, int Step) {
    TRepeat& R = Of(O);
    return R.Own && StepWithin(R.Interval, Step, MinRepeatInterval, MaxRepeatInterval);
  };
  Then.Hint = "The time between repeats, once the first has come.";
  // An empty answer means the line has no special reason to be stuck, and the window falls back on
  // its general word that the value goes no further.
  Then.Stuck = [OfConst](const TOptions& O) {
    return OfConst(O).Own ? std::string()
                          : std::string("This counts once the first repeat has a time of its own.");
  };
  Lines.push_back(Then);
}

TOptionLine HeadingLine(const char* Title) {
  TOptionLine L;
  L.Kind = TOptionLine::Heading;
  L.Title = Title;
  return L;
}

TOptionLine SwitchLine(const char* Title, bool TOptions::*Member, const char* Hint) {
  TOptionLine L;
  L.Kind = TOptionLine::Switch;
  L.Title = Title;
  L.Text = [Member](const TOptions& O) { return OnOff(O.*Member); };
  // The step's direction is ignored, so Left, Right, Enter and a click on either half all flip the
  // switch. It gives true each time, as a flip has no end to run into.
  L.Change = [Member](TOptions& O, int) {
    O.*Member = !(O.*Member);
    return true;
  };
  L.Hint = Hint;
  return L;
}

TOptionLine VolumeLine(const char* Title, int TOptions::*Member) {
  TOptionLine L;
  L.Kind = TOptionLine::Value;
  L.Title = Title;
  L.Text = [Member](const TOptions& O) { return Percent(O.*Member); };
  // The step of -1 or 1 is scaled to percent here: from 100 a step of -1 gives 90, and at 0
  // another gives false.
  L.Change = [Member](TOptions& O, int Step) {
    return StepWithin(O.*Member, Step * VolumeStep, 0, MaxVolume);
  };
  L.Hint = "From 0 to 100 % in steps of 10; F3 still turns sound off.";
  return L;
}

// The line gets no Change, so stepping it does nothing. Only the pointer Key is captured, not its
// text, so it must point to something that outlives the line, as a string literal does.
TOptionLine FixedLine(const char* Title, const char* Key, const char* Hint) {
  TOptionLine L;
  L.Kind = TOptionLine::Fixed;
  L.Title = Title;
  L.Text = [Key](const TOptions&) { return std::string(Key); };
  L.Hint = Hint;
  return L;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The lines

std::vector<TOptionLine> OptionLines() {
  std::vector<TOptionLine> Lines;
  // A line of Kind for every action, in the model's order.
  auto AddActionLines = [&Lines](TOptionLine::TKind Kind, const char* Hint) {
    // This relies on the values of TAction running from 0 without gaps and on Minimise being the
    // last; an action added after it would get no line here unless ActionCount follows.
    for (int A = 0; A < ActionCount; ++A) {
      TOptionLine L;
      L.Kind = Kind;
      L.Action = static_cast<TAction>(A);
      L.Title = ActionTitle(L.Action);
      L.Hint = Hint;
      Lines.push_back(L);
    }
  };
  Lines.push_back(HeadingLine("Keys"));
  AddActionLines(TOptionLine::Key, "Enter or a click, then the key to bind; Delete clears.");
  Lines.push_back(FixedLine("Options", "F6", "F6 always opens this window."));
  Lines.push_back(FixedLine("Exit", "Alt+F4", "Alt+F4 always ends the game."));

  Lines.push_back(HeadingLine("Gamepad"));
  AddActionLines(TOptionLine::Pad, "A, Enter or a click, then the pad button to bind.");

  Lines.push_back(HeadingLine("Repeat"));
  AddRepeatLines(Lines, "Keys, sideways", false, TRepeatGroup::Sideways);
  AddRepeatLines(Lines, "Keys, down", false, TRepeatGroup::Down);
  AddRepeatLines(Lines, "Pad, sideways", true, TRepeatGroup::Sideways);
  AddRepeatLines(Lines, "Pad, down", true, TRepeatGroup::Down);
  Lines.push_back(SwitchLine("New piece ignores held Down", &TOptions::NewPieceIgnoresDown,
                             "On: a held Down stops at its piece until pressed again."));

  Lines.push_back(HeadingLine("Sound"));
  Lines.push_back(VolumeLine("Music volume", &TOptions::MusicVolume));
  Lines.push_back(VolumeLine("Effects volume", &TOptions::EffectsVolume));

  Lines.push_back(HeadingLine("Look"));
  Lines.push_back(SwitchLine("Landing shadow", &TOptions::Shadow,
                             "On: the falling piece's outline shows where it lands."));
  Lines.push_back(SwitchLine("Calm flashing", &TOptions::CalmFlashing,
                             "On: cleared cells and blinking words light steadily."));
  return Lines;
}

// ---------------------------------------------------------------------------------------
// The list

TOptionsList::TOptionsList(TComponent* AOwner, const std::vector<TOptionLine>& Lines)
    : TCustomControl(AOwner), FLines(Lines) {
  FPicked = PickableFrom(-1, 1);
}

// Only the pointer is kept, and SlotText reads through it at each paint. The options must
// therefore live as long as the list may be drawn, and whoever changes them has to call Invalidate
// to have the change shown.
void TOptionsList::SetOptions(const TOptions* Options) {
  FOptions = Options;
  Invalidate();
}

// Step is 1 or -1, never 0, which could loop for ever. From itself is not looked at, so -1 with 1
// finds the first pickable line and the line count with -1 the last. Getting From back means that
// nothing lies further that way; MovePick uses this to tell that the end is reached.
int TOptionsList::PickableFrom(int From, int Step) const {
  const int Count = static_cast<int>(FLines.size());
  for (int I = From + Step; I >= 0 && I < Count; I += Step)
    if (FLines[static_cast<std::size_t>(I)].Pickable()) return I;
  // Nothing further that way: the pick stays (or, from outside the list, the first).
  if (From >= 0 && From < Count) return From;
  for (int I = 0; I < Count; ++I)
    if (FLines[static_cast<std::size_t>(I)].Pickable()) return I;
  return 0;
}

void TOptionsList::Pick(int Index, int Slot) {
  if (Index < 0 || Index >= static_cast<int>(FLines.size()) || !FLines[std::size_t(Index)].Pickable()) return;
  FPicked = Index;
  // The clamp lets callers pass a slot one too far: stepping right from the second key stays
  // there, and going from a second key to a line with one slot falls back to slot 0.
  FSlot = std::clamp(Slot, 0, FLines[std::size_t(Index)].Slots() - 1);
  // The line comes into sight, with its group's title when that fits.
  if (FPicked < FTop)
    ScrollTo(FPicked > 0 && !FLines[std::size_t(FPicked - 1)].Pickable() ? FPicked - 1 : FPicked);
  else if (FPicked >= FTop + VisibleLines())
    ScrollTo(FPicked - VisibleLines() + 1);
  Invalidate();
}

void TOptionsList::ScrollTo(int Top) {
  // The highest FTop still fills the view: 40 lines with 19 in view give 21. When everything fits
  // it is 0, so callers may pass a Top past either end.
  const int Most = std::max(0, static_cast<int>(FLines.size()) - VisibleLines());
  FTop = std::clamp(Top, 0, Most);
  Invalidate();
}

void TOptionsList::SetBinding(bool Binding) {
  FBinding = Binding;
  Invalidate();
}

int TOptionsList::LineAt(int Y) const {
  // Without this test a small negative Y would divide to 0, since integer division rounds towards
  // zero, and would pass for the first line in view.
  if (Y < 0) return -1;
  const int Index = FTop + Y / LineHeight;
  return Index < static_cast<int>(FLines.size()) ? Index : -1;
}

// -1 stands for the title's part of the line, where a click only picks. On a line with one slot
// everything from FirstSlotLeft to the right counts as slot 0.
int TOptionsList::SlotAt(const TOptionLine& Line, int X) const {
  if (X < FirstSlotLeft) return -1;
  if (Line.Slots() > 1 && X >= SecondSlotLeft) return 1;
  return 0;
}

std::string TOptionsList::SlotText(const TOptionLine& Line, int Slot) const {
  // Until options are given there is nothing to read, so the slots come out without text.
  if (!FOptions) return {};
  switch (Line.Kind) {
    case TOptionLine::Key:
      return KeyBindingName(FOptions->Key(Line.Action, Slot));
    case TOptionLine::Pad: {
      const std::optional<TPadButton> B = FOptions->PadButton(Line.Action);
      return B ? PadTitle(*B) : std::string();
    }
    default:
      return Line.Text ? Line.Text(*FOptions) : std::string();
  }
}

// The thumb has the share of the bar that the view has of the list. With a height of 300, 40 lines
// and 20 in view, Size is 150; FTop 20, the furthest, gives Top 150, so the thumb ends exactly at
// the bottom. The floors of 1 keep both divisions from dividing by zero, and the 12 keeps the
// thumb from shrinking away in a long list.
void TOptionsList::Thumb(int& Top, int& Size) const {
  const int Count = std::max(1, static_cast<int>(FLines.size()));
  const int Shown = std::min(VisibleLines(), Count);
  Size = std::max(12, Height() * Shown / Count);
  const int Most = std::max(1, Count - Shown);
  Top = (Height() - Size) * FTop / Most;
}

void TOptionsList::Paint() {
  TCanvas* C = Canvas();
  const int W = Width() - BarWidth;
  C->Brush.Style = bsSolid;
  C->Brush.Color = Sand;
  C->FillRect(Rect(0, 0, W, Height()));
  C->Font.SetName("Arial");
  C->Font.SetHeight(-13);
  // Measured only after the font's name and height are set, since the height of the text depends
  // on both.
  const int TextTop = (LineHeight - C->TextHeight("Ag")) / 2;

  // One row past VisibleLines() is drawn as well, so a line cut off by the bottom edge still shows
  // its upper part.
  for (int Row = 0; Row < VisibleLines() + 1; ++Row) {
    const int Index = FTop + Row;
    if (Index >= static_cast<int>(FLines.size())) break;
    const TOptionLine& L = FLines[std::size_t(Index)];
    const int Y = Row * LineHeight;
    if (L.Kind == TOptionLine::Heading) {
      C->Brush.Style = bsSolid;
      C->Brush.Color = Band;
      C->FillRect(Rect(0, Y + 1, W, Y + LineHeight));
      // A clear brush keeps TextOut from filling a box behind the letters, which would paint over
      // the band.
      C->Brush.Style = bsClear;
      C->Font.SetStyle(TFontStyles{fsBold});
      C->Font.SetColor(Foam);
      C->TextOut(TitleLeft, Y + TextTop + 1, L.Title);
      continue;
    }
    const bool Picked = Index == FPicked;
    if (Picked) {
      C->Brush.Style = bsSolid;
      C->Brush.Color = PickedLine;
      C->FillRect(Rect(0, Y, W, Y + LineHeight));
    }
    C->Brush.Style = bsClear;
    C->Font.SetStyle(Picked ? TFontStyles{fsBold} : TFontStyles{});
    C->Font.SetColor(Abyss);
    C->TextOut(TitleLeft, Y + TextTop, L.Title);
    // Bold is for the title alone. It has to go before the slots are drawn, because their text is
    // measured for centring with the style set here.
    C->Font.SetStyle(TFontStyles{});

    const bool Bindable = L.Kind == TOptionLine::Key || L.Kind == TOptionLine::Pad;
    for (int Slot = 0; Slot < (Bindable ? L.Slots() : 1); ++Slot) {
      const int Left = Slot == 0 ? FirstSlotLeft : SecondSlotLeft;
      // A line that binds nothing has one wide place reaching to the right edge of the second
      // column. MouseDown halves the same width, so the two must change together.
      const int Right = Bindable ? Left + SlotWidth : SecondSlotLeft + SlotWidth;
      const TRect Place = Rect(Left, Y + 1, Right, Y + LineHeight - 1);
      const bool Here = Picked && Slot == FSlot;
      std::string Text = SlotText(L, Slot);
      TColor Ink = Abyss;
      if (Bindable) {
        C->Brush.Style = bsSolid;
        C->Brush.Color = Here && FBinding ? Waiting : Well;
        C->FillRect(Place);
        C->Brush.Color = Here ? PickedRim : Rim;
        C->FrameRect(Place);
        // While a key or button is awaited, the prompt stands in for the slot's own text; the
        // binding itself is untouched and shows again if the waiting is given up.
        if (Here && FBinding) {
          Text = L.Kind == TOptionLine::Pad ? "press a button" : "press a key";
          Ink = Foam;
        } else if (Text.empty()) {
          Text = "-";
          Ink = Faint;
        }
      } else if (L.Kind == TOptionLine::Fixed) {
        Ink = Faint;
      } else if (Picked) {
        // The arrows of a value that Left and Right (or a click on either half) change.
        C->Brush.Style = bsSolid;
        C->Brush.Color = PickedRim;
        const int Mid = Y + LineHeight / 2;
        // Each arrow is four one-pixel columns that are 1, 3, 5 and 7 pixels high. The left one
        // grows to the right from its tip and the right one is its mirror image, so both point
        // outwards.
        for (int D = 0; D < 4; ++D) {
          C->FillRect(Rect(Left + 3 + D, Mid - D, Left + 4 + D, Mid + D + 1));
          C->FillRect(Rect(Right - 4 - D, Mid - D, Right - 3 - D, Mid + D + 1));
        }
      }
      C->Brush.Style = bsClear;
      C->Font.SetColor(Ink);
      const int TextWidth = C->TextWidth(Text);
      // The text is centred, 50 pixels in a place of 80 starting 15 in; one too wide starts 2
      // pixels in and runs over on the right, so its beginning stays readable.
      C->TextOut(Left + std::max(2, (Right - Left - TextWidth) / 2), Y + TextTop, Text);
    }
  }

  // The bar: its track and the thumb that shows where the list stands.
  C->Brush.Style = bsSolid;
  C->Brush.Color = Track;
  C->FillRect(Rect(W, 0, Width(), Height()));
  int ThumbTop = 0, ThumbSize = 0;
  Thumb(ThumbTop, ThumbSize);
  C->Brush.Color = ThumbColour;
  C->FillRect(Rect(W + 2, ThumbTop + 1, Width() - 1, ThumbTop + ThumbSize - 1));
}

void TOptionsList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (X >= Width() - BarWidth) {
    if (Button != mbLeft) return;
    // On the thumb: dragged; above or below it: a page up or down.
    int ThumbTop = 0, ThumbSize = 0;
    Thumb(ThumbTop, ThumbSize);
    if (Y < ThumbTop)
      ScrollTo(FTop - VisibleLines());
    else if (Y >= ThumbTop + ThumbSize)
      ScrollTo(FTop + VisibleLines());
    else {
      // The pointer and FTop are noted as they are at the press. MouseMove works from these two
      // and not from the last move, so rounding does not add up during a drag.
      FDragging = true;
      FDragY = Y;
      FDragTop = FTop;
    }
    return;
  }
  const int Index = LineAt(Y);
  // Space below the last line and lines that cannot be picked swallow the click: neither the pick
  // nor the window's state changes.
  if (Index < 0 || !FLines[std::size_t(Index)].Pickable()) return;
  const TOptionLine& L = FLines[std::size_t(Index)];
  const int Slot = SlotAt(L, X);
  const int Left = Slot == 1 ? SecondSlotLeft : FirstSlotLeft;
  // Half is the direction a click gives a value: -1 on the left half of its place, 1 on the right.
  // A click on the title has Slot -1 and is measured from the first slot.
  const int Half =
      X < Left + (L.Slots() > 1 ? SlotWidth : SecondSlotLeft + SlotWidth - FirstSlotLeft) / 2 ? -1 : 1;
  // Picking has to come before OnLineClick, because the window's handler works on the picked line
  // and slot. A click on the title picks slot 0, yet the handler still gets -1 and so knows not to
  // bind or change anything.
  Pick(Index, std::max(Slot, 0));
  if (OnLineClick) OnLineClick(Index, Slot, Button, Half);
}

void TOptionsList::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  int ThumbTop = 0, ThumbSize = 0;
  Thumb(ThumbTop, ThumbSize);
  // Travel is the pixels the thumb can move and Most the lines the list can, so their ratio turns
  // one into the other. With a height of 300, a thumb of 150 and Most 20, dragging down 75 pixels
  // scrolls 10 lines.
  const int Travel = std::max(1, Height() - ThumbSize);
  const int Most = std::max(0, static_cast<int>(FLines.size()) - VisibleLines());
  ScrollTo(FDragTop + (Y - FDragY) * Most / Travel);
}

void TOptionsList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragging = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TOptionsList::MouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::MouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A notch of the wheel is 120, so each one moves the list three lines, towards the start when
  // the delta is positive. The pick does not move and may scroll out of sight.
  ScrollTo(FTop - WheelDelta / 120 * 3);
  return true;
}

// ---------------------------------------------------------------------------------------
// The window

namespace {

// The ring around the button that has the keyboard: two pixels of sea outside it.
class TFocusRing : public TGraphicControl {
 public:
  explicit TFocusRing(TComponent* AOwner) : TGraphicControl(AOwner) {}
  void Paint() override {
    TCanvas* C = Canvas();
    C->Brush.Style = bsSolid;
    C->Brush.Color = PickedRim;
    const TRect R = ClientRect();
    C->FrameRect(R);
    // Two nested one-pixel frames make the ring's thickness, which matches the 2 pixels by which
    // SetFocus makes it larger than the button on each side.
    C->FrameRect(Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1));
  }
};

}  // namespace

// The window is built once and may be shown many times: everything that belongs to one showing is
// set up in Execute and undone at its end.
TOptionsWindow::TOptionsWindow(TComponent* AOwner, TBinList& Items)
    : TShapeForm(AOwner), FLines(OptionLines()), FShown(TOptions::Defaults()) {
  dialogparts::SetUpDialog(*this, "froptions", "Options", 400, 420);
  SkinImage = dialogparts::MakeSkinImage(*this, Items, "froptions");

  List = new TOptionsList(this, FLines);
  List->Name = "List";
  List->SetParent(this);
  List->SetBounds(20, 38, 360, 304);
  List->SetOptions(FOptions);
  List->OnLineClick = [this](int Line, int Slot, TMouseButton B, int Half) {
    LineClicked(Line, Slot, B, Half);
  };

  WordLabel = new TLabel(this);
  WordLabel->Name = "WordLabel";
  WordLabel->SetParent(this);
  WordLabel->SetBounds(24, 357, 352, 16);
  // The label must keep its width of 352, since Say compares the length of a text with it to
  // choose the size of the letters.
  WordLabel->SetAutoSize(false);
  WordLabel->SetTransparent(true);
  WordLabel->Font().SetName("Arial");
  WordLabel->Font().SetHeight(-13);
  WordLabel->Font().SetColor(clWindowText);

  FocusRing = new TFocusRing(this);
  FocusRing->Name = "FocusRing";
  FocusRing->SetParent(this);
  FocusRing->SetVisible(false);

  defaultsbut = dialogparts::MakeButton(*this, "defaultsbut", "DEFAULTS", 214, 379, false,
                                        "Every option back as it came");
  okbut = dialogparts::MakeButton(*this, "okbut", "HELPOK", 306, 379, false);
  closebut = dialogparts::MakeButton(*this, "closebut", "DLGCLOSE", 366, 8, false, "Close");
  defaultsbut->OnClick = [this](TObject* S) { defaultsbutClick(S); };
  okbut->OnClick = [this](TObject* S) { okbutClick(S); };
  closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { FormKeyDown(S, Key, Shift); };
  // Once the key that started the waiting is let go, it counts as any other. That is how Space can
  // be bound: press it to start, let go, press it again.
  OnKeyUp = [this](TObject*, Word& Key, TShiftState) {
    if (Key == FHeldKey) FHeldKey = 0;
  };
}

// Options is edited in place, and OnChanged runs after each change, not once at the end. The
// reference has to stay valid until Execute returns. A call while the window is already showing
// does nothing.
void TOptionsWindow::Execute(TOptions& Options, std::function<void()> OnChanged) {
  if (Visible()) return;
  FOptions = &Options;
  FChanged = std::move(OnChanged);
  List->SetOptions(FOptions);
  FWaiting = TWaiting::Nothing;
  List->SetBinding(false);
  SetFocus(TFocus::List);
  SayHint();
  dialogparts::CentreAndShape(*this, SkinImage);
  // When there is an answers object, it is told of the dialog and no modal loop is run; otherwise
  // ShowModal holds this call until the window is closed.
  if (IDialogAnswers* Answers = DialogAnswers(Dialogs))
    Answers->DialogShown("options");
  else
    ShowModal();
  // The window can be closed in the middle of a binding, by Alt+F4 or the close button, so the
  // waiting is ended here for each way out.
  StopWaiting();
  // The window keeps no hold on the caller's options once it is closed.
  FShown = *FOptions;
  // This must follow the copy into FShown, which still reads through the old pointer. The list has
  // a pointer of its own and is moved over next; otherwise it would go on painting from the
  // caller's options.
  FOptions = &FShown;
  List->SetOptions(FOptions);
  FChanged = nullptr;
}

void TOptionsWindow::Say(const std::string& Text) {
  // A word too long for the line at the label's size is said a little smaller.
  TCanvas Measure;
  // The measuring is done at -13 whatever size the label has now. After a long text has shrunk it
  // to -11, the next would otherwise be measured too narrow and could be set at a size that does
  // not fit.
  Measure.Font = WordLabel->Font();
  Measure.Font.SetHeight(-13);
  WordLabel->Font().SetHeight(Measure.TextWidth(Text) > WordLabel->Width() ? -11 : -13);
  WordLabel->SetCaption(Text);
}

// The hint follows the focus first and the picked line second, so it has to be said again after
// either of them moves.
void TOptionsWindow::SayHint() {
  if (FFocus == TFocus::Defaults) {
    Say("Puts every option back as the game came.");
    return;
  }
  if (FFocus == TFocus::OK) {
    Say("Closes the window: every change is kept already.");
    return;
  }
  Say(FLines[std::size_t(List->Picked())].Hint);
}

// Called after the options have changed, never before: the list repaints from them, and the
// caller's function finds the new values in place.
void TOptionsWindow::Changed() {
  List->Invalidate();
  if (FChanged) FChanged();
}

void TOptionsWindow::SetFocus(TFocus Focus) {
  FFocus = Focus;
  TShapeButton* Button = Focus == TFocus::Defaults ? defaultsbut : Focus == TFocus::OK ? okbut : nullptr;
  if (Button)
    FocusRing->SetBounds(Button->Left() - 2, Button->Top() - 2, Button->Width() + 4, Button->Height() + 4);
  FocusRing->SetVisible(Button != nullptr);
  SayHint();
}

void TOptionsWindow::MovePick(int Step) {
  if (FFocus != TFocus::List) {
    // Up from the buttons goes back to the list's last line; down stays.
    if (Step < 0) SetFocus(TFocus::List);
    return;
  }
  // Getting the same line back means the end of the list. Going down, the focus then passes to the
  // DEFAULTS button; going up, the first line is merely picked again.
  const int Next = List->PickableFrom(List->Picked(), Step);
  if (Next == List->Picked() && Step > 0) {
    SetFocus(TFocus::Defaults);
    return;
  }
  List->Pick(Next, List->PickedSlot());
  SayHint();
}

// On a key or pad line this only starts the waiting; the binding is made by the next fitting
// press, in FormKeyDown or PadInput. Value lines do nothing here, as they need a direction.
void TOptionsWindow::Activate() {
  switch (FFocus) {
    case TFocus::Defaults:
      defaultsbutClick(this);
      return;
    case TFocus::OK:
      okbutClick(this);
      return;
    case TFocus::List:
      break;
  }
  const TOptionLine& L = FLines[std::size_t(List->Picked())];
  switch (L.Kind) {
    case TOptionLine::Key:
    case TOptionLine::Pad:
      FWaiting = L.Kind == TOptionLine::Key ? TWaiting::Key : TWaiting::PadButton;
      List->SetBinding(true);
      Say(L.Kind == TOptionLine::Key ? "Press the key for " + L.Title + " (Esc keeps what it has)."
                                     : "Press the pad button for " + L.Title + " (Esc keeps what it has).");
      return;
    case TOptionLine::Switch:
      // Any step flips a switch, so the 1 has no meaning of its own.
      Step(1);
      return;
    default:
      return;
  }
}

void TOptionsWindow::Step(int Step) {
  if (FFocus != TFocus::List) {
    // Left and Right go between the two buttons.
    SetFocus(Step < 0 ? TFocus::Defaults : TFocus::OK);
    return;
  }
  const TOptionLine& L = FLines[std::size_t(List->Picked())];
  if (L.Kind == TOptionLine::Key) {
    // Key lines have no value to step, so Left and Right move between their two slots, and Pick's
    // clamp stops them at the ends.
    List->Pick(List->Picked(), List->PickedSlot() + Step);
    return;
  }
  // Pad and fixed lines are made without a Change and end here without a word.
  if (!L.Change) return;
  // The hint is said again on success, so that an earlier word about going no further does not
  // linger beside a value that has just moved.
  if (L.Change(*FOptions, Step)) {
    SayHint();
    Changed();
  } else {
    const std::string Why = L.Stuck ? L.Stuck(*FOptions) : std::string();
    Say(Why.empty() ? L.Title + " goes no further that way." : Why);
  }
}

void TOptionsWindow::Clear() {
  if (FFocus != TFocus::List) return;
  const TOptionLine& L = FLines[std::size_t(List->Picked())];
  TBindResult R;
  // Which slot is cleared follows the pick, so for a key only one of its two bindings goes. A pad
  // line has a single button.
  if (L.Kind == TOptionLine::Key)
    R = BindKey(*FOptions, L.Action, List->PickedSlot(), TKeyBinding{});
  else if (L.Kind == TOptionLine::Pad)
    R = BindPad(*FOptions, L.Action, std::nullopt);
  else
    return;
  Say(R.Word.empty() ? L.Title + " has no " + (L.Kind == TOptionLine::Key ? "key" : "button") + " there now."
                     : R.Word);
  // The caller's function is spared when the options are as they were.
  if (R.Kind != TBindResult::Refused && R.Kind != TBindResult::Unchanged) Changed();
}

// Harmless when nothing is awaited, so the other methods call it without asking first. It forgets
// the held key too, which matters only during a waiting.
void TOptionsWindow::StopWaiting() {
  FWaiting = TWaiting::Nothing;
  FHeldKey = 0;
  List->SetBinding(false);
}

// The binding is made with the default mode, Swap. If Rotate has Up and the player gives Up to a
// slot of Move left that holds Left, Rotate gets Left in exchange, and R.Word tells the player so.
void TOptionsWindow::BindKeyPressed(Word Key, TShiftState Shift) {
  const TOptionLine& L = FLines[std::size_t(List->Picked())];
  const TKeyBinding Binding{Key, ModifiersOf(Shift)};
  // The waiting ends before the result is known, so a refused key ends it as well and the player
  // has to start again from the line.
  StopWaiting();
  const TBindResult R = BindKey(*FOptions, L.Action, List->PickedSlot(), Binding);
  Say(R.Word.empty() ? L.Title + ": " + KeyBindingName(Binding) : R.Word);
  if (R.Kind == TBindResult::Bound || R.Kind == TBindResult::Swapped) Changed();
}

void TOptionsWindow::BindPadPressed(TPadButton Button) {
  const TOptionLine& L = FLines[std::size_t(List->Picked())];
  StopWaiting();
  const TBindResult R = BindPad(*FOptions, L.Action, Button);
  Say(R.Word.empty() ? L.Title + ": " + PadTitle(Button) : R.Word);
  if (R.Kind == TBindResult::Bound || R.Kind == TBindResult::Swapped) Changed();
}

// Setting Key to 0 marks the press as used up; a return without that leaves it to whatever handles
// keys after the form. While a binding is awaited, the press is dealt with first, so the arrows,
// Tab and Delete can be bound instead of moving about the window.
void TOptionsWindow::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (FWaiting == TWaiting::Key) {
    // A modifier alone is no key: the one it is held with comes next.
    if (IsModifierKey(Key)) return;
    // A key held down repeats, so the Enter or Space that began the waiting arrives here again at
    // once. It is swallowed, or it would be taken as the answer.
    if (Key == FHeldKey) {
      Key = 0;
      return;
    }
    // Only Esc by itself gives up; with a modifier held it goes on to be bound like another key.
    if (Key == VK_ESCAPE && !ModifiersOf(Shift).Any()) {
      StopWaiting();
      SayHint();
      Key = 0;
      return;
    }
    // Alt+F4 is refused with its word, and still closes the window.
    const bool Close = IsCloseKey(Key, Shift);
    BindKeyPressed(Key, Shift);
    if (!Close) Key = 0;
    return;
  }
  if (FWaiting == TWaiting::PadButton) {
    // The keyboard cannot give a pad button: Esc (or any key) keeps what the line has.
    StopWaiting();
    SayHint();
    Key = 0;
    return;
  }
  // Combinations with Alt or Ctrl are no commands of this window and pass on untouched. Shift is
  // let through because Shift+Tab needs it.
  if (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
  switch (Key) {
    case VK_UP:
      MovePick(-1);
      break;
    case VK_DOWN:
      MovePick(1);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (FFocus == TFocus::List) {
        const int Page = Key == VK_PRIOR ? -List->VisibleLines() : List->VisibleLines();
        // The clamp keeps Target a valid index, as FLines is read at it straight away.
        const int Target = std::clamp(List->Picked() + Page, 0, static_cast<int>(FLines.size()) - 1);
        List->Pick(FLines[std::size_t(Target)].Pickable() ? Target
                                                          : List->PickableFrom(Target, Page < 0 ? -1 : 1));
        SayHint();
      }
      break;
    case VK_HOME:
    case VK_END:
      // Home and End also work from the buttons: the focus returns to the list before the pick
      // moves.
      SetFocus(TFocus::List);
      List->Pick(Key == VK_HOME ? List->PickableFrom(-1, 1)
                                : List->PickableFrom(static_cast<int>(FLines.size()), -1));
      SayHint();
      break;
    case VK_LEFT:
      Step(-1);
      break;
    case VK_RIGHT:
      Step(1);
      break;
    case VK_RETURN:
    case VK_SPACE:
      // Activate decides whether a waiting begins, so the held key can be noted only after it has
      // run.
      Activate();
      // Until it is let go, the key that started the waiting repeats; it is not the one to bind.
      if (FWaiting != TWaiting::Nothing) FHeldKey = Key;
      break;
    case VK_DELETE:
    case VK_BACK:
      Clear();
      break;
    case VK_TAB:
      // Tab goes round from the list to DEFAULTS, to OK and back to the list; with Shift it goes
      // the other way round.
      SetFocus(Shift.Contains(ssShift) ? (FFocus == TFocus::List ? TFocus::OK
                                          : FFocus == TFocus::OK ? TFocus::Defaults
                                                                 : TFocus::List)
                                       : (FFocus == TFocus::List       ? TFocus::Defaults
                                          : FFocus == TFocus::Defaults ? TFocus::OK
                                                                       : TFocus::List));
      break;
    case VK_ESCAPE:
      // This case returns before the common line at the end, so it has to use up the key itself.
      Key = 0;
      Close();
      return;
    default:
      return;
  }
  Key = 0;
}

// The answer is true in each case, releases and unused buttons included. Repeats count as presses
// while moving about, so a held direction runs through the list.
bool TOptionsWindow::PadInput(TPadButton Button, bool Down, bool Repeat) {
  if (!Down) return true;
  // Here every button is a candidate, B among them: it gets bound and does not cancel, so on a pad
  // line only the keyboard or the mouse gives up the waiting.
  if (FWaiting == TWaiting::PadButton) {
    // A held direction's repeat is no new press to bind.
    if (!Repeat) BindPadPressed(Button);
    return true;
  }
  if (FWaiting == TWaiting::Key) {
    // The pad cannot give a key: B keeps what the line has.
    if (Button == TPadButton::B) {
      StopWaiting();
      SayHint();
    }
    return true;
  }
  switch (Button) {
    case TPadButton::Up:
      MovePick(-1);
      break;
    case TPadButton::Down:
      MovePick(1);
      break;
    case TPadButton::Left:
      Step(-1);
      break;
    case TPadButton::Right:
      Step(1);
      break;
    case TPadButton::A:
      // A key is bound from the keyboard: the pad has lines of its own further down.
      if (FFocus == TFocus::List && FLines[std::size_t(List->Picked())].Kind == TOptionLine::Key)
        Say("Keys are bound from the keyboard; the pad's buttons further down.");
      else
        Activate();
      break;
    case TPadButton::X:
      Clear();
      break;
    case TPadButton::B:
      Close();
      break;
    default:
      break;
  }
  return true;
}

// MouseDown has picked the clicked line and slot before this runs, so the line is read from the
// pick and the Line argument is not needed.
void TOptionsWindow::LineClicked(int Line, int Slot, TMouseButton Button, int Half) {
  (void)Line;
  SetFocus(TFocus::List);
  // A click during a waiting drops it, even on the same line; a left click on a slot then starts a
  // fresh one through Activate.
  StopWaiting();
  const TOptionLine& L = FLines[std::size_t(List->Picked())];
  if (Slot < 0) {
    SayHint();
    return;
  }
  if (Button == mbRight) {
    Clear();
    return;
  }
  if (Button != mbLeft) return;
  if (L.Kind == TOptionLine::Key || L.Kind == TOptionLine::Pad || L.Kind == TOptionLine::Switch)
    Activate();
  else if (L.Kind == TOptionLine::Value)
    Step(Half);
}

void TOptionsWindow::defaultsbutClick(TObject*) {
  // A waiting left running would bind the next key pressed over the defaults just restored.
  StopWaiting();
  *FOptions = TOptions::Defaults();
  Say("Every option is back as the game came.");
  Changed();
}

// There is nothing to confirm or write here, since each change went straight into the caller's
// options and was reported at once.
void TOptionsWindow::okbutClick(TObject*) { Close(); }

void TOptionsWindow::closebutClick(TObject*) { Close(); }
