// Components and controls. Controls are not windows of their own: each form paints its
// controls into its window and routes the mouse to the topmost control under the pointer.
// Windowed controls (TWinControl and below) lie above the plain graphic controls of the
// same parent, take keys when focused and answer the window's hit test for themselves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vclgraphics.h"
#include "vclkeys.h"
#include "vclregion.h"
#include "vcltypes.h"

class TForm;
class TWinControl;

// Cursor numbers: 0 and the negative numbers are the system's; positive numbers are the
// program's own, registered in Screen->Cursors.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// Answers of a window's hit test.
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
// Key press: Key is the character typed (a Unicode code point); setting it to 0 swallows it.
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

// An object with an owner that frees it: destroying a component destroys the components it
// owns, last first.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const { return FComponents.at(Index); }
  // Frees every owned component now.
  void DestroyComponents();

  // Runs once the owner has finished building the component (after a form's constructor,
  // before its OnCreate).
  virtual void Loaded() {}

  // A token that expires when the component is destroyed; for code that must find out
  // whether a handler freed the object it was called on.
  std::weak_ptr<void> AliveToken() const { return FAlive; }

  std::string Name;
  int Tag = 0;

 private:
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* NewParent);
  // The form the control sits on (the form itself for a form).
  TForm* ParentForm() const;

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int V) { SetBounds(V, FTop, FWidth, FHeight); }
  void SetTop(int V) { SetBounds(FLeft, V, FWidth, FHeight); }
  void SetWidth(int V) { SetBounds(FLeft, FTop, V, FHeight); }
  void SetHeight(int V) { SetBounds(FLeft, FTop, FWidth, V); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
  int ClientWidth() const { return FWidth; }
  int ClientHeight() const { return FHeight; }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible with every parent visible.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  // Whether the hint shows; with ParentShowHint the parent decides.
  bool ShowHint() const;
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value) { FParentShowHint = Value; }
  const std::string& Caption() const { return FCaption; }
  virtual void SetCaption(const std::string& Value);

  // Colour and font; with ParentColor / ParentFont the parent's are used. Changing the
  // font through Font() ends ParentFont.
  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont& Font();
  const TFont& EffectiveFont() const;
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);

  // Order among the parent's controls of the same kind (windowed or not).
  void BringToFront();
  void SendToBack();

  // Paints again when the loop has no events left (Invalidate) or at once (Repaint).
  void Invalidate();
  void Repaint();
  virtual void Update();

  // Hit testing and painting are limited to the region when one is set (client pixels;
  // null = the whole rectangle). The control owns the region.
  virtual void SetWindowRgn(std::unique_ptr<TRegion> Rgn, bool Redraw);
  const TRegion* WindowRgn() const { return FRegion.get(); }
  // True when the client point lies in the control's rectangle and region.
  bool ContainsPoint(int X, int Y) const;
  virtual bool IsWindowed() const { return false; }

  // Form client coordinates of the control's client origin, and screen coordinates.
  TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  // The pointer stays with this control until released (or until all buttons are up).
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

  // Messages from the form, overridable. The defaults: a left press captures the pointer
  // and starts a click; the release frees the pointer and, when a click was started and
  // the release lies in the control's rectangle, clicks. Then the mouse events run.
  virtual void WMLButtonDown(TShiftState Shift, int X, int Y);
  virtual void WMLButtonUp(TShiftState Shift, int X, int Y);
  virtual void CMMouseEnter();      // runs OnMouseEnter
  virtual void CMMouseLeave();      // runs OnMouseLeave
  virtual void CMEnabledChanged();  // repaints
  virtual void WMSize();            // after a size change: runs Resize()
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual bool MouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void Click();
  virtual void DblClick();
  virtual void Resize();

  // Draws the control; the canvas is clipped to what needs painting.
  virtual void Paint() {}
  // Runs before the form paints, for controls that size themselves to their content.
  virtual void PrePaint() {}

  // Paints the control onto its form's back surface at (X, Y), limited to Clip (form
  // pixels). Called by the form.
  void PaintAt(SDL_Surface* Back, const SDL_Rect& Clip, int X, int Y);
  // True for the control itself and every control inside it.
  bool ContainsControl(const TControl* Control) const;

 protected:
  TCanvas* ControlCanvas();
  bool Painting() const { return FPainting; }
  // Windowed controls clear their background before painting (buttons that paint every
  // pixel themselves skip it).
  virtual void EraseBackground(TCanvas&) {}

 private:
  friend class TWinControl;
  friend class TForm;
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TCursor FCursor = crDefault;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  std::string FCaption;
  TColor FColor = clBtnFace;
  bool FParentColor = false;
  TFont FFont;
  bool FParentFont = true;
  std::unique_ptr<TRegion> FRegion;
  std::vector<std::uint8_t> FRegionMask;  // FWidth x FHeight
  TCanvas FCanvas;
  bool FPainting = false;
  bool FClicked = false;

  void UpdateRegionMask();
  void BindCanvasToForm();
  // Erases and paints onto Target with the canvas origin at (X, Y), clipped to Clip.
  void PaintSelf(SDL_Surface* Target, int X, int Y, const SDL_Rect& Clip);
  void InvalidateArea();
};

// A control that is a window in the platform's sense: it has child controls, can hold the
// keyboard focus and answers the hit test itself (so presses on it never drag the form).
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  bool IsWindowed() const override { return true; }
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const { return FControls.at(Index); }
  // The topmost visible control whose rectangle and region hold the client point, searched
  // through windowed children; nullptr when only this control's own surface is there.
  TControl* ControlAtPos(TPoint P, bool AllowDisabled) const;

  bool TabStop = false;
  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(char32_t& Key);

 protected:
  void EraseBackground(TCanvas& C) override;

 private:
  friend class TControl;
  friend class TForm;
  std::vector<TControl*> FControls;  // in z-order, bottom first
};

// A plain control drawn by its parent: pictures, labels.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
  TCanvas* Canvas() { return ControlCanvas(); }
};

// A windowed control that paints itself on its own canvas.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
  TCanvas* Canvas() { return ControlCanvas(); }
};

// A picture control. It shows its picture's bitmap at its top-left corner and repaints
// whenever the bitmap changes; asking for its canvas while it holds no picture gives it a
// new bitmap of the control's own size.
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  TPicture* Picture() { return &FPicture; }
  // The canvas of the picture's bitmap.
  TCanvas* Canvas();
  // Draws the picture transparently (sets the bitmap's transparent flag).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Scales the picture to the control's size.
  bool Stretch = false;

  void Paint() override;

 private:
  TPicture FPicture;
  bool FTransparent = false;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A text label. Line breaks (CR LF or LF) start new lines; with AutoSize the label takes
// the size of its text. A transparent label draws no background.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);

  void SetCaption(const std::string& Value) override;
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // With WordWrap the label keeps its width and breaks its text into lines that fit it
  // (WrapLines); AutoSize then fits only its height to the lines.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // The lines the label shows: its caption split at line breaks, and wrapped to its width
  // with WordWrap.
  std::vector<std::string> Lines();
  // Sizes the label to its text now (also done whenever caption or font change).
  void AdjustBounds();

  void Paint() override;
  void PrePaint() override;

 private:
  bool FAutoSize = true;
  bool FTransparent = false;
  bool FWordWrap = false;
  TAlignment FAlignment = taLeftJustify;
  TFont FMeasuredFont;
  std::vector<std::string> LinesFor(TCanvas& Measure);
};

// A windowed control that shows a picture made elsewhere, such as the playfield's back
// surface: Present copies the picture and puts it on the screen at once.
class TSurfaceView : public TCustomControl {
 public:
  explicit TSurfaceView(TComponent* AOwner);

  // Copies Source (any format; alpha ignored) and shows it at the control's top-left
  // corner now; a repaint shows the last picture again. Null shows the control's colour.
  void Present(SDL_Surface* Source);
  SDL_Surface* Picture() const;

  void PrePaint() override;
  void Paint() override;

 protected:
  void EraseBackground(TCanvas& C) override;

 private:
  SurfacePtr FPicture;
  // The last frame is in the form's picture only; FPicture is brought up to date from there
  // before anything paints over it.
  mutable bool FPictureInBack = false;
  // True when a visible control painted later overlaps this one.
  bool Covered() const;
};

// Splits text into lines at CR LF, CR or LF.
std::vector<std::string> SplitLines(const std::string& Text);
// Splits text into lines at its line breaks and wraps each to Width pixels as measured by
// Measure: lines break at spaces (the spaces at a break dropped); a word wider than a whole
// line breaks after its last '/', backslash, '-' or '_' that fits, else between characters
// (never inside a UTF-8 sequence). Every line fits but one whose single character does not.
std::vector<std::string> WrapLines(const std::string& Text, int Width,
                                   const std::function<int(const std::string&)>& Measure);
