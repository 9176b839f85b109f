// The desktop's window system: one SDL window for each form and for the tool tip, which the
// window manager places, stacks, focuses and drags.
#include "vclwindows.h"

#include <cstring>

#include "vclclasses.h"
#include "vclshape.h"

namespace {

// Each window operation goes straight to SDL, with no state kept beyond the SDL window and its
// kind. The factory creates an SDL window, hidden, and passes it to a wrapper that owns it from
// then on; the caller sizes, shapes and shows it through that wrapper. Events need no translation,
// so routing passes them on as they came. A separate test of an environment value tells the
// program whether to use this window system or the single canvas.
class TDesktopWindow : public TNativeWindow {
 public:
  TDesktopWindow(TWindowKind Kind, SDL_Window* Window) : FKind(Kind), FWindow(Window) {}
  ~TDesktopWindow() override { SDL_DestroyWindow(FWindow); }

  SDL_Window* Handle() const override { return FWindow; }
  Uint32 ID() const override { return SDL_GetWindowID(FWindow); }
  void SetTitle(const std::string& Title) override { SDL_SetWindowTitle(FWindow, Title.c_str()); }
  void SetIcon(SDL_Surface* Icon) override { SDL_SetWindowIcon(FWindow, Icon); }
  void SetSize(int W, int H) override { SDL_SetWindowSize(FWindow, W, H); }
  void Size(int& W, int& H) const override { SDL_GetWindowSize(FWindow, &W, &H); }
  void SetPosition(int X, int Y) override { SDL_SetWindowPosition(FWindow, X, Y); }
  void Position(int& X, int& Y) const override { SDL_GetWindowPosition(FWindow, &X, &Y); }
  void SetBordered(bool On) override { SDL_SetWindowBordered(FWindow, On ? SDL_TRUE : SDL_FALSE); }
  void SetResizable(bool On) override { SDL_SetWindowResizable(FWindow, On ? SDL_TRUE : SDL_FALSE); }

  void Show() override {
    if (FKind != TWindowKind::ToolTip) {
      SDL_ShowWindow(FWindow);
      return;
    }
    // Where no window manager runs, SDL focuses every window it shows, a tip included;
    // the keyboard stays with the window that had it.
    SDL_Window* Had = SDL_GetKeyboardFocus();
    SDL_ShowWindow(FWindow);
    // Had is null when none of this program's windows held the keyboard, and then there is nothing
    // to give back.
    if (Had && Had != FWindow) SDL_SetWindowInputFocus(Had);
  }
  void Hide() override { SDL_HideWindow(FWindow); }
  void Minimize() override { SDL_MinimizeWindow(FWindow); }
  void Maximize() override { SDL_MaximizeWindow(FWindow); }
  void Restore() override { SDL_RestoreWindow(FWindow); }
  void Raise() override { SDL_RaiseWindow(FWindow); }
  void Focus() override { SDL_SetWindowInputFocus(FWindow); }
  void SetModalFor(TNativeWindow* Parent) override {
    if (Parent) SDL_SetWindowModalFor(FWindow, Parent->Handle());
  }
  // The window manager raises and focuses a window that is clicked.
  void Pressed() override {}

  bool Shapeable() const override { return SDL_IsShapedWindow(FWindow); }
  // Works in two steps, SDL's own cut and then RefineWindowShape on the same mask, and succeeds
  // only if both do. The const_cast is there because SDL's parameter is not const.
  bool SetShape(const SDL_Surface* Mask) override {
    SDL_WindowShapeMode Mode;
    Mode.mode = ShapeModeColorKey;  // colour 0, black, is clear
    Mode.parameters.colorKey = SDL_Color{0, 0, 0, SDL_ALPHA_OPAQUE};
    if (SDL_SetWindowShape(FWindow, const_cast<SDL_Surface*>(Mask), &Mode) != 0) return false;
    return RefineWindowShape(FWindow, Mask);
  }

  // The surface belongs to SDL: callers must not free it, and must fetch it again after a resize,
  // which invalidates it.
  SDL_Surface* Surface() override { return SDL_GetWindowSurface(FWindow); }
  void Update(const SDL_Rect& R) override { SDL_UpdateWindowSurfaceRects(FWindow, &R, 1); }

  // SDL keeps Test and Data and calls back later, so Data must stay alive as long as the test is
  // set.
  bool SetHitTest(SDL_HitTest Test, void* Data) override {
    return SDL_SetWindowHitTest(FWindow, Test, Data) == 0;
  }
  // SDL's call takes no window, so the capture is not tied to FWindow.
  void CaptureMouse(bool On) override { SDL_CaptureMouse(On ? SDL_TRUE : SDL_FALSE); }
  SDL_Point Pointer() const override {
    SDL_Point P{0, 0};
    SDL_GetGlobalMouseState(&P.x, &P.y);
    return P;
  }
  bool ScreenArea(bool Usable, SDL_Rect& Area) const override {
    int Display = SDL_GetWindowDisplayIndex(FWindow);
    // SDL reports failure as a negative index; -1 becomes 0, the first display.
    if (Display < 0) Display = 0;
    return (Usable ? SDL_GetDisplayUsableBounds(Display, &Area) : SDL_GetDisplayBounds(Display, &Area)) == 0;
  }
  bool ScreenDpi(float& Dpi) const override {
    int Display = SDL_GetWindowDisplayIndex(FWindow);
    // Only the diagonal figure is asked for; the two nulls skip the horizontal and vertical ones.
    return SDL_GetDisplayDPI(Display < 0 ? 0 : Display, &Dpi, nullptr, nullptr) == 0;
  }

 private:
  TWindowKind FKind;
  SDL_Window* FWindow;
};

class TDesktopWindows : public TWindowSystem {
 public:
  TDesktopWindows(bool MayShape, bool Headless) : FMayShape(MayShape), FHeadless(Headless) {}

  std::unique_ptr<TNativeWindow> Create(TWindowKind Kind, int W, int H, bool Shaped) override {
    SDL_Window* Window = nullptr;
    if (Kind == TWindowKind::ToolTip) {
      Uint32 Flags =
          SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
      // The tooltip type is tried first; if that fails, the next line asks again without it, still
      // borderless and on top.
      Window = SDL_CreateWindow("", 0, 0, W, H, Flags | SDL_WINDOW_TOOLTIP);
      if (!Window) Window = SDL_CreateWindow("", 0, 0, W, H, Flags);
    } else {
      // Trying to shape where the driver cannot makes and drops a window.
      if (Shaped && FMayShape) Window = SDL_CreateShapedWindow("", 0, 0, W, H, SDL_WINDOW_HIDDEN);
      // Window is null here if no shape was wanted or allowed, or if shaping failed. All these
      // cases fall back to a plain window, so a caller that asked for Shaped must still check
      // Shapeable.
      if (Window) {
        // Shapeable windows start far off the screen; bring this one to where windows open.
        SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      } else {
        Window =
            SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H, SDL_WINDOW_HIDDEN);
      }
    }
    if (!Window) throw Exception(std::string("Cannot create a window: ") + SDL_GetError());
    return std::make_unique<TDesktopWindow>(Kind, Window);
  }

  void Route(const SDL_Event& Event, const std::function<void(const SDL_Event&)>& Deliver) override {
    Deliver(Event);
  }

  bool ScreenAreaAt(SDL_Point P, bool Usable, SDL_Rect& Area) const override {
    int Display = SDL_GetPointDisplayIndex(&P);
    if (Display < 0) Display = 0;
    return (Usable ? SDL_GetDisplayUsableBounds(Display, &Area) : SDL_GetDisplayBounds(Display, &Area)) == 0;
  }

  bool ScaleFollowsScreen() const override { return false; }
  bool FocusByProgram() const override { return FHeadless; }

 private:
  // FMayShape gates the shaped attempt in Create; FHeadless is the answer of FocusByProgram.
  bool FMayShape, FHeadless;
};

}  // namespace

// Only the exact strings count: "yes", "01" or an empty value falls through to the build's
// default, just as an unset variable does.
bool OneCanvasWanted(const char* Env) {
  if (Env && std::strcmp(Env, "1") == 0) return true;
  if (Env && std::strcmp(Env, "0") == 0) return false;
#ifdef KELPORAN_ONE_CANVAS_DEFAULT
  return true;
#else
  return false;
#endif
}

std::unique_ptr<TWindowSystem> MakeDesktopWindows(bool MayShape, bool Headless) {
  return std::make_unique<TDesktopWindows>(MayShape, Headless);
}
