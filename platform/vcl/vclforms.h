// Forms (one SDL window each), the application with its message loop and idle processing,
// and the application events component; the screen with its cursors comes along.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vclactivation.h"
#include "vclcontrols.h"
#include "vclhints.h"
#include "vclidle.h"
#include "vclscreen.h"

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

// A top-level window. Its client area is an SDL window of ClientWidth x ClientHeight; the
// form paints itself and its controls into it. Left and Top are the window's position on
// the screen.
class TForm : public TCustomControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Finishes creation: Loaded for every owned component, then OnCreate. Application->
  // CreateForm and NewForm call it once; calling it again does nothing.
  void AfterConstruction();

  SDL_Window* Window() const { return FWindow; }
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

  // Paints whatever is waiting now.
  void Update() override;
  // The form's painted picture (client size, ARGB8888).
  SDL_Surface* BackSurface() const { return FBack.get(); }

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

 protected:
  void EraseBackground(TCanvas& C) override;
  void DoCreate();
  void DoClose(TCloseAction& Action);
  bool CloseQuery();

 private:
  SDL_Window* FWindow = nullptr;
  SurfacePtr FBack;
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
  bool FHitTestInstalled = false;
  TControl* FCapture = nullptr;
  TControl* FHover = nullptr;
  bool FPointerInside = false;
  int FMouseX = 0, FMouseY = 0;
  Uint32 FButtons = 0;  // SDL button mask held
  bool FDragging = false;
  int FDragStartX = 0, FDragStartY = 0, FDragWinX = 0, FDragWinY = 0;

  void ResizeBack();
  void ApplyShape();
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

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplicationEvents;

// The program: its forms, the message loop with idle processing, the active state, hints
// and the general error handler.
class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Starts the video system (also done by the first form). With no display to open it
  // raises an Exception that says so.
  void Initialize();

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  // The program file (from /proc/self/exe) and its folder, ending in a path separator.
  std::string ExeName() const;
  std::string ExeFolder() const;
  // The window icon of every form.
  void SetIcon(SDL_Surface* Icon);
  SDL_Surface* Icon() const { return FIcon.get(); }

  // Creates a form of class T with the application as owner; the first form becomes the
  // main form. An exception in the constructor, in Loaded or in OnCreate goes to
  // HandleException; after one from the constructor Reference is null.
  template <class T>
  T* CreateForm(T*& Reference) {
    Reference = nullptr;
    T* F = nullptr;
    try {
      F = new T(this);
    } catch (...) {
      HandleException(this);
      return nullptr;
    }
    Reference = F;
    if (!FMainForm) FMainForm = F;
    try {
      F->AfterConstruction();
    } catch (...) {
      HandleException(F);
    }
    return F;
  }
  TForm* MainForm() const { return FMainForm; }
  // Shows the main form in Run (true by default).
  bool ShowMainForm = true;

  // Runs the loop until Terminate (or the main form closes).
  void Run();
  // One round: every waiting event, then the idle handlers, painting, and a sleep until
  // the next event or the earliest time an idle handler or a hint asked for.
  void HandleMessage();
  // Handles every waiting event and paints; no idle processing, no sleep.
  void ProcessMessages();
  // Ends the loop after the current event.
  void Terminate();
  bool Terminated() const { return FTerminated; }

  void AddIdleHandler(IIdleHandler* Handler);
  void RemoveIdleHandler(IIdleHandler* Handler);

  // Hands an SDL event of a type the window layer does not know (one registered with
  // SDL_RegisterEvents, say) to Handler on the main thread.
  void SetEventHandler(Uint32 Type, std::function<void(const SDL_Event&)> Handler);
  // Runs Call on the main thread from the loop; safe from any thread.
  void Post(std::function<void()> Call);

  // True while one of the program's windows has the keyboard focus. Losing it counts only
  // when no window of the program gains it within DeactivationGrace ms.
  bool Active() const { return FActivation.Active(); }
  static constexpr int DeactivationGrace = TActivationTracker::Grace;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // The general error handler: call it inside a catch block. It runs OnException (and
  // every TApplicationEvents' OnException); without one it shows the message in a box.
  void HandleException(TObject* Sender);
  void ShowException(const std::exception& E);
  TExceptionEvent OnException;

  // A message box; Flags as the platform's (MB_OK, MB_YESNO, MB_ICONERROR, ...). Returns
  // IDOK, IDYES, IDNO, ...
  int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags);

  void Minimize();

  // Hints: shown after HintPause ms over a control with a hint, hidden after
  // HintHidePause ms or when the pointer leaves or a key or button is pressed.
  bool ShowHint = true;
  int HintPause = 500;
  int HintShortPause = 50;
  int HintHidePause = 2500;
  void CancelHint();
  bool HintShowing() const;
  const std::string& HintText() const;
  SDL_Window* HintWindow() const;

  // Used by forms.
  void RegisterForm(TForm* Form);
  void UnregisterForm(TForm* Form);
  TForm* FindForm(Uint32 WindowID) const;
  bool IsForm(const TForm* Form) const;
  const std::vector<TForm*>& Forms() const { return FForms; }
  TForm* ModalForm() const { return FModalStack.empty() ? nullptr : FModalStack.back(); }
  void PushModal(TForm* Form);
  void PopModal(TForm* Form);
  void QueueRelease(TForm* Form);
  void FormFocusChanged(TForm* Form, bool Focused);
  void HintHover(TControl* Control);
  void ControlGone(TControl* Control);
  // True where the video driver has no window manager (dummy, offscreen): shown forms take
  // the focus themselves there.
  bool Headless() const;
  void AddApplicationEvents(TApplicationEvents* Events);
  void RemoveApplicationEvents(TApplicationEvents* Events);

 private:
  // Opens the display, retrying a display that refuses for a moment.
  void StartVideo();
  std::string FTitle;
  SurfacePtr FIcon;
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  TActivationTracker FActivation;
  TForm* FLastActiveForm = nullptr;
  bool FVideoStarted = false;
  Uint32 FWakeEvent = 0;
  Uint32 FCallEvent = 0;
  std::vector<TForm*> FForms;
  std::vector<TForm*> FModalStack;
  std::vector<TForm*> FReleaseQueue;
  std::vector<IIdleHandler*> FIdleHandlers;
  std::vector<TApplicationEvents*> FEvents;
  std::map<Uint32, std::function<void(const SDL_Event&)>> FEventHandlers;
  THints FHints;

  void Dispatch(const SDL_Event& E);
  bool DrainEvents();
  int RunIdle();
  void PaintAll();
  void ReleaseQueued();
  // Deactivates the program once a loss of focus is due; ms until it is, or -1.
  int CheckDeactivation();
  bool AnyWindowFocused() const;
  TForm* KeyboardForm(Uint32 WindowID) const;
  void DiscardPosted();
  void Report(TObject* Sender, const std::exception& E);
};

extern TApplication* Application;

// The application events component: its events run along with the application's.
class TApplicationEvents : public TComponent {
 public:
  explicit TApplicationEvents(TComponent* AOwner);
  ~TApplicationEvents() override;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TExceptionEvent OnException;
};
