// The program's window look: windows cut to the outline of their skin picture and dragged
// by their background, and the three-picture bitmap buttons used on every window.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>

#include "dxform.h"
#include "vclcontrols.h"
#include "vclforms.h"
#include "vclgamepad.h"
#include "vclgraphics.h"
#include "vclregion.h"

// The region of a picture's opaque pixels: a pixel is transparent when its red, green and
// blue equal those of KeyColor (callers take it from the picture's top-left pixel). Pixel
// (x, y) covers window point (x, y). Absent or empty picture: none (nullptr), which as a
// window's region means its whole rectangle. No opaque pixel: an empty region.
std::unique_ptr<TRegion> RegionFromBitmap(const TBitmap* Bitmap, TColor KeyColor);
// The same for a picture held as an SDL surface of any format.
std::unique_ptr<TRegion> RegionFromSurface(SDL_Surface* Picture, TColor KeyColor);

// A bitmap button. Its Glyph holds three frames side by side: normal, pointer over, pressed;
// the button takes the size of one frame and shows exactly one of them. With ShapeButton
// (the default) the button is cut to the outline of the normal frame, its key colour being
// that frame's top-left pixel: a press on a transparent pixel reaches whatever lies beneath.
// The button never erases its background. OnClick, OnMouseEnter and OnMouseLeave (inherited)
// run with the button as sender. A disabled button looks like an enabled one: it shows the
// pointer-over picture and runs OnMouseEnter and OnMouseLeave as the pointer comes and goes,
// but is never pressed and never clicks. A new button is 40 x 40, enabled, in its parent's
// colour, with an empty Glyph.
class TShapeButton : public TCustomControl {
 public:
  explicit TShapeButton(TComponent* AOwner);
  ~TShapeButton() override;

  // The three frames side by side. SetGlyph copies the picture; a picture loaded or drawn
  // into Glyph() in place is sliced too (through the picture's change notice).
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(const TBitmap* Value) { SliceGlyph(Value, true); }
  bool ShapeButton() const { return FShapeButton; }
  void SetShapeButton(bool Value);

  // With CopyFirst, copies Picture into Glyph (null empties it); then cuts Glyph into the
  // three frames (each Glyph width div 3 wide, columns beyond 3 frames ignored), reshapes
  // the button and sizes it to one frame. An empty Glyph makes the button a 40 x 40
  // rectangle that draws nothing.
  void SliceGlyph(const TBitmap* Picture, bool CopyFirst);
  // Recomputes the button's region: the outline of frame 1 with ShapeButton, else the
  // button's rectangle.
  void UpdateRegion();

  // State, for owners and tests: the left button went down on the button and is still
  // held; the pointer is over the button; frame Index (1 normal, 2 pointer over, 3 pressed).
  bool Pressed() const { return FPressed; }
  bool Hover() const { return FHover; }
  const TBitmap* Frame(int Index) const { return FFrames.at(Index - 1).get(); }

  void Loaded() override;
  void Paint() override;
  void PrePaint() override;
  void Click() override;
  void WMLButtonDown(TShiftState Shift, int X, int Y) override;
  void WMLButtonUp(TShiftState Shift, int X, int Y) override;
  void WMSize() override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  void CMEnabledChanged() override;

 protected:
  void EraseBackground(TCanvas&) override {}

 private:
  // The window layer passes the pointer by a disabled control, so a disabled button follows
  // the pointer itself: true when the pointer lies over it, judged by its form.
  bool PointerOver() const;
  // Brings FHover in line with the pointer while the button follows it itself.
  void FollowPointer();
  // The pointer entered (true) or left: OnMouseEnter or OnMouseLeave, then the picture.
  void EnterOrLeave(bool Enter);

  bool FPressed = false;
  bool FHover = false;
  std::array<std::unique_ptr<TBitmap>, 3> FFrames;
  std::unique_ptr<TBitmap> FGlyph;
  bool FShapeButton = true;
  bool FSlicing = false;       // inside SliceGlyph: Glyph's own change notice is not needed
  bool FHeld = false;          // FHover is kept by the button itself, not by the window layer
  bool FFollowQueued = false;  // a FollowPointer call is waiting in the loop
};

// A dialog window cut to the outline of its skin picture, without frame or caption bar,
// dragged by any point of its own surface (pictures and labels included; buttons and other
// windowed controls behave normally).
class TShapeForm : public TForm {
 public:
  explicit TShapeForm(TComponent* AOwner);
  ~TShapeForm() override;  // runs ClearShape

  // Removes the frame and cuts the window to Picture's opaque pixels, the key colour being
  // its top-left pixel. Only the first picture counts: it is copied and kept, and later
  // calls rebuild the region from that copy. The picture stays the caller's.
  void SetShape(const TBitmap* Picture);
  // Undoes SetShape: the border style from before it returns and the window is its whole
  // rectangle again. Does nothing on an unshaped window.
  void ClearShape();

  // Draggable wherever the window layer would answer client area.
  int WMNCHitTest(int X, int Y) override;

  // A gamepad button pressed (Down; Repeat: a held direction repeating) or let go while this
  // window is the modal one in front: the pad works the window as the keyboard does. True
  // when the window had a use for it; by default it has none.
  virtual bool PadInput(TPadButton Button, bool Down, bool Repeat);

  TFormBorderStyle PriorBorderStyle() const { return FPriorBorderStyle; }
  const TBitmap* ShapeBitmap() const { return FShapeBitmap.get(); }

 private:
  TFormBorderStyle FPriorBorderStyle = bsSizeable;
  std::unique_ptr<TBitmap> FShapeBitmap;
};

// The main game window: a shaped, draggable window like TShapeForm that is also the form
// class of the playfield layer. Shaped once, for good: it has no ClearShape, and its
// destructor only frees the stored picture.
class TDXShapeForm : public TDXForm {
 public:
  explicit TDXShapeForm(TComponent* AOwner);
  ~TDXShapeForm() override;

  void SetShape(const TBitmap* Picture);
  int WMNCHitTest(int X, int Y) override;

  TFormBorderStyle PriorBorderStyle() const { return FPriorBorderStyle; }
  const TBitmap* ShapeBitmap() const { return FShapeBitmap.get(); }

 private:
  TFormBorderStyle FPriorBorderStyle = bsSizeable;
  std::unique_ptr<TBitmap> FShapeBitmap;
};
