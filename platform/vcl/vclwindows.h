// The window system under the forms and the tool tip. A form (or the tip) owns one native
// window and asks it for everything the window system does: size and place, showing,
// raising and the keyboard focus, the outline, the picture on the screen, pointer capture
// and the screen it lies on. Two window systems stand behind it:
//   - the desktop's: one SDL window each, placed, shaped and moved by the window manager;
//   - one canvas (vclcanvas.h): every window composed on a single SDL window, which is how
//     the browser shows the game (SDL draws all of its windows into one page canvas there).
// The program chooses one at start (OneCanvasWanted); forms never ask which.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

enum class TWindowKind {
  Form,     // a top-level window of the program
  ToolTip,  // a hint: always above the forms, never takes the keyboard or the pointer
};

// One window of the window system. Sizes and places are in the screen's (device) pixels.
class TNativeWindow {
 public:
  virtual ~TNativeWindow() = default;

  // The SDL window that shows it (the canvas, for a composed window) and the id that its
  // events carry.
  virtual SDL_Window* Handle() const = 0;
  virtual Uint32 ID() const = 0;

  virtual void SetTitle(const std::string& Title) = 0;
  virtual void SetIcon(SDL_Surface* Icon) = 0;
  virtual void SetSize(int W, int H) = 0;
  virtual void Size(int& W, int& H) const = 0;
  // SDL_WINDOWPOS_CENTERED centres the window on its screen.
  virtual void SetPosition(int X, int Y) = 0;
  virtual void Position(int& X, int& Y) const = 0;
  virtual void SetBordered(bool Bordered) = 0;
  virtual void SetResizable(bool Resizable) = 0;

  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Minimize() = 0;
  virtual void Maximize() = 0;
  virtual void Restore() = 0;
  virtual void Raise() = 0;
  virtual void Focus() = 0;
  // The window stays above Parent and takes the input from it (null: none).
  virtual void SetModalFor(TNativeWindow* Parent) = 0;
  // A button went down on the window: where the window system does not do it itself, the
  // window comes to the front with the keyboard focus.
  virtual void Pressed() = 0;

  // Whether SetShape can cut the window at all.
  virtual bool Shapeable() const = 0;
  // Cuts the window to Mask (8 bits a pixel, the window's size; 0 cut away). False, with
  // SDL's error set, when the window system refused.
  virtual bool SetShape(const SDL_Surface* Mask) = 0;

  // The window's picture, of its size, and putting a rectangle of it on the screen.
  virtual SDL_Surface* Surface() = 0;
  virtual void Update(const SDL_Rect& R) = 0;

  // The window system's drag test (false where it has none: the form drags by itself).
  virtual bool SetHitTest(SDL_HitTest Test, void* Data) = 0;
  // Keeps the pointer's events with this window while it is outside it.
  virtual void CaptureMouse(bool On) = 0;
  // The pointer on the screen.
  virtual SDL_Point Pointer() const = 0;
  // The screen the window lies on: its whole area, or the part that windows may use.
  virtual bool ScreenArea(bool Usable, SDL_Rect& Area) const = 0;
  // The screen's dots per inch (false when it reports none).
  virtual bool ScreenDpi(float& Dpi) const = 0;
};

class TWindowSystem {
 public:
  virtual ~TWindowSystem() = default;

  // A new hidden window of W x H pixels; Shaped asks for one that SetShape can cut (where
  // the desktop has them). Raises an Exception when none can be made.
  virtual std::unique_ptr<TNativeWindow> Create(TWindowKind Kind, int W, int H, bool Shaped) = 0;
  // Hands Event on to Deliver as the program's windows see it: the desktop's events as they
  // are; the canvas's turned into the events of the composed window they are for (none, one
  // or several).
  virtual void Route(const SDL_Event& Event, const std::function<void(const SDL_Event&)>& Deliver) = 0;
  // The screen at a point (the canvas, for composed windows).
  virtual bool ScreenAreaAt(SDL_Point P, bool Usable, SDL_Rect& Area) const = 0;
  // Whether the screen's size decides the window scale (the canvas follows its page).
  virtual bool ScaleFollowsScreen() const = 0;
  // Runs when the screen's size changed (the page of the canvas was resized).
  std::function<void()> OnScreenChanged;
  // True where no window manager gives the shown windows the keyboard focus (dummy,
  // offscreen): the program does it itself.
  virtual bool FocusByProgram() const = 0;
};

// Whether the windows go onto one canvas: KELPORAN_ONE_CANVAS ("1" yes, "0" no; Env is its
// value, null when unset), else the build's default (on in the browser build).
bool OneCanvasWanted(const char* Env);

// The desktop's window system: MayShape false where its driver cannot shape windows,
// Headless where it has no window manager.
std::unique_ptr<TWindowSystem> MakeDesktopWindows(bool MayShape, bool Headless);
// Every window on one canvas (vclcanvas.cpp).
std::unique_ptr<TWindowSystem> MakeOneCanvas();
