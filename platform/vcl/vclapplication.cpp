// The application object on SDL: start-up of video, the message loop and the dispatch of
// SDL events to forms, idle handlers and calls posted to the loop, modal forms, focus and
// deactivation, exceptions and message boxes, the window scale and tool tips.
//
// Sections:
//   Start-up
//   The message loop
//   Forms, idle handlers and posted calls
//   Focus and application events
//   Errors, message boxes and minimising
//   Scaling
//   Hints
//   Application events
#include "vclapplication.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sysinfo.h"
#include "sysio.h"
#include "vcldialogs.h"
#include "vclforms.h"
#include "vclscale.h"
#include "vclsignals.h"

namespace {

// Both in this one file, so that the screen is made before the application (which sets the
// hint font) and outlives it (the application frees the cursors when it goes).
TScreen TheScreen;
TApplication TheApplication;

// The event type that wakes the loop when a signal asks the program to end (0: none yet).
std::atomic<Uint32> SignalWakeType{0};

void WakeForSignal() {
  if (Uint32 Type = SignalWakeType.load()) {
    SDL_Event E{};
    E.type = Type;
    SDL_PushEvent(&E);
  }
}

bool DriverIs(const char* Name) {
  const char* D = SDL_GetCurrentVideoDriver();
  return D && std::strcmp(D, Name) == 0;
}

}  // namespace

TApplication* Application = &TheApplication;
TScreen* Screen = &TheScreen;

// ---- Start-up ------------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {
  // Blocks of 128 KiB and more (pictures, window pictures, the pack while it is read) come
  // from the system and go back to it when freed, instead of leaving holes in the heap once
  // a large block has been freed (glibc's threshold otherwise rises to the largest freed).
  // Set as the application object is made, before any thread of the program's allocates.
  TuneAllocator();
  std::string Exe = ExeName();
  FTitle = Exe.substr(Exe.find_last_of(kpio::PathSeparators) + 1);
  // A Windows program's title is its name without the extension.
  if (FTitle.size() > 4 && SDL_strcasecmp(FTitle.c_str() + FTitle.size() - 4, ".exe") == 0)
    FTitle.resize(FTitle.size() - 4);
  Screen->HintFont.SetName("sans");
  Screen->HintFont.SetHeight(-12);
  Screen->HintFont.SetColor(clInfoText);
}

TApplication::~TApplication() {
  FHints.Close();
  DestroyComponents();
  Screen->FreeCursors();
  if (FVideoStarted) {
    DiscardPosted();
    SDL_StopTextInput();
    FWindows.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  Application = nullptr;
}

void TApplication::Initialize() {
  if (FVideoStarted) return;
  // Windows present through their own framebuffer, never through a renderer: making a
  // renderer later would rebuild the X window and lose its shape.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Every queued event counts as waiting, also those queued after SDL last looked.
  SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
  // SIGTERM, SIGINT and SIGHUP end the program from any loop (see EndRequested), in place
  // of SDL's quit event, which only SIGINT and SIGTERM give.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  vclsignals::Watch(WakeForSignal);
  StartVideo();
  vclsignals::WatchDisplayConnection();
  FOneCanvas = OneCanvasWanted(std::getenv("KELPORAN_ONE_CANVAS"));
  if (FOneCanvas)
    FWindows = MakeOneCanvas();
  else
    FWindows = MakeDesktopWindows(MayShapeWindows(), DriverIs("dummy") || DriverIs("offscreen"));
  FWindows->OnScreenChanged = [this] { ScreenChanged(); };
  FVideoStarted = true;
  FWakeEvent = SDL_RegisterEvents(2);
  FCallEvent = FWakeEvent + 1;
  SignalWakeType.store(FWakeEvent);
  SDL_StartTextInput();
}

void TApplication::StartVideo() {
  // Without a driver asked for by name, SDL falls back to its invisible offscreen driver
  // when the display refuses a connection; a busy X server does that now and then. The
  // game would then run with no window to be seen, so a display that is there but busy
  // gets a few more tries, and one that stays away is reported. Only the drivers whose
  // display is named are tried: SDL's own round would also knock at a Wayland display
  // that is not there, and the Wayland library complains about that on stderr.
  auto Set = [](const char* Value) { return Value && *Value; };
  const bool AnyDriver = Set(SDL_GetHint(SDL_HINT_VIDEODRIVER));
  std::vector<const char*> Drivers;
  if (AnyDriver) {
    Drivers.push_back(nullptr);  // the one asked for
  } else if (std::strcmp(SDL_GetPlatform(), "Windows") == 0) {
    Drivers.push_back("windows");  // the desktop is always there
  } else {
    if (Set(std::getenv("DISPLAY"))) Drivers.push_back("x11");
    if (Set(std::getenv("WAYLAND_DISPLAY"))) Drivers.push_back("wayland");
  }
  if (Drivers.empty())
    throw Exception(
        "No display is available for the game's windows: neither DISPLAY nor WAYLAND_DISPLAY is set");
  std::string Why;
  for (int Try = 0; Try < 10; ++Try) {
    if (Try > 0) SDL_Delay(100);
    for (const char* Driver : Drivers) {
      if (Driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, Driver);
      const bool Started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
      if (Driver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      if (Started) return;
      Why = SDL_GetError();
      if (Driver) {
        const char* Display = std::getenv(std::strcmp(Driver, "x11") == 0 ? "DISPLAY" : "WAYLAND_DISPLAY");
        Why = std::string("the display ") + Display + " refused the connection (" + Why + ")";
      }
    }
  }
  throw Exception("No display is available for the game's windows: " + Why);
}

std::string TApplication::ExeName() const { return ProgramFilePath(); }

std::string TApplication::ExeFolder() const {
  std::string Exe = ExeName();
  return Exe.substr(0, Exe.find_last_of(kpio::PathSeparators) + 1);
}

void TApplication::SetIcon(SDL_Surface* Icon) {
  FIcon.reset(Icon ? SDL_ConvertSurfaceFormat(Icon, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
  for (TForm* F : FForms)
    if (FIcon && F->Native()) F->Native()->SetIcon(FIcon.get());
}

// ---- The message loop ----------------------------------------------------------------------

void TApplication::Run() {
  // Without a main form (its creation failed) there is nothing to run.
  if (!FMainForm) return;
  Initialize();
  if (ShowMainForm && !FMainForm->Visible()) {
    try {
      FMainForm->Show();
    } catch (...) {
      HandleException(FMainForm);
    }
  }
  while (!FTerminated) HandleMessage();
  // A signal ended every loop at once; the main form now closes as it would for the
  // player, without asking anything.
  if (FEndedBySignal && FMainForm) {
    FEndedBySignal = false;
    try {
      FMainForm->CloseForEnd();
    } catch (...) {
      HandleException(FMainForm);
    }
  }
  // The loop is over; a later Run starts a new one.
  FTerminated = false;
}

bool TApplication::EndRequested() {
  if (!vclsignals::Pending() || FEndedBySignal) return FEndedBySignal;
  // Modal loops end with Cancel as soon as they see Terminated; no question is asked.
  FEndedBySignal = true;
  Terminate();
  return true;
}

void TApplication::HandleMessage() {
  Initialize();
  if (EndRequested()) return;
  ReleaseQueued();
  DrainEvents();
  if (FTerminated || EndRequested()) return;
  int Wait = RunIdle();
  ReleaseQueued();
  PaintAll();
  for (int Due : {FHints.Timers(HintHidePause), CheckDeactivation()})
    if (Due >= 0 && (Wait < 0 || Due < Wait)) Wait = Due;
  if (FTerminated || Wait == 0) return;
  // A modal form that got its result while the events were handled ends its loop now,
  // not after the next event.
  if (TForm* Modal = ModalForm(); Modal && Modal->ModalResult() != mrNone) return;
  SDL_Event E;
  int Got = Wait < 0 ? SDL_WaitEvent(&E) : SDL_WaitEventTimeout(&E, Wait);
  if (EndRequested()) return;
  if (Got) Dispatch(E);
}

void TApplication::ProcessMessages() {
  Initialize();
  if (EndRequested()) return;
  DrainEvents();
  CheckDeactivation();
  ReleaseQueued();
  PaintAll();
  FHints.Timers(HintHidePause);
}

void TApplication::Terminate() {
  FTerminated = true;
  if (FVideoStarted) {
    SDL_Event E{};
    E.type = FWakeEvent;
    SDL_PushEvent(&E);
  }
}

bool TApplication::DrainEvents() {
  // Bounded, so that handlers which keep queueing events still leave room for idle work.
  int Left = 10000;
  SDL_Event E;
  while (!FTerminated && Left > 0 && SDL_PollEvent(&E)) {
    --Left;
    Dispatch(E);
  }
  return Left < 10000;
}

TForm* TApplication::FindForm(Uint32 WindowID) const {
  for (TForm* F : FForms)
    if (F->WindowID() == WindowID) return F;
  return nullptr;
}

TForm* TApplication::KeyboardForm(Uint32 WindowID) const {
  if (TForm* F = FindForm(WindowID)) return F;
  // Keys that reach the tool tip belong to the form that had the keyboard before it.
  if (FHints.Owns(WindowID) && IsForm(FLastActiveForm)) return FLastActiveForm;
  return nullptr;
}

bool TApplication::IsForm(const TForm* Form) const {
  return std::find(FForms.begin(), FForms.end(), Form) != FForms.end();
}

bool TApplication::TakeScaleKey(const SDL_Event& E) {
  // Where the screen decides the factor (a canvas follows its page, which the browser's own
  // zoom keys resize), the keys are no scale keys.
  if (!FScalingEnabled || (FWindows && FWindows->ScaleFollowsScreen())) return false;
  if (E.type == SDL_TEXTINPUT) {
    // The character that a scale key types (Ctrl with "+", "=" or "-") is no typing.
    const char* T = E.text.text;
    return (ModState() & KMOD_CTRL) && !(ModState() & KMOD_ALT) && T[0] && !T[1] &&
           (T[0] == '+' || T[0] == '=' || T[0] == '-') && KeyboardForm(E.text.windowID);
  }
  if (E.type != SDL_KEYDOWN && E.type != SDL_KEYUP) return false;
  const int Step = ScaleKeyStep(E.key.keysym);
  if (!Step || !KeyboardForm(E.key.windowID)) return false;
  // One step a press: a held key does not run through the factors.
  if (E.type == SDL_KEYDOWN && !E.key.repeat) {
    CancelHint();
    StepScale(Step);
  }
  return true;
}

void TApplication::Dispatch(const SDL_Event& Event) {
  if (!FWindows) {
    DispatchRouted(Event);
    return;
  }
  try {
    FWindows->Route(Event, [this](const SDL_Event& E) { DispatchRouted(E); });
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::DispatchRouted(const SDL_Event& Event) {
  SDL_Event E = Event;
  if (E.type == SDL_WINDOWEVENT && E.window.event == SDL_WINDOWEVENT_FOCUS_GAINED &&
      FindForm(E.window.windowID))
    FModifiers.FocusGained(E.window.windowID, E.window.timestamp, FActivation.Active());
  if (!FModifiers.Filter(E)) return;
  TForm* F = nullptr;
  try {
    if (TakeScaleKey(E)) return;
    switch (E.type) {
      case SDL_WINDOWEVENT:
        if (FHints.Owns(E.window.windowID)) {
          FHints.HandleWindowEvent(E.window);
          if (E.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FActivation.FocusLost();
          break;
        }
        if ((F = FindForm(E.window.windowID))) F->HandleWindowEvent(E.window);
        break;
      case SDL_MOUSEMOTION:
        if ((F = FindForm(E.motion.windowID))) F->HandleMouseMotion(E.motion);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if ((F = FindForm(E.button.windowID))) F->HandleMouseButton(E.button);
        break;
      case SDL_MOUSEWHEEL:
        if ((F = FindForm(E.wheel.windowID))) F->HandleMouseWheel(E.wheel);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if ((F = KeyboardForm(E.key.windowID))) F->HandleKey(E.key);
        break;
      case SDL_TEXTINPUT:
        if ((F = KeyboardForm(E.text.windowID))) F->HandleText(E.text);
        break;
      case SDL_QUIT:
        // The session asks the program to end: close the main form as the user would.
        if (FMainForm)
          FMainForm->Close();
        else
          Terminate();
        break;
      default:
        if (E.type == FCallEvent) {
          std::unique_ptr<std::function<void()>> Call(static_cast<std::function<void()>*>(E.user.data1));
          if (Call && *Call) (*Call)();
        } else if (auto It = FEventHandlers.find(E.type); It != FEventHandlers.end()) {
          It->second(E);
        }
        break;
    }
  } catch (...) {
    HandleException(F && IsForm(F) ? static_cast<TObject*>(F) : this);
  }
}

int TApplication::RunIdle() {
  int Wait = -1;
  std::vector<IIdleHandler*> Handlers = FIdleHandlers;
  for (IIdleHandler* H : Handlers) {
    if (std::find(FIdleHandlers.begin(), FIdleHandlers.end(), H) == FIdleHandlers.end()) continue;
    int W = -1;
    try {
      W = H->DoIdle();
    } catch (...) {
      HandleException(this);
    }
    if (W >= 0 && (Wait < 0 || W < Wait)) Wait = W;
  }
  return Wait;
}

void TApplication::PaintAll() {
  for (TForm* F : std::vector<TForm*>(FForms)) {
    if (!IsForm(F)) continue;
    try {
      F->PaintPending();
    } catch (...) {
      HandleException(F);
    }
  }
}

// ---- Forms, idle handlers and posted calls -------------------------------------------------

void TApplication::ReleaseQueued() {
  while (!FReleaseQueue.empty()) {
    TForm* F = FReleaseQueue.back();
    FReleaseQueue.pop_back();
    delete F;
  }
}

void TApplication::QueueRelease(TForm* Form) {
  if (std::find(FReleaseQueue.begin(), FReleaseQueue.end(), Form) == FReleaseQueue.end())
    FReleaseQueue.push_back(Form);
  if (FVideoStarted) {
    SDL_Event E{};
    E.type = FWakeEvent;
    SDL_PushEvent(&E);
  }
}

void TApplication::AddIdleHandler(IIdleHandler* Handler) {
  if (Handler && std::find(FIdleHandlers.begin(), FIdleHandlers.end(), Handler) == FIdleHandlers.end())
    FIdleHandlers.push_back(Handler);
}

void TApplication::RemoveIdleHandler(IIdleHandler* Handler) {
  FIdleHandlers.erase(std::remove(FIdleHandlers.begin(), FIdleHandlers.end(), Handler), FIdleHandlers.end());
}

void TApplication::SetEventHandler(Uint32 Type, std::function<void(const SDL_Event&)> Handler) {
  if (Handler)
    FEventHandlers[Type] = std::move(Handler);
  else
    FEventHandlers.erase(Type);
}

void TApplication::Post(std::function<void()> Call) {
  if (!FVideoStarted) throw Exception("The message loop has not started");
  auto* Heap = new std::function<void()>(std::move(Call));
  SDL_Event E{};
  E.type = FCallEvent;
  E.user.data1 = Heap;
  if (SDL_PushEvent(&E) != 1) {
    delete Heap;
    throw Exception(std::string("Cannot queue a call: ") + SDL_GetError());
  }
}

void TApplication::DiscardPosted() {
  SDL_PumpEvents();
  SDL_Event E;
  while (SDL_PeepEvents(&E, 1, SDL_GETEVENT, FCallEvent, FCallEvent) == 1)
    delete static_cast<std::function<void()>*>(E.user.data1);
}

void TApplication::RegisterForm(TForm* Form) { FForms.push_back(Form); }

void TApplication::UnregisterForm(TForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  FModalStack.erase(std::remove(FModalStack.begin(), FModalStack.end(), Form), FModalStack.end());
  FReleaseQueue.erase(std::remove(FReleaseQueue.begin(), FReleaseQueue.end(), Form), FReleaseQueue.end());
  if (FMainForm == Form) FMainForm = nullptr;
  if (Form->Active()) FActivation.FocusLost();
  if (FLastActiveForm == Form) FLastActiveForm = nullptr;
}

void TApplication::PushModal(TForm* Form) { FModalStack.push_back(Form); }

void TApplication::PopModal(TForm* Form) {
  FModalStack.erase(std::remove(FModalStack.begin(), FModalStack.end(), Form), FModalStack.end());
}

bool TApplication::Headless() const {
  if (FWindows) return FWindows->FocusByProgram();
  return DriverIs("dummy") || DriverIs("offscreen");
}

TWindowSystem& TApplication::Windows() {
  Initialize();
  return *FWindows;
}

bool TApplication::MayShapeWindows() const { return !Headless() && !DriverIs("wayland"); }

// ---- Focus and application events ----------------------------------------------------------

void TApplication::FormFocusChanged(TForm* Form, bool Focused) {
  if (Focused) {
    for (TForm* F : FForms)
      if (F != Form && F->Active()) {
        F->SetFocusedByWindowSystem(false);
        if (F->OnDeactivate) F->OnDeactivate(F);
      }
    bool Was = Form->Active();
    Form->SetFocusedByWindowSystem(true);
    FLastActiveForm = Form;
    if (FActivation.FocusGained()) {
      if (OnActivate) OnActivate(this);
      for (TApplicationEvents* A : std::vector<TApplicationEvents*>(FEvents))
        if (A->OnActivate) A->OnActivate(A);
    }
    if (!Was && Form->OnActivate) Form->OnActivate(Form);
  } else {
    if (!Form->Active()) return;
    Form->SetFocusedByWindowSystem(false);
    FActivation.FocusLost();
    if (Form->OnDeactivate) Form->OnDeactivate(Form);
  }
}

bool TApplication::AnyWindowFocused() const {
  if (FHints.Focused()) return true;
  for (TForm* F : FForms)
    if (F->Active()) return true;
  return false;
}

int TApplication::CheckDeactivation() {
  int Wait = -1;
  if (!FActivation.Settle(AnyWindowFocused(), Wait)) return Wait;
  if (OnDeactivate) OnDeactivate(this);
  for (TApplicationEvents* A : std::vector<TApplicationEvents*>(FEvents))
    if (A->OnDeactivate) A->OnDeactivate(A);
  return -1;
}

void TApplication::AddApplicationEvents(TApplicationEvents* Events) { FEvents.push_back(Events); }

void TApplication::RemoveApplicationEvents(TApplicationEvents* Events) {
  FEvents.erase(std::remove(FEvents.begin(), FEvents.end(), Events), FEvents.end());
}

// ---- Errors, message boxes and minimising --------------------------------------------------

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr P = std::current_exception();
  if (!P) return;
  try {
    std::rethrow_exception(P);
  } catch (const std::exception& E) {
    Report(Sender, E);
  } catch (...) {
    Report(Sender, Exception("Unknown error"));
  }
}

void TApplication::Report(TObject* Sender, const std::exception& E) {
  // A handler that fails itself must not bring the loop down.
  try {
    bool Handled = false;
    if (OnException) {
      Handled = true;
      OnException(Sender, E);
    }
    for (TApplicationEvents* A : std::vector<TApplicationEvents*>(FEvents))
      if (A->OnException) {
        Handled = true;
        A->OnException(Sender, E);
      }
    if (!Handled) ShowException(E);
  } catch (const std::exception& Again) {
    std::fprintf(stderr, "%s: %s\n", FTitle.c_str(), Again.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown error in the error handler\n", FTitle.c_str());
  }
}

void TApplication::ShowException(const std::exception& E) {
  std::string Msg = E.what();
  if (!Msg.empty() && Msg.back() != '.') Msg += '.';
  MessageBox(Msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags) {
  return ShowMessageRequest(MessageBoxRequest(Text, Caption, Flags));
}

void TApplication::Minimize() {
  if (FMainForm) FMainForm->SetWindowState(wsMinimized);
}

// ---- Scaling -------------------------------------------------------------------------------

void TApplication::SetScale(int Factor) {
  Factor = std::clamp(Factor, MinScale, MaxScale);
  FScalePending = false;
  if (Factor == FScale) return;
  const int Old = FScale;
  FScale = Factor;
  FHints.Cancel();
  Screen->ScaleChanged();
  for (TForm* F : std::vector<TForm*>(FForms))
    if (IsForm(F)) F->ScaleChanged(Old);
}

std::vector<std::string> TApplication::StartScaling(const std::vector<std::string>& Args, const char* Env) {
  const std::string File = ScaleSettingsPath();
  TStartScale Start = StartScale(Args, Env, ReadScaleSettings(File));
  EnableScaling(Start.Factor, File);
  return Start.Problems;
}

void TApplication::EnableScaling(int Factor, const std::string& SettingsFile) {
  FScalingEnabled = true;
  FScaleFile = SettingsFile;
  if (Factor >= MinScale && Factor <= MaxScale) {
    SetScale(Factor);
  } else {
    FScalePending = true;
    // Forms already shown settle it at once.
    for (TForm* F : FForms)
      if (F->Visible()) {
        SettleScale();
        break;
      }
  }
}

void TApplication::StepScale(int Step) {
  int Top = MaxScale;
  TForm* Main = FMainForm ? FMainForm : (FForms.empty() ? nullptr : FForms.front());
  if (Step > 0 && Main && FVideoStarted) {
    SDL_Rect Usable;
    if (Main->Native() && Main->Native()->ScreenArea(true, Usable))
      Top = LargestFittingScale(Usable.w, Usable.h, Main->Width(), Main->Height());
  }
  const int Want = FScale + (Step > 0 ? 1 : -1);
  if (Want < MinScale || Want > Top) {
    if (OnScaleRefused) OnScaleRefused();
    return;
  }
  SetScale(Want);
  // A file that cannot be written leaves the choice to this run.
  if (!FScaleFile.empty()) WriteScaleSettings(FScaleFile, FScale);
}

void TApplication::SettleScale() {
  if (!FScalePending || !FVideoStarted) return;
  FScalePending = false;
  TForm* Main = FMainForm ? FMainForm : (FForms.empty() ? nullptr : FForms.front());
  if (!Main || !Main->Native()) return;
  SDL_Rect Usable;
  float Dpi = 0;
  if (!Main->Native()->ScreenArea(true, Usable)) return;
  // A canvas is the page the game is played in: the largest factor that fits it.
  if (FWindows->ScaleFollowsScreen()) {
    SetScale(LargestFittingScale(Usable.w, Usable.h, Main->Width(), Main->Height()));
    return;
  }
  if (!Main->Native()->ScreenDpi(Dpi)) Dpi = 0;
  SetScale(ChooseScale(Usable.w, Usable.h, Dpi, Main->Width(), Main->Height()));
}

void TApplication::ScreenChanged() {
  if (!FScalingEnabled || !FWindows->ScaleFollowsScreen()) return;
  FScalePending = true;
  SettleScale();
}

// ---- Hints ---------------------------------------------------------------------------------

void TApplication::CancelHint() { FHints.Cancel(); }

bool TApplication::HintShowing() const { return FHints.Showing(); }

const std::string& TApplication::HintText() const { return FHints.Text(); }

SDL_Window* TApplication::HintWindow() const { return FHints.Window(); }

void TApplication::HintHover(TControl* Control) {
  FHints.Hover(Control, ShowHint, HintPause, HintShortPause);
}

void TApplication::ControlGone(TControl* Control) { FHints.ControlGone(Control); }

// ---- Application events --------------------------------------------------------------------

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) {
  Application->AddApplicationEvents(this);
}

TApplicationEvents::~TApplicationEvents() {
  if (Application) Application->RemoveApplicationEvents(this);
}
