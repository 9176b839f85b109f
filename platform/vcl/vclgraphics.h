// Bitmaps and the canvas that draws on them: brushes, pens, fonts, text, lines, copies.
// Every picture is an SDL surface in SDL_PIXELFORMAT_ARGB8888; colours are TColor values
// (0x00BBGGRR). A canvas draws on a bitmap or, while a control paints, on its window.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "vclclasses.h"
#include "vclregion.h"
#include "vcltypes.h"

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TTransparentMode { tmAuto, tmFixed };

struct TSize {
  int cx = 0, cy = 0;
};

inline TRect Rect(int Left, int Top, int Right, int Bottom) { return TRect{Left, Top, Right, Bottom}; }

// Fills with Color; bsClear fills nothing (and leaves the gaps of styled lines untouched).
class TBrush {
 public:
  TBrushStyle Style = bsSolid;
  TColor Color = clWhite;
};

// Lines: Style solid, dashed (18 on, 6 off), dotted (3 on, 3 off) and the two dash-dot
// styles; Width in pixels (wider pens draw solid).
class TPen {
 public:
  TPenStyle Style = psSolid;
  TColor Color = clBlack;
  int Width = 1;
};

// A font by face name, resolved through fontconfig ("arial" gives Liberation Sans).
// Height < 0 is the character height in pixels (the em size), Height > 0 the cell height
// (character height plus internal leading). Size in points relates to Height through
// PixelsPerInch: Height = -round(Size * PixelsPerInch / 72), so size 10 at 96 ppi is 13 pixels.
class TFont {
 public:
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Name) { FName = Name; }
  int Size() const;
  void SetSize(int Points);
  int Height() const { return FHeight; }
  void SetHeight(int Height) { FHeight = Height; }
  // Changing the resolution keeps the height in pixels, as the platform does.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Ppi) { FPixelsPerInch = Ppi > 0 ? Ppi : 96; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Style) { FStyle = Style; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Color) { FColor = Color; }
  void Assign(const TFont& Source) { *this = Source; }
  bool operator==(const TFont&) const = default;

 private:
  std::string FName = "MS Sans Serif";
  int FHeight = -11;
  int FPixelsPerInch = 96;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
};

class TBitmap;

// Draws on a target surface: the surface of a bitmap, or a control's part of its window.
// Coordinates are canvas pixels; drawing is clipped to the canvas's clip rectangle.
class TCanvas {
 public:
  TBrush Brush;
  TPen Pen;
  TFont Font;
  // Runs after every drawing operation (a bitmap passes it on as its change notice).
  TNotifyEvent OnChange;
  // Runs before every drawing operation, while the target can still be swapped (a bitmap
  // sharing its pixels takes a copy of its own there).
  TNotifyEvent OnChanging;

  TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Copies the bitmap with its top-left at (X, Y); a transparent bitmap leaves out its
  // pixels of the transparent colour. An empty bitmap draws nothing.
  void Draw(int X, int Y, const TBitmap* Bitmap);
  void Draw(int X, int Y, const TBitmap& Bitmap) { Draw(X, Y, &Bitmap); }
  // Copies an SDL surface of any format as it is (alpha ignored), top-left at (X, Y).
  void DrawSurface(int X, int Y, SDL_Surface* Source);
  // Copies the Source rectangle of Source into Dest (scaled when the sizes differ).
  void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect);
  void CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect) {
    CopyRect(Dest, &Source, SourceRect);
  }
  // Fills with the brush (nothing with a clear brush).
  void FillRect(const TRect& R);
  // A one-pixel frame in the brush colour.
  void FrameRect(const TRect& R);
  // Outline with the pen, inside filled with the brush; right and bottom exclusive.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }

  // The colour of a pixel; 0xFFFFFFFF outside the canvas.
  TColor Pixels(int X, int Y) const;
  void SetPixels(int X, int Y, TColor Color);

  // Text in Font with its cell's top-left corner at (X, Y). An opaque brush fills the
  // cell behind the text first; a clear brush leaves the background. Moves the pen
  // position to the end of the text.
  void TextOut(int X, int Y, const std::string& Text);
  int TextWidth(const std::string& Text);
  int TextHeight(const std::string& Text);
  TSize TextExtent(const std::string& Text);

  void MoveTo(int X, int Y);
  // A line from the pen position up to (X, Y), the end point itself not drawn.
  void LineTo(int X, int Y);
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint P) { MoveTo(P.X, P.Y); }

  // What the canvas draws on; the window layer binds it. Clip is in target pixels.
  void SetTarget(SDL_Surface* Target, int OriginX, int OriginY, const SDL_Rect& Clip);
  void ClearTarget() { FTarget = nullptr; }
  SDL_Surface* Target() const { return FTarget; }
  bool HasTarget() const { return FTarget != nullptr; }
  // The clip rectangle in canvas coordinates.
  TRect ClipRect() const;

 private:
  SDL_Surface* FTarget = nullptr;
  int FOriginX = 0, FOriginY = 0;
  SDL_Rect FClip{0, 0, 0, 0};
  TPoint FPenPos;

  void Changing();
  void Changed();
  bool ClipToTarget(SDL_Rect& R) const;  // R in target pixels; false if nothing left
  // Writes Put(source pixel, target pixel) over the part of Source that lands in the clip at
  // (X, Y), through a copy when Source is the target itself (or, with CopyUnlessPlain, not
  // plain 32-bit); false when nothing of it lands.
  template <typename TPut>
  bool Blit(int X, int Y, SDL_Surface* Source, bool CopyUnlessPlain, TPut Put);
  void PlotPen(int X, int Y, std::uint32_t Pixel);
  void DrawText(int X, int Y, const std::string& Text);
};

// A picture of Width x Height pixels with a canvas. TransparentColor is, unless set, the
// bottom-left pixel (transparent mode auto); setting it makes the mode fixed.
class TBitmap : public TObject {
 public:
  TBitmap();
  TBitmap(int Width, int Height);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return FSurface ? FSurface->w : 0; }
  int Height() const { return FSurface ? FSurface->h : 0; }
  void SetWidth(int W) { SetSize(W, Height()); }
  void SetHeight(int H) { SetSize(Width(), H); }
  // Keeps the picture's top-left part; new pixels are white.
  void SetSize(int W, int H);
  bool Empty() const { return !FSurface; }

  TCanvas* Canvas() { return &FCanvas; }

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Color);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Mode);

  // Reads a Windows BMP file from the stream's position.
  void LoadFromStream(TStream& Stream);
  // Takes over a decoded picture (any format; it is converted). Null empties the bitmap.
  void LoadFromSurface(SurfacePtr Surface);
  // Copies picture and transparency settings; a null source empties this bitmap.
  void Assign(const TBitmap* Source);
  void Assign(const TBitmap& Source) { Assign(&Source); }
  // As Assign, but takes the same pixels as Source instead of a copy of them: for a picture
  // kept only to be read. Drawing through either bitmap's canvas first gives that bitmap a
  // copy of its own, and resizing or loading replaces its pixels, so neither bitmap ever
  // changes the other. Pixels written directly (through Surface()) are not covered: call
  // Unshare() before doing that.
  void ShareFrom(const TBitmap* Source);
  void ShareFrom(const TBitmap& Source) { ShareFrom(&Source); }
  // True while another bitmap holds the same pixels.
  bool SharesPixels() const;
  // Gives the bitmap a copy of its pixels of its own if it shares them.
  void Unshare();
  // Frees the picture: the bitmap becomes empty.
  void Clear();

  // The picture behind the bitmap (ARGB8888), null while empty. Write through the
  // canvas, or call Unshare() before and Changed() after writing pixels directly.
  SDL_Surface* Surface() const { return FSurface.get(); }

  // Change notice: runs whenever the picture or its transparency changes.
  TNotifyEvent OnChange;
  void Changed();

 private:
  SurfacePtr FSurface;
  TCanvas FCanvas;
  bool FTransparent = false;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clDefault;

  void SetSurface(SurfacePtr Surface);
  // Assign (a copy of the pixels) and ShareFrom (the same pixels), with the transparency.
  void TakeFrom(const TBitmap* Source, bool Share);
};

// A picture control's content: a bitmap, made on first use.
class TPicture : public TObject {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // The bitmap; asking for it while the picture holds none gives it an empty one.
  TBitmap* Bitmap();
  // True while the picture holds a bitmap (even an empty one).
  bool HasGraphic() const { return FBitmap != nullptr; }
  int Width() const { return FBitmap ? FBitmap->Width() : 0; }
  int Height() const { return FBitmap ? FBitmap->Height() : 0; }
  void Assign(const TBitmap* Source);
  void LoadFromStream(TStream& Stream) { Bitmap()->LoadFromStream(Stream); }
  // Drops the bitmap.
  void Clear();

  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TBitmap> FBitmap;
  void Changed();
};

// ARGB8888 pixels and TColor values.
inline std::uint32_t ColorToPixel(TColor C) {
  C = ColorToRGB(C);
  return 0xFF000000u | (std::uint32_t(GetRValue(C)) << 16) | (std::uint32_t(GetGValue(C)) << 8) |
         GetBValue(C);
}
inline TColor PixelToColor(std::uint32_t P) { return RGBColor((P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF); }

// A new ARGB8888 surface, filled with Fill (0x00BBGGRR). Raises an Exception when SDL cannot
// make it.
SurfacePtr CreateARGBSurface(int W, int H, TColor Fill = clWhite);
