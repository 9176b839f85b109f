// The application: the program's forms, the message loop with idle processing, posted
// calls and the release queue, the active state, hints and the general error handler, and
// the application events component.
#pragma once

#include <SDL.h>

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vclactivation.h"
#include "vclcontrols.h"
#include "vclhints.h"
#include "vclidle.h"
#include "vclmodifiers.h"
#include "vclwindows.h"

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplicationEvents;
class TForm;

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
  // HandleException; after one from the constructor Reference is null. Args go to the
  // constructor after the owner.
  template <class T, class... TArgs>
  T* CreateForm(T*& Reference, TArgs&&... Args) {
    Reference = nullptr;
    T* F = nullptr;
    try {
      F = new T(this, std::forward<TArgs>(Args)...);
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
  // True once SIGTERM, SIGINT or SIGHUP has asked the program to end: every loop, the main
  // one and the modal ones, then ends (Terminate), and once the main loop is over the main
  // form closes as it would for the player. Checked by each round of the loops.
  bool EndRequested();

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
  // The modifier keys held, as SDL_GetModState gives them, less any that only the focus
  // moving between the program's own windows holds down (see TModifierTracker).
  Uint16 ModState() const { return FModifiers.Effective(Uint16(SDL_GetModState())); }
  static constexpr int DeactivationGrace = TActivationTracker::Grace;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  // A file dropped on one of the program's windows (by the desktop, or by the page in the
  // browser), with its path.
  std::function<void(const std::string& Path)> OnDropFile;

  // The general error handler: call it inside a catch block. It runs OnException (and
  // every TApplicationEvents' OnException); without one it shows the message in a box.
  void HandleException(TObject* Sender);
  void ShowException(const std::exception& E);
  TExceptionEvent OnException;

  // A message box; Flags as the platform's (MB_OK, MB_YESNO, MB_ICONERROR, ...). Returns
  // IDOK, IDYES, IDNO, ...
  int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags);

  void Minimize();

  // Window scale: every form's window shows its 1x picture magnified Scale() times (1 to 4;
  // 1 until set).
  int Scale() const { return FScale; }
  // Sets the factor (kept within 1 to 4); every form's window takes its new size around its
  // centre, with its shape and picture magnified anew.
  void SetScale(int Factor);
  // Program start: reads the factor from Args (the command line without the program name:
  // "--scale N"), else from Env (KELPORAN_SCALE), else from the player's remembered choice,
  // else leaves it to be chosen from the display when the first form shows. Turns on the
  // scale keys (Ctrl+Plus, Ctrl+Minus), whose choice is remembered. Returns one line for
  // each unusable value given.
  std::vector<std::string> StartScaling(const std::vector<std::string>& Args, const char* Env);
  // As StartScaling, with the factor to start with (0: chosen from the display) and the
  // file that keeps the player's choice (empty: none is kept).
  void EnableScaling(int Factor, const std::string& SettingsFile);
  bool ScalingEnabled() const { return FScalingEnabled; }
  // One step up (Step > 0) or down, as the scale keys do; the new factor is remembered. Up
  // stops at the largest factor at which the main form still fits in its display's usable
  // area, down at 1; a step that can go no further calls OnScaleRefused instead.
  void StepScale(int Step);
  // The program says with a short sound that a scale key can go no further.
  std::function<void()> OnScaleRefused;
  // A factor left to be chosen from the display is chosen now, for the main form's size
  // (called by a form about to show).
  void SettleScale();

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
  // True where the video driver has no window manager (dummy, offscreen) and the windows are
  // the desktop's: shown forms take the focus themselves there.
  bool Headless() const;
  // The window system under the forms (started by Initialize): the desktop's, or one canvas
  // for every window (KELPORAN_ONE_CANVAS, see OneCanvasWanted).
  TWindowSystem& Windows();
  bool OneCanvas() const { return FOneCanvas; }
  // False where the video driver cannot shape windows at all (dummy, offscreen, Wayland).
  bool MayShapeWindows() const;
  void AddApplicationEvents(TApplicationEvents* Events);
  void RemoveApplicationEvents(TApplicationEvents* Events);

 private:
  // Opens the display, retrying a display that refuses for a moment.
  void StartVideo();
  std::string FTitle;
  SurfacePtr FIcon;
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FEndedBySignal = false;
  TActivationTracker FActivation;
  TModifierTracker FModifiers;
  TForm* FLastActiveForm = nullptr;
  bool FVideoStarted = false;
  std::unique_ptr<TWindowSystem> FWindows;
  bool FOneCanvas = false;
  Uint32 FWakeEvent = 0;
  Uint32 FCallEvent = 0;
  std::vector<TForm*> FForms;
  std::vector<TForm*> FModalStack;
  std::vector<TForm*> FReleaseQueue;
  std::vector<IIdleHandler*> FIdleHandlers;
  std::vector<TApplicationEvents*> FEvents;
  std::map<Uint32, std::function<void(const SDL_Event&)>> FEventHandlers;
  THints FHints;
  int FScale = 1;
  bool FScalingEnabled = false;
  bool FScalePending = false;
  std::string FScaleFile;

  // Hands an event to the window system to route, then to the forms.
  void Dispatch(const SDL_Event& E);
  void DispatchRouted(const SDL_Event& E);
  // The screen changed its size: where the scale follows it, the factor that fits now.
  void ScreenChanged();
  // Takes the scale keys (and the characters they type) before any form sees them.
  bool TakeScaleKey(const SDL_Event& E);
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
