// One canvas for every window. The program's windows (forms and the tool tip) are pictures
// of their own that this layer composes on a single SDL window, the canvas: each at its
// place, cut to its outline, in its stacking order, with the backdrop (the page, in the
// browser) wherever no window covers it. The canvas routes the pointer to the window under
// it (or the one that holds the pointer while a button is down, or that captured it) and the
// keys to the window with the keyboard focus, and does what a window manager does: a shown
// window comes to the front with the focus, a pressed one too, a modal one stays above the
// window it is modal for, and windows stay in view when the canvas shrinks.
//
// Places and sizes are in the canvas's pixels, which are the device's: in the browser the
// canvas holds (page size x device pixel ratio) pixels, and pointer positions, which arrive
// in the page's units, are mapped back to them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "vclclasses.h"
#include "vclwindows.h"

// One window's picture on the canvas: Mask (one byte a pixel over MaskW x MaskH, 0 cut away)
// or none for the whole rectangle; pixels outside the mask are cut away too.
struct TCanvasLayer {
  const SDL_Surface* Picture = nullptr;  // ARGB8888
  const std::uint8_t* Mask = nullptr;
  int MaskW = 0, MaskH = 0;
  int X = 0, Y = 0;
};

// Makes the rectangle R of Target (ARGB8888) from Backdrop and the layers, bottom first.
// Window pixels are made opaque: only the backdrop may be see-through.
void ComposeCanvas(SDL_Surface* Target, const SDL_Rect& R, Uint32 Backdrop,
                   const std::vector<TCanvasLayer>& Layers);

// A pointer position in the canvas window's units (X, Y) as canvas pixels, for a window of
// WindowW x WindowH units that holds PixelW x PixelH pixels.
SDL_Point CanvasPixel(int X, int Y, int WindowW, int WindowH, int PixelW, int PixelH);

// Where the composed picture goes: the canvas window's own surface on the desktop, the
// page's canvas element (with the page showing through the backdrop) in the browser.
class TCanvasPage {
 public:
  virtual ~TCanvasPage() = default;
  // The colour outside the windows (ARGB; alpha 0 lets the page show through).
  virtual Uint32 Backdrop() const = 0;
  // Called before the canvas window is made.
  virtual void Prepare() {}
  virtual void Put(SDL_Window* Canvas, SDL_Surface* Composed, const SDL_Rect& R) = 0;
};
std::unique_ptr<TCanvasPage> MakeCanvasPage();

class TCanvasWindow;

class TOneCanvas : public TWindowSystem {
 public:
  TOneCanvas();
  ~TOneCanvas() override;

  std::unique_ptr<TNativeWindow> Create(TWindowKind Kind, int W, int H, bool Shaped) override;
  void Route(const SDL_Event& Event, const std::function<void(const SDL_Event&)>& Deliver) override;
  bool ScreenAreaAt(SDL_Point P, bool Usable, SDL_Rect& Area) const override;
  bool ScaleFollowsScreen() const override { return true; }
  bool FocusByProgram() const override { return false; }

  // The canvas window (made with the first window), its size in pixels and what it shows.
  SDL_Window* Canvas() const { return FCanvas; }
  int PixelWidth() const { return FPixW; }
  int PixelHeight() const { return FPixH; }
  const SDL_Surface* Composed() const { return FComposed.get(); }
  Uint32 Backdrop() const;
  // The ids of the shown windows, bottom first.
  std::vector<Uint32> Stacking() const;
  // The id of the window with the keyboard focus (0: none).
  Uint32 FocusID() const;

 private:
  friend class TCanvasWindow;
  SDL_Window* FCanvas = nullptr;
  std::unique_ptr<TCanvasPage> FPage;
  SurfacePtr FComposed;
  int FPixW = 0, FPixH = 0;
  bool FCanvasShown = false;
  bool FCanvasFocused = true;
  Uint32 FNextID = 0x4B500001;
  // Bottom first: the forms, then the tool tips.
  std::vector<TCanvasWindow*> FStack;
  TCanvasWindow* FFocus = nullptr;
  TCanvasWindow* FHover = nullptr;
  TCanvasWindow* FGrab = nullptr;     // holds the pointer while a button is down
  TCanvasWindow* FCapture = nullptr;  // asked for the pointer (CaptureMouse)
  Uint32 FButtons = 0;
  SDL_Point FPointer{0, 0};
  bool FPointerIn = false;  // the pointer is over the canvas
  TCanvasWindow* FTitleWindow = nullptr;

  void MakeCanvas(int W, int H);
  void ReadSize();
  void Resized();
  void ShowCanvas();
  void Forget(TCanvasWindow* W);
  void Raise(TCanvasWindow* W);
  void Focus(TCanvasWindow* W);
  void FocusTopmost();
  void Show(TCanvasWindow* W);
  void Hide(TCanvasWindow* W);
  void Moved(TCanvasWindow* W, const SDL_Rect& Before);
  // Keeps a window in view: wholly inside the canvas where it fits, its top-left corner
  // inside where it does not.
  SDL_Point InView(const TCanvasWindow* W, int X, int Y) const;
  TCanvasWindow* WindowAt(SDL_Point P) const;
  TCanvasWindow* Find(Uint32 ID) const;
  void Compose(const SDL_Rect& R);
  void Push(TCanvasWindow* W, Uint8 Event, int Data1 = 0, int Data2 = 0);
  void SetHover(TCanvasWindow* W, const std::function<void(const SDL_Event&)>& Deliver);
  // The windows changed under a pointer that stands still: the window now under it hears of
  // it as from a window system (it is entered, and the pointer moves on it), the one it left
  // too.
  void RefreshPointer();
  SDL_Point ToPixel(int X, int Y) const;
};
