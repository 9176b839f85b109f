#include "formutil.h"

#include <algorithm>
#include <climits>
#include <cstring>

// ---- Regions from pictures -------------------------------------------------------------------

namespace {

// Row runs are collected in batches; each full batch becomes one region in a single step,
// which is far cheaper than uniting the runs one by one.
constexpr int BatchGrowth = 100;  // the batch's room grows in steps of this many rectangles
constexpr int BatchLimit = 2000;  // a batch this full is turned into a region

class TRunBatch {
 public:
  TRunBatch() {
    FRects.reserve(BatchGrowth);
    Reset();
  }

  void Append(int Left, int Top, int Right, int Bottom) {
    if (FRects.size() == FRects.capacity()) FRects.reserve(FRects.capacity() + BatchGrowth);
    FRects.push_back(TRect{Left, Top, Right, Bottom});
    FBounds.Left = std::min(FBounds.Left, Left);
    FBounds.Top = std::min(FBounds.Top, Top);
    FBounds.Right = std::max(FBounds.Right, Right);
    FBounds.Bottom = std::max(FBounds.Bottom, Bottom);
  }

  bool Full() const { return static_cast<int>(FRects.size()) >= BatchLimit; }

  // Unites the batch's rectangles with Result (or makes them the result), then empties the
  // batch, keeping its room.
  void FlushInto(std::unique_ptr<TRegion>& Result) {
    auto Part = TRegion::FromRects(FBounds, FRects.data(), static_cast<int>(FRects.size()));
    if (Result)
      Result->Union(*Part);
    else
      Result = std::move(Part);
    Reset();
  }

 private:
  std::vector<TRect> FRects;
  TRect FBounds;

  void Reset() {
    FRects.clear();
    FBounds = TRect{INT_MAX, INT_MAX, 0, 0};
  }
};

bool IsPlain32(const SDL_Surface* S) {
  return (S->format->format == SDL_PIXELFORMAT_ARGB8888 || S->format->format == SDL_PIXELFORMAT_RGB888) &&
         !SDL_MUSTLOCK(S);
}

}  // namespace

std::unique_ptr<TRegion> RegionFromSurface(SDL_Surface* Picture, TColor KeyColor) {
  if (!Picture || Picture->w <= 0 || Picture->h <= 0) return nullptr;

  // Every pixel is read as one 32-bit word (0x??RRGGBB). A picture that is not stored that
  // way already is read through a 32-bit copy.
  SurfacePtr Copy;
  SDL_Surface* Source = Picture;
  if (!IsPlain32(Picture)) {
    Copy.reset(SDL_ConvertSurfaceFormat(Picture, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!Copy) return nullptr;
    Source = Copy.get();
  }

  const TColor Key = ColorToRGB(KeyColor);
  const std::uint32_t KeyWord =
      (std::uint32_t(GetRValue(Key)) << 16) | (std::uint32_t(GetGValue(Key)) << 8) | GetBValue(Key);
  constexpr std::uint32_t RGBBits = 0x00FFFFFF;

  const int W = Source->w, H = Source->h;
  std::unique_ptr<TRegion> Result;
  TRunBatch Batch;
  for (int Y = 0; Y < H; ++Y) {
    const auto* Row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(Source->pixels) + static_cast<std::ptrdiff_t>(Y) * Source->pitch);
    int X = 0;
    while (X < W) {
      while (X < W && (Row[X] & RGBBits) == KeyWord) ++X;
      if (X == W) break;
      int Start = X;
      while (X < W && (Row[X] & RGBBits) != KeyWord) ++X;
      Batch.Append(Start, Y, X, Y + 1);
      if (Batch.Full()) Batch.FlushInto(Result);
    }
  }
  Batch.FlushInto(Result);  // the rest, possibly nothing: a picture without opaque pixels is an empty region
  return Result;
}

std::unique_ptr<TRegion> RegionFromBitmap(const TBitmap* Bitmap, TColor KeyColor) {
  if (!Bitmap) return nullptr;
  return RegionFromSurface(Bitmap->Surface(), KeyColor);
}

namespace {

// The colour of a picture's top-left pixel, which every caller takes as its key colour.
TColor TopLeftColor(const TBitmap* Picture) {
  SDL_Surface* S = Picture ? Picture->Surface() : nullptr;
  if (!S) return clNone;
  return PixelToColor(*static_cast<const std::uint32_t*>(S->pixels));
}

// Columns [Left, Left + W) of an ARGB8888 picture as a new picture.
SurfacePtr CopyColumns(SDL_Surface* Source, int Left, int W) {
  SurfacePtr Part = CreateARGBSurface(W, Source->h);
  for (int Y = 0; Y < Source->h; ++Y)
    std::memcpy(static_cast<std::uint8_t*>(Part->pixels) + static_cast<std::ptrdiff_t>(Y) * Part->pitch,
                static_cast<const std::uint8_t*>(Source->pixels) +
                    static_cast<std::ptrdiff_t>(Y) * Source->pitch + static_cast<std::ptrdiff_t>(Left) * 4,
                static_cast<std::size_t>(W) * 4);
  return Part;
}

// What both shaped window classes do in SetShape: keep the first picture and the border
// style from before it, drop the frame, and cut the window to the kept picture. The kept
// picture is only read, so it shares the skin's pixels rather than holding a copy (a skin
// drawn on later gets a copy of its own first, and the outline stays the one first given).
void ShapeWindow(TForm& Form, std::unique_ptr<TBitmap>& Stored, TFormBorderStyle& Prior,
                 const TBitmap* Picture) {
  if (!Stored) {
    Prior = Form.BorderStyle();
    Stored = std::make_unique<TBitmap>();
    Stored->ShareFrom(Picture);
  }
  Form.SetBorderStyle(bsNone);
  Form.SetWindowRgn(RegionFromBitmap(Stored.get(), TopLeftColor(Stored.get())), true);
}

// The window's own surface is its caption: dragging anywhere on it moves the window.
int CaptionForClient(int Answer) { return Answer == HTCLIENT ? HTCAPTION : Answer; }

}  // namespace

// ---- TShapeButton ----------------------------------------------------------------------------

TShapeButton::TShapeButton(TComponent* AOwner) : TCustomControl(AOwner) {
  for (auto& F : FFrames) F = std::make_unique<TBitmap>();
  FGlyph = std::make_unique<TBitmap>();
  SetBounds(Left(), Top(), 40, 40);
  SetParentColor(true);
  // A picture loaded into Glyph in place is sliced as well.
  FGlyph->OnChange = [this](TObject*) {
    if (!FSlicing) SliceGlyph(FGlyph.get(), false);
  };
}

TShapeButton::~TShapeButton() { FGlyph->OnChange = nullptr; }

void TShapeButton::SetShapeButton(bool Value) {
  if (Value == FShapeButton) return;
  FShapeButton = Value;
  UpdateRegion();
}

void TShapeButton::SliceGlyph(const TBitmap* Picture, bool CopyFirst) {
  if (CopyFirst) {
    // Copying raises Glyph's change notice; the slicing below covers it.
    FSlicing = true;
    try {
      FGlyph->Assign(Picture);
    } catch (...) {
      FSlicing = false;
      throw;
    }
    FSlicing = false;
  }
  for (auto& F : FFrames) F->Clear();

  if (FGlyph->Width() >= 1 && FGlyph->Height() >= 1) {
    const int W = FGlyph->Width() / 3, H = FGlyph->Height();
    if (W > 0)
      for (int I = 0; I < 3; ++I) FFrames[I]->LoadFromSurface(CopyColumns(FGlyph->Surface(), I * W, W));
    UpdateRegion();
    SetBounds(Left(), Top(), W, H);
    Invalidate();
  } else {
    SetBounds(Left(), Top(), 40, 40);
    // No picture to take an outline from: the whole rectangle, whatever ShapeButton says.
    SetWindowRgn(TRegion::CreateRect(0, 0, Width(), Height()), true);
    Invalidate();
  }
}

void TShapeButton::UpdateRegion() {
  if (FShapeButton)
    SetWindowRgn(RegionFromBitmap(FFrames[0].get(), TopLeftColor(FFrames[0].get())), true);
  else
    SetWindowRgn(TRegion::CreateRect(0, 0, Width(), Height()), true);
}

void TShapeButton::Loaded() {
  TCustomControl::Loaded();
  UpdateRegion();
  Invalidate();
}

void TShapeButton::Paint() {
  if (FGlyph->Empty()) return;
  const TBitmap* F = FPressed ? FFrames[2].get() : FHover ? FFrames[1].get() : FFrames[0].get();
  Canvas()->Draw(0, 0, F);
}

void TShapeButton::Click() {
  if (!Enabled()) return;
  // Shown unpressed before the handler runs: a handler that opens a modal window leaves
  // the button looking released behind it.
  FPressed = false;
  Invalidate();
  TCustomControl::Click();
}

void TShapeButton::WMLButtonDown(TShiftState Shift, int X, int Y) {
  std::weak_ptr<void> Alive = AliveToken();
  TCustomControl::WMLButtonDown(Shift, X, Y);
  if (Alive.expired()) return;
  if (Enabled() && !FPressed) {
    FPressed = true;
    Invalidate();
  }
}

void TShapeButton::WMLButtonUp(TShiftState Shift, int X, int Y) {
  // The click may run a handler that frees the button.
  std::weak_ptr<void> Alive = AliveToken();
  TCustomControl::WMLButtonUp(Shift, X, Y);
  if (Alive.expired()) return;
  FPressed = false;
  Invalidate();
}

void TShapeButton::WMSize() {
  TCustomControl::WMSize();
  UpdateRegion();
  Invalidate();
}

void TShapeButton::CMMouseEnter() {
  // Enabling a button that the pointer is already over hands its hover back to the window
  // layer: the pointer did not come anew.
  if (FHeld) {
    FHeld = false;
    if (FHover) return;
  }
  EnterOrLeave(true);
}

void TShapeButton::CMMouseLeave() {
  // Disabling a button passes the pointer to whatever lies beneath it; while the pointer
  // stays, the button keeps its hover and follows the pointer from now on.
  if (!Enabled() && PointerOver()) {
    FHeld = true;
    return;
  }
  FHeld = false;
  EnterOrLeave(false);
}

void TShapeButton::EnterOrLeave(bool Enter) {
  std::weak_ptr<void> Alive = AliveToken();
  if (Enter)
    TCustomControl::CMMouseEnter();
  else
    TCustomControl::CMMouseLeave();
  if (Alive.expired()) return;
  FHover = Enter;
  Invalidate();
}

bool TShapeButton::PointerOver() const {
  TForm* F = ParentForm();
  if (!F || !F->PointerInside() || !F->AcceptsInput() || !Showing()) return false;
  const TPoint P = F->PointerPos();
  return F->ContainsPoint(P.X, P.Y) && F->ControlAtPos(P, true) == this;
}

void TShapeButton::PrePaint() {
  TCustomControl::PrePaint();
  // Checked before every paint, which follows every round of events. The change itself runs
  // from the loop: its handlers may change the form, which must not happen while it paints.
  if ((Enabled() && !FHeld) || FFollowQueued || PointerOver() == FHover) return;
  FFollowQueued = true;
  std::weak_ptr<void> Alive = AliveToken();
  Application->Post([this, Alive] {
    if (Alive.expired()) return;
    FFollowQueued = false;
    FollowPointer();
  });
}

void TShapeButton::FollowPointer() {
  if (Enabled() && !FHeld) return;
  const bool Over = PointerOver();
  if (Over == FHover) return;
  FHeld = Over;
  EnterOrLeave(Over);
}

void TShapeButton::CMEnabledChanged() {
  TCustomControl::CMEnabledChanged();
  // Disabling takes the pointer capture away, so no release would end the press: a
  // disabled button never stays pressed.
  if (!Enabled()) FPressed = false;
  Invalidate();
}

// ---- TShapeForm ------------------------------------------------------------------------------

TShapeForm::TShapeForm(TComponent* AOwner) : TForm(AOwner) {}

TShapeForm::~TShapeForm() { ClearShape(); }

void TShapeForm::SetShape(const TBitmap* Picture) {
  ShapeWindow(*this, FShapeBitmap, FPriorBorderStyle, Picture);
}

void TShapeForm::ClearShape() {
  if (!FShapeBitmap) return;
  FShapeBitmap.reset();
  SetBorderStyle(FPriorBorderStyle);
  SetWindowRgn(nullptr, true);
}

int TShapeForm::WMNCHitTest(int X, int Y) { return CaptionForClient(TForm::WMNCHitTest(X, Y)); }

bool TShapeForm::PadInput(TPadButton, bool, bool) { return false; }

// ---- TDXShapeForm ----------------------------------------------------------------------------

TDXShapeForm::TDXShapeForm(TComponent* AOwner) : TDXForm(AOwner) {}

TDXShapeForm::~TDXShapeForm() = default;

void TDXShapeForm::SetShape(const TBitmap* Picture) {
  ShapeWindow(*this, FShapeBitmap, FPriorBorderStyle, Picture);
}

int TDXShapeForm::WMNCHitTest(int X, int Y) { return CaptionForClient(TDXForm::WMNCHitTest(X, Y)); }
