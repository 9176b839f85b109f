// Forms, one window of the window system each (vclwindows.h: an SDL window of its own on the
// desktop, or a window composed on the one canvas). Including this also declares the
// application (its message loop, hints and application events) and the screen with its
// cursors.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "vclapplication.h"
#include "vclcontrols.h"
#include "vclscreen.h"
#include "vclwindows.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
// bsNone: no frame and no caption bar.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A top-level window. Its client area is a window of ClientWidth x ClientHeight magnified
// Application->Scale() times; the form paints itself and its controls at 1x and
// the picture is magnified on its way to the screen. Sizes, control places and pointer
// positions are all in 1x pixels; Left and Top are the window's position on the screen, in
// the screen's own pixels.
class TForm : public TCustomControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Finishes creation: Loaded for every owned component, then OnCreate. Application->
  // CreateForm and NewForm call it once; calling it again does nothing.
  void AfterConstruction();

  // The SDL window that shows the form (the canvas, where all windows share one) and the
  // form's window in the window system.
  SDL_Window* Window() const { return FNative ? FNative->Handle() : nullptr; }
  TNativeWindow* Native() const { return FNative.get(); }
  Uint32 WindowID() const;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetClientWidth(int W) { SetClientSize(W, Height()); }
  void SetClientHeight(int H) { SetClientSize(Width(), H); }
  void SetClientSize(int W, int H);
  void SetCaption(const std::string& Value) override;
  void SetVisible(bool Value) override;

  // Hides the window, or (for the main form) ends the program, after OnCloseQuery and
  // OnClose; a modal form gets ModalResult mrCancel instead.
  void Close();
  // Frees the form once the current event has been handled.
  void Release();
  // Shows the form, keeps running the loop (idle processing included) with every other
  // form taking no input, and returns the ModalResult that ended it.
  int ShowModal();
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }
  bool Modal() const { return FModal; }

  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TPosition Position() const { return FPosition; }
  // poScreenCenter centres the form now (when showing) and at every show.
  void SetPosition(TPosition Value);
  // Raises the window above the others (and gives it the focus).
  void BringToFront();

  // Key events reach the form before its focused control.
  bool KeyPreview = false;
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  // True while the form's window has the keyboard focus.
  bool Active() const { return FFocused; }
  // True while the form takes input: it is enabled and no other form is modal.
  bool AcceptsInput() const;

  // The shape of the window, in client pixels; null restores the whole rectangle. Where
  // the video driver cannot shape windows the window stays rectangular and only hit
  // testing follows the region.
  void SetWindowRgn(std::unique_ptr<TRegion> Rgn, bool Redraw) override;
  bool Shaped() const { return FShapeApplied; }

  // What the window's hit test answers at a client point: HTCLIENT, or HTCAPTION to let
  // the window be dragged there. Asked only for points that no windowed control covers.
  virtual int WMNCHitTest(int X, int Y);
  // The SDL answer at a client point: normal over windowed controls and the client area,
  // draggable where WMNCHitTest says caption.
  SDL_HitTestResult HitTest(int X, int Y);
  // The window's size on the screen: the client size times the scale.
  int DeviceWidth() const;
  int DeviceHeight() const;

  // Paints whatever is waiting now.
  void Update() override;
  // The form's painted picture (client size, ARGB8888). Made when first needed: a window
  // that is never shown (nor drawn on) has none.
  SDL_Surface* BackSurface() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void Paint() override;

  // Called by the application's event dispatch.
  void HandleWindowEvent(const SDL_WindowEvent& E);
  void HandleMouseButton(const SDL_MouseButtonEvent& E);
  void HandleMouseMotion(const SDL_MouseMotionEvent& E);
  void HandleMouseWheel(const SDL_MouseWheelEvent& E);
  void HandleKey(const SDL_KeyboardEvent& E);
  void HandleText(const SDL_TextInputEvent& E);
  // Paints the waiting area and puts it on the screen.
  void PaintPending();
  // Marks a rectangle (form pixels) for painting, or for presenting only.
  void InvalidateRect(const SDL_Rect& R);
  void PresentRect(const SDL_Rect& R);
  // Forgets a control that is being destroyed or hidden.
  void ControlGone(TControl* Control);
  // Ends a pointer capture without a release (another form went modal).
  void CancelMode();
  // The control under the pointer changed from outside (shown, hidden, moved).
  void RefreshHover();
  void RefreshCursor();
  TControl* CaptureControl() const { return FCapture; }
  void SetCaptureControl(TControl* Control);
  TControl* HoverControl() const { return FHover; }
  // Whether the pointer is over the window, and where it was last, in client pixels.
  bool PointerInside() const { return FPointerInside; }
  TPoint PointerPos() const { return TPoint{FMouseX, FMouseY}; }
  void SetFocusedByWindowSystem(bool Focused);
  // The application's scale changed from OldScale: the window takes its new size around its
  // centre (kept on its screen while shown), its new shape and its picture magnified anew.
  void ScaleChanged(int OldScale);
  // The program is told to end (a signal): OnClose runs as for a close by the player, but
  // nothing is asked (no OnCloseQuery) and the form stays as it is.
  void CloseForEnd();

 protected:
  void EraseBackground(TCanvas& C) override;
  void DoCreate();
  void DoClose(TCloseAction& Action);
  bool CloseQuery();

 private:
  std::unique_ptr<TNativeWindow> FNative;
  mutable SurfacePtr FBack;
  SDL_Rect FDirty{0, 0, 0, 0};
  SDL_Rect FUnpresented{0, 0, 0, 0};
  bool FCreated = false;
  bool FModal = false;
  int FModalResult = mrNone;
  TWindowState FWindowState = wsNormal;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poDesigned;
  TWinControl* FActiveControl = nullptr;
  bool FFocused = false;
  bool FShapeApplied = false;
  // What the window's outline was last made from, so that the same one is not given again.
  bool FShapeKnown = false, FShapeHasRgn = false;
  int FShapeScale = 0, FShapeWidth = 0, FShapeHeight = 0;
  std::size_t FShapeKey = 0;
  bool FHitTestInstalled = false;
  TControl* FCapture = nullptr;
  TControl* FHover = nullptr;
  bool FPointerInside = false;
  int FMouseX = 0, FMouseY = 0;
  Uint32 FButtons = 0;  // SDL button mask held
  bool FDragging = false;
  // Where scale changes keep the window: twice its centre on the screen before the first
  // of them, and where the last one put it (the centre stands while it is still there).
  struct {
    bool Set = false;
    int CentreX2 = 0, CentreY2 = 0, PlacedX = 0, PlacedY = 0;
  } FScaleHome;
  int FDragStartX = 0, FDragStartY = 0, FDragWinX = 0, FDragWinY = 0;

  void ResizeBack();
  // Gives the window the outline of its region (Again: even when it has that one already).
  void ApplyShape(bool Again = false);
  void PlaceAtCentre();
  void Present(const SDL_Rect& R);
  void PaintRect(const SDL_Rect& R);
  void PaintChildren(TWinControl* Parent, const SDL_Rect& Clip, int X, int Y);
  TControl* HitControl(int X, int Y, bool AllowDisabled) const;
  TShiftState MouseShift(Uint32 Buttons) const;
  void UpdateHover(int X, int Y, bool Inside);
  // Hands a key event to the focused control (the form itself where none can take it),
  // with KeyPreview to the form first. Deliver runs one receiver's handler and answers
  // whether the key is still there for the next.
  void DispatchKey(const std::function<bool(TWinControl&)>& Deliver);
  void SyncWindowPosition();
};

// A form class that creates and finishes a form, raising any exception of its creation.
template <class T, class... Args>
T* NewForm(Args&&... A) {
  auto F = std::make_unique<T>(std::forward<Args>(A)...);
  F->AfterConstruction();
  return F.release();
}
