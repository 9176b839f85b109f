// Drawing on SDL surfaces: colours, surfaces, pen patterns, fonts, the canvas (pictures,
// rectangles, pixels, text, lines) and the bitmap and picture classes with their transparent
// colour.
#include "vclgraphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dib.h"
#include "vclfonts.h"

// A value with the system colour flag is looked up by its low byte in a fixed light palette; an
// index without a case gives mid grey (128, 128, 128). An ordinary colour only loses its top byte,
// so the result always fits 0x00BBGGRR.
TColor ColorToRGB(TColor Color) {
  if (!(Color & clSystemColor)) return Color & 0xFFFFFF;
  switch (Color & 0xFF) {
    case 5:
      return clWhite;  // window background
    case 15:
      return RGBColor(240, 240, 240);  // button face
    case 24:
      return RGBColor(255, 255, 225);  // tool tip background
    case 8:
    case 18:
    case 23:
      return clBlack;  // window, button and tool tip text
    default:
      return RGBColor(128, 128, 128);
  }
}

SurfacePtr CreateARGBSurface(int W, int H, TColor Fill) {
  // Sides below 1 are raised to 1, so a request for 0 x 5 gives a 1 x 5 surface rather than a
  // failure.
  SurfacePtr S(
      SDL_CreateRGBSurfaceWithFormat(0, std::max(W, 1), std::max(H, 1), 32, SDL_PIXELFORMAT_ARGB8888));
  if (!S) throw Exception(std::string("Cannot create a picture: ") + SDL_GetError());
  SDL_FillRect(S.get(), nullptr, ColorToPixel(Fill));
  return S;
}

namespace {

// The pitch counts bytes and may be larger than four times the width, so the step is taken on a
// byte pointer before the cast. S must have 32-bit pixels, and Y is not checked: callers clip
// first.
inline std::uint32_t* Row(SDL_Surface* S, int Y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch);
}

// Both formats keep red, green and blue in the same bits of a 32-bit word and differ only in the
// top byte, so Row can read either one directly.
bool IsPlain32(const SDL_Surface* S) {
  return S->format->format == SDL_PIXELFORMAT_ARGB8888 || S->format->format == SDL_PIXELFORMAT_RGB888;
}

SurfacePtr CopySurface(SDL_Surface* S) {
  SurfacePtr Copy(SDL_ConvertSurfaceFormat(S, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!Copy) throw Exception(std::string("Cannot copy a picture: ") + SDL_GetError());
  return Copy;
}

// Pen patterns as runs of pixels, on and off in turn.
struct TPattern {
  const int* Runs;
  int Count;
};
constexpr int DashRuns[] = {18, 6};
constexpr int DotRuns[] = {3, 3};
constexpr int DashDotRuns[] = {9, 6, 3, 6};
constexpr int DashDotDotRuns[] = {9, 3, 3, 3, 3, 3};

TPattern PatternOf(TPenStyle S) {
  switch (S) {
    case psDash:
      return {DashRuns, 2};
    case psDot:
      return {DotRuns, 2};
    case psDashDot:
      return {DashDotRuns, 4};
    case psDashDotDot:
      return {DashDotDotRuns, 6};
    default:
      return {nullptr, 0};
  }
}

// Pos is the number of pixels since the line began and must not be negative. It is reduced to one
// period, then the runs are taken off until one holds it; even runs are on. For dash-dot (9, 6, 3,
// 6; period 24) Pos 40 becomes 16, then 7, then 1, which lies in run 2: on.
bool PatternOn(const TPattern& P, int Pos) {
  if (!P.Runs) return true;
  int Period = 0;
  for (int i = 0; i < P.Count; ++i) Period += P.Runs[i];
  Pos %= Period;
  for (int i = 0; i < P.Count; ++i) {
    if (Pos < P.Runs[i]) return i % 2 == 0;
    Pos -= P.Runs[i];
  }
  return true;
}

// Drops control characters (line breaks and tabs too) and DEL. The bytes are read as unsigned so
// that those of multi-byte UTF-8 characters, 0x80 and up, are kept.
std::string Printable(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (unsigned char c : Text)
    if (c >= 0x20 && c != 0x7F) Out += static_cast<char>(c);
  return Out;
}

}  // namespace

// ---- TFont ---------------------------------------------------------------------------------

int TFont::Size() const {
  int H = FHeight < 0 ? -FHeight : FHeight;
  // Adding half the divisor rounds to the nearest point: 13 pixels at 96 ppi give (936 + 48) / 96
  // = 10.
  return (H * 72 + FPixelsPerInch / 2) / FPixelsPerInch;
}

void TFont::SetSize(int Points) {
  // Rounded to the nearest pixel, halves away from zero.
  int Px = (std::abs(Points) * FPixelsPerInch + 36) / 72;
  // The sign is turned round: a positive size stores a negative height (character height), a
  // negative size a positive one (cell height).
  FHeight = Points >= 0 ? -Px : Px;
}

// ---- TCanvas -------------------------------------------------------------------------------

void TCanvas::SetTarget(SDL_Surface* Target, int OriginX, int OriginY, const SDL_Rect& Clip) {
  FTarget = Target;
  FOriginX = OriginX;
  FOriginY = OriginY;
  FClip = Clip;
  if (FTarget) {
    SDL_Rect Whole{0, 0, FTarget->w, FTarget->h};
    // The clip is kept inside the surface, so code that has clipped to FClip can write through Row
    // without testing the surface's bounds again. With no overlap it becomes empty and nothing is
    // drawn.
    if (!SDL_IntersectRect(&FClip, &Whole, &FClip)) FClip = SDL_Rect{0, 0, 0, 0};
  }
}

TRect TCanvas::ClipRect() const {
  return TRect{FClip.x - FOriginX, FClip.y - FOriginY, FClip.x + FClip.w - FOriginX,
               FClip.y + FClip.h - FOriginY};
}

// Drawing methods call this before they look at FTarget, because a bitmap's handler may replace
// the surface here. A target pointer read earlier could belong to the pixels that are still
// shared.
void TCanvas::Changing() {
  if (OnChanging) OnChanging(nullptr);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(nullptr);
}

// Cuts R down in place; after false its contents must not be used. Reversed rectangles have a
// negative width or height and are turned away here.
bool TCanvas::ClipToTarget(SDL_Rect& R) const {
  if (!FTarget || R.w <= 0 || R.h <= 0) return false;
  return SDL_IntersectRect(&R, &FClip, &R) == SDL_TRUE;
}

template <typename TPut>
bool TCanvas::Blit(int X, int Y, SDL_Surface* Source, bool CopyUnlessPlain, TPut Put) {
  SurfacePtr Own;
  // Reading from the target while writing to it would pick up pixels already changed where the
  // areas overlap. Own keeps the copy alive until the loops are done.
  if (Source == FTarget || (CopyUnlessPlain && !IsPlain32(Source))) {
    Own = CopySurface(Source);
    Source = Own.get();
  }
  SDL_Rect D{X + FOriginX, Y + FOriginY, Source->w, Source->h};
  SDL_Rect C = D;
  if (!ClipToTarget(C)) return false;
  // The part cut off at the left and top is skipped in the source as well: drawn at X = -5 with
  // origin 0 and a clip starting at 0, the copy begins at source column 5.
  int Sx = C.x - D.x, Sy = C.y - D.y;
  for (int y = 0; y < C.h; ++y) {
    const std::uint32_t* S = Row(Source, Sy + y) + Sx;
    std::uint32_t* T = Row(FTarget, C.y + y) + C.x;
    for (int x = 0; x < C.w; ++x) T[x] = Put(S[x], T[x]);
  }
  return true;
}

void TCanvas::Draw(int X, int Y, const TBitmap* Bitmap) {
  Changing();
  if (!Bitmap || Bitmap->Empty() || !FTarget) return;
  bool Keyed = Bitmap->Transparent();
  // Alpha is masked off on both sides, so the comparison is by colour alone.
  std::uint32_t Key = ColorToPixel(Bitmap->TransparentColor()) & 0xFFFFFF;
  // Surface() is asked for only after Changing(), so a bitmap drawn on its own canvas passes its
  // current surface, which Blit then recognises as the target. A pixel of the key colour writes
  // the target's own value back.
  const bool Drawn = Blit(X, Y, Bitmap->Surface(), false, [&](std::uint32_t S, std::uint32_t T) {
    const std::uint32_t P = S & 0xFFFFFF;
    return Keyed && P == Key ? T : 0xFF000000u | P;
  });
  if (Drawn) Changed();
}

void TCanvas::DrawSurface(int X, int Y, SDL_Surface* Source) {
  Changing();
  if (!Source || !FTarget) return;
  if (Blit(X, Y, Source, true, [](std::uint32_t S, std::uint32_t) { return 0xFF000000u | S; })) Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
  Changing();
  if (!Source || !Source->FTarget || !FTarget) return;
  // Corners given in reverse order are sorted, here and for the source, so a reversed rectangle
  // copies the same as a normal one and does not mirror.
  TRect Dr{std::min(Dest.Left, Dest.Right), std::min(Dest.Top, Dest.Bottom), std::max(Dest.Left, Dest.Right),
           std::max(Dest.Top, Dest.Bottom)};
  TRect Sr{std::min(SourceRect.Left, SourceRect.Right), std::min(SourceRect.Top, SourceRect.Bottom),
           std::max(SourceRect.Left, SourceRect.Right), std::max(SourceRect.Top, SourceRect.Bottom)};
  int Dw = Dr.Right - Dr.Left, Dh = Dr.Bottom - Dr.Top, Sw = Sr.Right - Sr.Left, Sh = Sr.Bottom - Sr.Top;
  if (Dw <= 0 || Dh <= 0 || Sw <= 0 || Sh <= 0) return;
  // Read from a copy of the source rectangle, so that copies within one surface work.
  SDL_Surface* SrcSurf = Source->FTarget;
  SDL_Rect SrcArea{Sr.Left + Source->FOriginX, Sr.Top + Source->FOriginY, Sw, Sh};
  SDL_Rect SrcClip = SrcArea;
  SDL_Rect Whole{0, 0, SrcSurf->w, SrcSurf->h};
  // Reading is limited by the source surface's edges, not by the source canvas's clip rectangle.
  if (!SDL_IntersectRect(&SrcClip, &Whole, &SrcClip)) return;
  std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(Sw) * Sh, 0);
  // Marks the pixels that really came from the surface. Where the source rectangle reaches beyond
  // it, the target keeps what it had.
  std::vector<std::uint8_t> Valid(static_cast<std::size_t>(Sw) * Sh, 0);
  for (int y = SrcClip.y; y < SrcClip.y + SrcClip.h; ++y) {
    const std::uint32_t* S = Row(SrcSurf, y);
    for (int x = SrcClip.x; x < SrcClip.x + SrcClip.w; ++x) {
      std::size_t i = static_cast<std::size_t>(y - SrcArea.y) * Sw + (x - SrcArea.x);
      Pixels[i] = S[x];
      Valid[i] = 1;
    }
  }
  SDL_Rect D{Dr.Left + FOriginX, Dr.Top + FOriginY, Dw, Dh};
  SDL_Rect C = D;
  if (!ClipToTarget(C)) return;
  for (int y = C.y; y < C.y + C.h; ++y) {
    // Picks the source row by rounding down: 2 rows stretched to 4 are read as 0, 0, 1, 1. The
    // offset is taken from the unclipped D, so clipping does not shift the scaling, and the
    // product is formed in 64 bits so that large sizes do not overflow.
    int Sy = static_cast<int>(static_cast<long long>(y - D.y) * Sh / Dh);
    std::uint32_t* T = Row(FTarget, y);
    for (int x = C.x; x < C.x + C.w; ++x) {
      int Sx = static_cast<int>(static_cast<long long>(x - D.x) * Sw / Dw);
      std::size_t i = static_cast<std::size_t>(Sy) * Sw + Sx;
      if (Valid[i]) T[x] = 0xFF000000u | Pixels[i];
    }
  }
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  Changing();
  if (Brush.Style == bsClear) return;
  SDL_Rect D{R.Left + FOriginX, R.Top + FOriginY, R.Right - R.Left, R.Bottom - R.Top};
  if (!ClipToTarget(D)) return;
  SDL_FillRect(FTarget, &D, ColorToPixel(Brush.Color));
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  Changing();
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  // FillRect does nothing with a clear brush, yet a frame is drawn with any brush, so the style is
  // made solid for the four edges and put back after.
  TBrushStyle Kept = Brush.Style;
  Brush.Style = bsSolid;
  FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1});
  FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom});
  FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom});
  FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom});
  Brush.Style = Kept;
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
  if (Pen.Style == psClear) {
    // Without a pen there is no outline to leave room for, so the fill covers the whole rectangle
    // instead of stopping one pixel inside.
    FillRect(TRect{X1, Y1, X2, Y2});
    return;
  }
  FillRect(TRect{X1 + 1, Y1 + 1, X2 - 1, Y2 - 1});
  // The outline is drawn with LineTo, which moves the pen position; the caller's position is
  // restored at the end.
  TPoint Kept = FPenPos;
  MoveTo(X1, Y1);
  // LineTo leaves out its end point, so each side leaves its last corner to the next side, and the
  // fourth ends at the corner where the first began. The -1 keeps right and bottom exclusive: X2 =
  // 10 draws its right edge at 9.
  LineTo(X2 - 1, Y1);
  LineTo(X2 - 1, Y2 - 1);
  LineTo(X1, Y2 - 1);
  LineTo(X1, Y1);
  FPenPos = Kept;
}

TColor TCanvas::Pixels(int X, int Y) const {
  int Tx = X + FOriginX, Ty = Y + FOriginY;
  SDL_Point P{Tx, Ty};
  if (!FTarget || !SDL_PointInRect(&P, &FClip)) return 0xFFFFFFFF;
  return PixelToColor(Row(FTarget, Ty)[Tx]);
}

void TCanvas::SetPixels(int X, int Y, TColor Color) {
  Changing();
  int Tx = X + FOriginX, Ty = Y + FOriginY;
  SDL_Point P{Tx, Ty};
  if (!FTarget || !SDL_PointInRect(&P, &FClip)) return;
  Row(FTarget, Ty)[Tx] = ColorToPixel(Color);
  Changed();
}

// The height comes from the font, not the text, so empty text still has a line's height and a
// width of 0. Control characters are left out of the measure just as TextOut leaves them out of
// the drawing.
TSize TCanvas::TextExtent(const std::string& Text) {
  TTF_Font* F = AcquireFont(Font);
  TSize S;
  S.cy = TTF_FontHeight(F);
  std::string T = Printable(Text);
  if (!T.empty() && TTF_SizeUTF8(F, T.c_str(), &S.cx, nullptr) != 0) S.cx = 0;
  return S;
}

int TCanvas::TextWidth(const std::string& Text) { return TextExtent(Text).cx; }

int TCanvas::TextHeight(const std::string& Text) { return TextExtent(Text).cy; }

void TCanvas::TextOut(int X, int Y, const std::string& Text) { DrawText(X, Y, Printable(Text)); }

void TCanvas::DrawText(int X, int Y, const std::string& Text) {
  Changing();
  TSize Ext = TextExtent(Text);
  if (FTarget) {
    if (Brush.Style != bsClear) {
      SDL_Rect Back{X + FOriginX, Y + FOriginY, Ext.cx, Ext.cy};
      if (ClipToTarget(Back)) SDL_FillRect(FTarget, &Back, ColorToPixel(Brush.Color));
    }
    if (!Text.empty()) {
      // A system colour has to be resolved before it is split into red, green and blue.
      TColor C = ColorToRGB(Font.Color());
      SDL_Color Ink{GetRValue(C), GetGValue(C), GetBValue(C), 255};
      SurfacePtr Glyphs(TTF_RenderUTF8_Blended(AcquireFont(Font), Text.c_str(), Ink));
      if (Glyphs) {
        SDL_SetSurfaceBlendMode(Glyphs.get(), SDL_BLENDMODE_BLEND);
        SDL_Rect Kept;
        // SDL clips a blit to the target surface's own clip rectangle, so the canvas's clip is set
        // for the glyphs and the previous one restored, since the surface may be used elsewhere.
        SDL_GetClipRect(FTarget, &Kept);
        SDL_SetClipRect(FTarget, &FClip);
        SDL_Rect D{X + FOriginX, Y + FOriginY, Glyphs->w, Glyphs->h};
        SDL_BlitSurface(Glyphs.get(), nullptr, FTarget, &D);
        SDL_SetClipRect(FTarget, &Kept);
      }
    }
    Changed();
  }
  // The pen moves on by the measured width even when there is no target or the glyphs could not be
  // rendered.
  FPenPos = TPoint{X + Ext.cx, Y};
}

void TCanvas::MoveTo(int X, int Y) { FPenPos = TPoint{X, Y}; }

// Fills a square of the pen's width around the point; an even width has its extra pixel to the
// right and below, so width 4 covers -1 to +2. It gives no change notice, as LineTo gives one for
// the whole line.
void TCanvas::PlotPen(int X, int Y, std::uint32_t Pixel) {
  int W = std::max(1, Pen.Width);
  SDL_Rect R{X + FOriginX - (W - 1) / 2, Y + FOriginY - (W - 1) / 2, W, W};
  if (!ClipToTarget(R)) return;
  for (int y = R.y; y < R.y + R.h; ++y) {
    std::uint32_t* T = Row(FTarget, y);
    for (int x = R.x; x < R.x + R.w; ++x) T[x] = Pixel;
  }
}

void TCanvas::LineTo(int X, int Y) {
  Changing();
  int X0 = FPenPos.X, Y0 = FPenPos.Y;
  // Moved before the early return, so a clear pen or a missing target still advances the position.
  FPenPos = TPoint{X, Y};
  if (!FTarget || Pen.Style == psClear) return;
  // Styles apply to thin pens only; wide pens draw solid.
  TPattern Pattern = Pen.Width > 1 ? TPattern{nullptr, 0} : PatternOf(Pen.Style);
  std::uint32_t Ink = ColorToPixel(Pen.Color);
  // Gaps of a styled line take the brush colour, unless the brush is clear; then they are skipped.
  bool FillGaps = Pattern.Runs && Brush.Style != bsClear;
  std::uint32_t Gap = ColorToPixel(Brush.Color);
  int Dx = std::abs(X - X0), Sx = X0 < X ? 1 : -1;
  int Dy = -std::abs(Y - Y0), Sy = Y0 < Y ? 1 : -1;
  // Bresenham's line: Err says which axis steps next, and both may step at once. From (0, 0) to
  // (4, 2), Dx = 4, Dy = -2 and Err starts at 2; the points drawn are (0, 0), (1, 1), (2, 1) and
  // (3, 2).
  int Err = Dx + Dy;
  int x = X0, y = Y0;
  // Pos counts steps along the longer axis, and the pattern starts anew with each call. A line of
  // no length draws nothing.
  for (int Pos = 0; x != X || y != Y; ++Pos) {
    if (PatternOn(Pattern, Pos))
      PlotPen(x, y, Ink);
    else if (FillGaps)
      PlotPen(x, y, Gap);
    int E2 = 2 * Err;
    if (E2 >= Dy) {
      Err += Dy;
      x += Sx;
    }
    if (E2 <= Dx) {
      Err += Dx;
      y += Sy;
    }
  }
  Changed();
}

// ---- TBitmap -------------------------------------------------------------------------------

TBitmap::TBitmap() {
  FCanvas.OnChange = [this](TObject*) { Changed(); };
  // Unshare rebinds the canvas to the new copy before the drawing method goes on, so the other
  // holder of the pixels never sees the drawing.
  FCanvas.OnChanging = [this](TObject*) { Unshare(); };
}

TBitmap::TBitmap(int Width, int Height) : TBitmap() { SetSize(Width, Height); }

TBitmap::~TBitmap() { FCanvas.ClearTarget(); }

void TBitmap::Changed() {
  if (OnChange) OnChange(this);
}

// FSurface is replaced only here, so that the canvas's target changes with it and does not point
// at a freed surface. It gives no notice; callers run Changed() where the picture has changed.
void TBitmap::SetSurface(SurfacePtr Surface) {
  FSurface = std::move(Surface);
  if (FSurface)
    FCanvas.SetTarget(FSurface.get(), 0, 0, SDL_Rect{0, 0, FSurface->w, FSurface->h});
  else
    FCanvas.ClearTarget();
}

void TBitmap::SetSize(int W, int H) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (W == Width() && H == Height()) return;
  // The size is held only by the surface, so a bitmap needs both sides above 0 to keep either. An
  // empty one must get both at once through SetSize; SetWidth alone leaves it empty.
  if (W == 0 || H == 0) {
    SetSurface(nullptr);
  } else {
    SurfacePtr New = CreateARGBSurface(W, H, clWhite);
    if (FSurface) {
      SDL_Rect Keep{0, 0, std::min(W, FSurface->w), std::min(H, FSurface->h)};
      // Without this the blit could blend the old pixels with the white of the new surface instead
      // of copying them.
      SDL_SetSurfaceBlendMode(FSurface.get(), SDL_BLENDMODE_NONE);
      SDL_BlitSurface(FSurface.get(), &Keep, New.get(), nullptr);
    }
    SetSurface(std::move(New));
  }
  Changed();
}

void TBitmap::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (!FSurface) return clDefault;
  return PixelToColor(Row(FSurface.get(), FSurface->h - 1)[0]);
}

void TBitmap::SetTransparentColor(TColor Color) {
  FTransparentColor = Color;
  // Setting clDefault is the way back to the automatic colour.
  FTransparentMode = Color == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Mode) {
  if (Mode == FTransparentMode) return;
  if (Mode == tmAuto) {
    FTransparentColor = clDefault;
  } else if (FTransparentColor == clDefault) {
    // An empty bitmap has no colour to fix, so clDefault stays, and TransparentColor() goes on
    // reading the bottom-left pixel once there is a picture.
    FTransparentColor = TransparentColor();  // fix the colour the picture has now
  }
  FTransparentMode = Mode;
  Changed();
}

void TBitmap::LoadFromStream(TStream& Stream) {
  const std::int64_t Start = Stream.Position();
  // A memory stream's picture is decoded where its bytes lie (window skins are large, and
  // a copy of one would only raise the memory peak); any other stream is read in first.
  std::vector<std::uint8_t> Copy;
  const std::uint8_t* Data;
  std::size_t Size;
  if (auto* Memory = dynamic_cast<TMemoryStream*>(&Stream)) {
    const std::int64_t Left = std::max<std::int64_t>(0, Memory->Size() - Start);
    Data = Left > 0 ? Memory->Memory() + Start : nullptr;
    Size = static_cast<std::size_t>(Left);
  } else {
    Copy = Stream.ReadAll();
    Data = Copy.data();
    Size = Copy.size();
  }
  // The file header tells how long the file is; the stream may hold more after it.
  if (Size >= 6) {
    // The length is stored in bytes 2 to 5, lowest byte first. The top byte is made unsigned
    // before the shift, as shifting it by 24 could overflow an int.
    std::uint32_t FileSize = Data[2] | (Data[3] << 8) | (Data[4] << 16) | (std::uint32_t(Data[5]) << 24);
    // A length below the 14 bytes of the file header, or beyond what the stream holds, is ignored
    // and all the remaining bytes go to the decoder.
    if (FileSize >= 14 && FileSize < Size) Size = FileSize;
  }
  // Leaves the stream just behind this picture, so that what follows can be read next: a 600-byte
  // file at position 100 ends at 700.
  Stream.SetPosition(Start + static_cast<std::int64_t>(Size));
  LoadFromSurface(DecodeBitmapFile(Data, Size));
}

void TBitmap::LoadFromSurface(SurfacePtr Surface) {
  // A surface already in ARGB8888 is taken over without a copy, and its pixels are then changed in
  // place below.
  if (Surface && Surface->format->format != SDL_PIXELFORMAT_ARGB8888) Surface = CopySurface(Surface.get());
  if (Surface) {
    // Bitmaps are opaque pictures: whatever alpha the source had, every pixel counts.
    for (int y = 0; y < Surface->h; ++y) {
      std::uint32_t* R = Row(Surface.get(), y);
      for (int x = 0; x < Surface->w; ++x) R[x] |= 0xFF000000u;
    }
  }
  SetSurface(std::move(Surface));
  Changed();
}

void TBitmap::TakeFrom(const TBitmap* Source, bool Share) {
  // Nothing changes when a bitmap is assigned to itself, so there is no notice either.
  if (Source == this) return;
  if (!Source) {
    Clear();
    return;
  }
  SDL_Surface* Pixels = Source->FSurface.get();
  if (!Share) {
    SetSurface(Pixels ? CopySurface(Pixels) : nullptr);
  } else {
    // SDL_FreeSurface only lowers this count until the last reference goes, so the pixels outlive
    // whichever bitmap is destroyed first.
    if (Pixels) ++Pixels->refcount;  // each bitmap frees its own reference
    SetSurface(SurfacePtr(Pixels));
  }
  // The fields are set directly rather than through their setters, so that the whole assignment
  // gives a single notice.
  FTransparent = Source->FTransparent;
  FTransparentMode = Source->FTransparentMode;
  FTransparentColor = Source->FTransparentColor;
  Changed();
}

void TBitmap::Assign(const TBitmap* Source) { TakeFrom(Source, false); }

void TBitmap::ShareFrom(const TBitmap* Source) { TakeFrom(Source, true); }

bool TBitmap::SharesPixels() const { return FSurface && FSurface->refcount > 1; }

// The picture looks the same afterwards, so no change notice is given. Once the other holders have
// let go, the count is back to 1 and no copy is made.
void TBitmap::Unshare() {
  if (SharesPixels()) SetSurface(CopySurface(FSurface.get()));
}

// The transparency settings are kept; clearing an already empty bitmap gives no notice.
void TBitmap::Clear() {
  if (!FSurface) return;
  SetSurface(nullptr);
  Changed();
}

// ---- TPicture ------------------------------------------------------------------------------

TBitmap* TPicture::Bitmap() {
  if (!FBitmap) {
    FBitmap = std::make_unique<TBitmap>();
    // Changes made through the bitmap or its canvas are passed on with the picture as the sender.
    FBitmap->OnChange = [this](TObject*) { Changed(); };
  }
  return FBitmap.get();
}

void TPicture::Assign(const TBitmap* Source) {
  if (!Source) {
    Clear();
    return;
  }
  Bitmap()->Assign(Source);
}

void TPicture::Clear() {
  if (!FBitmap) return;
  // Pointers obtained earlier from Bitmap() are invalid after this. The bitmap gives no notice
  // when destroyed, so the picture gives its own.
  FBitmap.reset();
  Changed();
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}
