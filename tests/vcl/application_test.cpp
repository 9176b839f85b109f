// The application: the message loop with idle processing, modal forms, termination, the
// active state, the general error handler and message boxes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dxform.h"
#include "vclsignals.h"
#include "vcltestutil.h"

namespace {

// An idle handler that counts its runs and asks to run again after Delay ms.
struct TIdleProbe : IIdleHandler {
  int Calls = 0;
  int Delay = 1;
  std::function<void(int)> Each;
  int DoIdle() override {
    ++Calls;
    if (Each) Each(Calls);
    return Delay;
  }
};

// Registers an idle handler for the scope of a test.
struct TIdleScope {
  IIdleHandler* H;
  explicit TIdleScope(IIdleHandler* Handler) : H(Handler) { Application->AddIdleHandler(H); }
  ~TIdleScope() { Application->RemoveIdleHandler(H); }
};

// Collects what reaches the general error handler.
struct TErrors {
  std::vector<std::string> Messages;
  std::vector<TObject*> Senders;
  TErrors() {
    Application->OnException = [this](TObject* Sender, const std::exception& E) {
      Messages.push_back(E.what());
      Senders.push_back(Sender);
    };
  }
  ~TErrors() { Application->OnException = nullptr; }
};

}  // namespace

TEST(Loop, ModalFormKeepsIdleRunningAndReturnsModalResult) {
  std::unique_ptr<TForm> Main(NewForm<TDXForm>(nullptr));
  std::unique_ptr<TForm> Dlg(NewForm<TForm>(nullptr));
  Main->Show();
  int MainPresses = 0, Closes = 0;
  Main->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++MainPresses; };
  Dlg->OnClose = [&](TObject*, TCloseAction&) { ++Closes; };
  TIdleProbe Idle;
  bool InputBlocked = false;
  Idle.Each = [&](int Calls) {
    if (Calls == 2) InputBlocked = !Main->AcceptsInput() && Dlg->AcceptsInput() && Dlg->Visible();
    if (Calls == 5) Dlg->SetModalResult(mrYes);
  };
  TIdleScope Scope(&Idle);
  // A press on the main window while the dialog is up reaches nobody.
  PushButton(Main.get(), true, 5, 5);
  PushButton(Main.get(), false, 5, 5);
  EXPECT_EQ(Dlg->ShowModal(), mrYes);
  EXPECT_GE(Idle.Calls, 5);
  EXPECT_TRUE(InputBlocked);
  EXPECT_EQ(MainPresses, 0);
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(Dlg->Visible());
  EXPECT_TRUE(Main->AcceptsInput());
  // Closing a modal form answers mrCancel; a refused close keeps it up.
  bool Refuse = true;
  Dlg->OnCloseQuery = [&](TObject*, bool& CanClose) {
    CanClose = !Refuse;
    Refuse = false;
  };
  Idle.Calls = 0;
  Idle.Each = [&](int Calls) {
    if (Calls == 1 || Calls == 3) Dlg->Close();
  };
  EXPECT_EQ(Dlg->ShowModal(), mrCancel);
  EXPECT_GE(Idle.Calls, 3);
  // Input reaches the main window again.
  PushButton(Main.get(), true, 5, 5);
  PushButton(Main.get(), false, 5, 5);
  Application->ProcessMessages();
  EXPECT_EQ(MainPresses, 1);
  EXPECT_THROW(Main->ShowModal(), Exception);  // already showing
}

TEST(Loop, AModalFormAnsweredByAnEventEndsWithoutWaitingForAnother) {
  std::unique_ptr<TForm> Main(NewForm<TForm>(nullptr));
  Main->Show();
  std::unique_ptr<TForm> Dlg(NewForm<TForm>(nullptr));
  // The answer comes with an event; no idle work keeps the loop awake. Should the loop go
  // to sleep all the same, the late call a moment later finds the form still up.
  Application->Post([&] { Dlg->SetModalResult(mrOk); });
  bool StillUpLater = false;
  std::thread Late([&] {
    SDL_Delay(500);
    Application->Post([&] { StillUpLater = Dlg->Visible(); });
  });
  EXPECT_EQ(Dlg->ShowModal(), mrOk);
  Late.join();
  Application->ProcessMessages();
  EXPECT_FALSE(StillUpLater);
}

TEST(Loop, SleepsUntilAnIdleHandlerIsDue) {
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  TIdleProbe Idle;
  Idle.Delay = 40;
  TIdleScope Scope(&Idle);
  Uint32 Start = SDL_GetTicks();
  while (!SDL_TICKS_PASSED(SDL_GetTicks(), Start + 200)) Application->HandleMessage();
  // About five runs in 200 ms, never a spinning loop.
  EXPECT_GE(Idle.Calls, 2);
  EXPECT_LE(Idle.Calls, 12);
}

TEST(Loop, TerminateEndsRunAfterTheCurrentEvent) {
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  EXPECT_EQ(Application->MainForm(), Main);
  std::vector<int> Ran;
  Application->Post([&] {
    Ran.push_back(1);
    Application->Terminate();
  });
  Application->Post([&] { Ran.push_back(2); });
  Application->Run();
  EXPECT_EQ(Ran, (std::vector<int>{1}));
  EXPECT_TRUE(Main->Visible());  // Run showed the main form
  Application->ProcessMessages();
  EXPECT_EQ(Ran, (std::vector<int>{1, 2}));
  // Closing the main form ends the loop too.
  Application->Post([&] { Main->Close(); });
  Application->Run();
  delete Main;
  EXPECT_EQ(Application->MainForm(), nullptr);
}

// SIGTERM, SIGINT and SIGHUP, sent while a modal form is up and every loop is asleep (no
// idle work), end the modal loop with Cancel and then the main loop; the main form then
// closes as it would for the player, and its close question is not asked.
TEST(Loop, EndSignalsEndModalAndMainLoopsAndCloseTheMainForm) {
  for (int Signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(Signal);
    TForm* Main = nullptr;
    Application->CreateForm(Main);
    ASSERT_NE(Main, nullptr);
    int Closes = 0, Questions = 0;
    Main->OnClose = [&](TObject*, TCloseAction&) { ++Closes; };
    Main->OnCloseQuery = [&](TObject*, bool& CanClose) {
      ++Questions;
      CanClose = false;
    };
    std::unique_ptr<TForm> Dlg(NewForm<TForm>(nullptr));
    int Answer = -1;
    Application->Post([&] {
      std::thread Sender([Signal] {
        SDL_Delay(50);
        kill(getpid(), Signal);
      });
      Sender.detach();
      Answer = Dlg->ShowModal();
    });
    const Uint32 Start = SDL_GetTicks();
    Application->Run();
    EXPECT_LT(SDL_GetTicks() - Start, 2000u);
    EXPECT_EQ(Answer, mrCancel);
    EXPECT_FALSE(Dlg->Visible());
    EXPECT_EQ(Closes, 1);
    EXPECT_EQ(Questions, 0);
    vclsignals::Clear();
    Dlg.reset();
    delete Main;
  }
}

TEST(Loop, EventsAndCallsFromOtherThreadsWakeTheLoop) {
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  Uint32 Type = SDL_RegisterEvents(1);
  int Code = 0;
  Application->SetEventHandler(Type, [&](const SDL_Event& E) { Code = E.user.code; });
  std::thread Sender([Type] {
    SDL_Delay(20);
    SDL_Event E{};
    E.type = Type;
    E.user.code = 7;
    SDL_PushEvent(&E);
  });
  Application->HandleMessage();  // sleeps until the event comes
  Sender.join();
  EXPECT_EQ(Code, 7);
  bool Called = false;
  std::thread Poster([&] { Application->Post([&] { Called = true; }); });
  Poster.join();
  Application->ProcessMessages();
  EXPECT_TRUE(Called);
  Application->SetEventHandler(Type, nullptr);
}

TEST(Loop, AFileDroppedOnAWindowReachesTheDropHandlerWithItsPath) {
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  std::vector<std::string> Dropped;
  Application->OnDropFile = [&](const std::string& Path) { Dropped.push_back(Path); };
  // Dropped text is no file; both names are SDL's to hand over (the sanitizers see a leak).
  for (Uint32 Type : {Uint32(SDL_DROPTEXT), Uint32(SDL_DROPFILE)}) {
    SDL_Event E{};
    E.type = Type;
    E.drop.file = SDL_strdup(Type == SDL_DROPFILE ? "/tmp/a game.kpreplay" : "some text");
    SDL_PushEvent(&E);
  }
  Application->ProcessMessages();
  Application->OnDropFile = nullptr;
  EXPECT_EQ(Dropped, std::vector<std::string>{"/tmp/a game.kpreplay"});
}

TEST(Loop, ActiveFollowsFocusAcrossTheProgramsWindows) {
  std::unique_ptr<TForm> A(NewForm<TForm>(nullptr)), B(NewForm<TForm>(nullptr));
  int Activations = 0, Deactivations = 0, EventsActivations = 0;
  // Events pushed now, handled after the time a lost focus needs to count.
  auto Settle = [] {
    Application->ProcessMessages();
    SDL_Delay(TApplication::DeactivationGrace + 20);
    Application->ProcessMessages();
  };
  PushWindowEvent(A.get(), SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(B.get(), SDL_WINDOWEVENT_FOCUS_LOST);
  Settle();
  EXPECT_FALSE(Application->Active());
  Application->OnActivate = [&](TObject*) { ++Activations; };
  Application->OnDeactivate = [&](TObject*) { ++Deactivations; };
  TApplicationEvents* Events = new TApplicationEvents(A.get());
  Events->OnActivate = [&](TObject*) { ++EventsActivations; };

  PushWindowEvent(A.get(), SDL_WINDOWEVENT_FOCUS_GAINED);
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Active());
  EXPECT_EQ(Activations, 1);
  EXPECT_EQ(EventsActivations, 1);
  // Focus moving from one of our windows to another keeps the program active, also when
  // the gain comes a little after the loss.
  PushWindowEvent(A.get(), SDL_WINDOWEVENT_FOCUS_LOST);
  Application->ProcessMessages();
  PushWindowEvent(B.get(), SDL_WINDOWEVENT_FOCUS_GAINED);
  Settle();
  EXPECT_TRUE(Application->Active());
  EXPECT_EQ(Screen->ActiveForm(), B.get());
  EXPECT_EQ(Activations, 1);
  EXPECT_EQ(Deactivations, 0);
  PushWindowEvent(B.get(), SDL_WINDOWEVENT_FOCUS_LOST);
  Settle();
  EXPECT_FALSE(Application->Active());
  EXPECT_EQ(Deactivations, 1);
  Application->OnActivate = nullptr;
  Application->OnDeactivate = nullptr;
}

namespace {

class TBrokenConstructor : public TForm {
 public:
  explicit TBrokenConstructor(TComponent* Owner) : TForm(Owner) { throw Exception("Stream read error"); }
};

class TBrokenCreate : public TForm {
 public:
  explicit TBrokenCreate(TComponent* Owner) : TForm(Owner) {
    OnCreate = [](TObject*) { throw Exception("Image 'pb' not found"); };
  }
};

}  // namespace

TEST(Errors, ExceptionsDuringFormCreationReachTheHandler) {
  TErrors Errors;
  TBrokenConstructor* A = reinterpret_cast<TBrokenConstructor*>(1);
  EXPECT_EQ(Application->CreateForm(A), nullptr);
  EXPECT_EQ(A, nullptr);
  TBrokenCreate* B = nullptr;
  Application->CreateForm(B);
  ASSERT_NE(B, nullptr);  // the form exists; only its creation handler failed
  EXPECT_EQ(Errors.Messages, (std::vector<std::string>{"Stream read error", "Image 'pb' not found"}));
  EXPECT_EQ(Errors.Senders[1], B);
  EXPECT_EQ(Application->MainForm(), B);
  delete B;
}

TEST(Errors, HandlerRunsForEventAndIdleFailuresAndTheLoopGoesOn) {
  TErrors Errors;
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  F->Show();
  F->OnKeyDown = [](TObject*, Word&, TShiftState) { throw std::runtime_error("key handler failed"); };
  TIdleProbe Idle;
  Idle.Each = [](int Calls) {
    if (Calls == 1) throw Exception("Wave 'mark' not found");
  };
  TIdleScope Scope(&Idle);
  TIdleProbe Steady;  // wakes the loop again soon
  TIdleScope SteadyScope(&Steady);
  PushKey(F.get(), true, SDLK_F2);
  Application->HandleMessage();
  Application->HandleMessage();
  EXPECT_EQ(Errors.Messages, (std::vector<std::string>{"key handler failed", "Wave 'mark' not found"}));
  EXPECT_GE(Idle.Calls, 2);
}

TEST(Errors, WithoutAHandlerTheMessageIsShownInABox) {
  TFakeMessageBoxes Boxes;
  Application->SetTitle("Kelporan Shareware");
  try {
    throw Exception("Cannot open file \"vodrelsh.gsl\"");
  } catch (...) {
    Application->HandleException(Application);
  }
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, "Cannot open file \"vodrelsh.gsl\".");
  EXPECT_EQ(Boxes.Shown[0].Caption, "Kelporan Shareware");
  EXPECT_EQ(Boxes.Shown[0].Type, mtError);
  EXPECT_EQ(Boxes.Shown[0].Buttons, TMsgDlgButtons{mbOK});
}

TEST(MessageBoxes, RequestsAndAnswersGoThroughTheProvider) {
  struct Case {
    unsigned Flags;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
  } Cases[] = {
      {MB_OK | MB_ICONERROR, mtError, {mbOK}},
      {MB_YESNO | MB_ICONQUESTION, mtConfirmation, {mbYes, mbNo}},
      {MB_OKCANCEL | MB_ICONWARNING, mtWarning, {mbOK, mbCancel}},
      {MB_YESNOCANCEL | MB_ICONINFORMATION, mtInformation, {mbYes, mbNo, mbCancel}},
  };
  for (const Case& C : Cases) {
    TMessageBoxRequest R = MessageBoxRequest("t", "c", C.Flags);
    EXPECT_EQ(R.Type, C.Type) << C.Flags;
    EXPECT_EQ(R.Buttons, C.Buttons) << C.Flags;
  }
  TFakeMessageBoxes Boxes(mrYes);
  EXPECT_EQ(Application->MessageBox("Remove the game?", "Setup", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(MessageDlg("Out of water", mtError, {mbOK}), mrYes);
  ASSERT_EQ(Boxes.Shown.size(), 2u);
  EXPECT_EQ(Boxes.Shown[0].Text, "Remove the game?");
  EXPECT_EQ(Boxes.Shown[0].Caption, "Setup");
  EXPECT_EQ(Boxes.Shown[1].Caption, "Error");
}

TEST(MessageBoxes, WithoutAWindowSystemTheBoxAnswersAsClosed) {
  // The dummy driver has nobody to press a button: the message goes to the error output.
  ASSERT_EQ(MessageBoxProvider()->ShowMessageBox(MessageBoxRequest("t", "c", MB_YESNO)), mrNo);
  EXPECT_EQ(MessageBoxProvider()->ShowMessageBox(MessageBoxRequest("t", "c", MB_OK)), mrOk);
}

TEST(Application, ProgramFileAndFolder) {
  std::string Exe = Application->ExeName();
  EXPECT_NE(Exe.find("kp_vcl_tests"), std::string::npos);
  EXPECT_EQ(Application->ExeFolder() + "kp_vcl_tests", Exe);
}

TEST(Forms, WindowFollowsCaptionSizePositionAndState) {
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  F->SetCaption("Kelporan : Cool and Fresh!");
  EXPECT_STREQ(SDL_GetWindowTitle(F->Window()), "Kelporan : Cool and Fresh!");
  F->SetClientSize(426, 441);
  int W = 0, H = 0;
  SDL_GetWindowSize(F->Window(), &W, &H);
  EXPECT_EQ(W, 426);
  EXPECT_EQ(H, 441);
  EXPECT_EQ(F->BackSurface()->w, 426);
  // Centred on the screen at every show, even after being moved.
  F->SetPosition(poScreenCenter);
  F->SetBounds(0, 0, 426, 441);
  F->Show();
  EXPECT_EQ(F->Left(), (Screen->Width() - 426) / 2);
  EXPECT_EQ(F->Top(), (Screen->Height() - 441) / 2);
  F->Hide();
  F->SetBounds(5, 5, 426, 441);
  F->Show();
  EXPECT_EQ(F->Left(), (Screen->Width() - 426) / 2);
  F->SetWindowState(wsMinimized);
  EXPECT_EQ(F->WindowState(), wsMinimized);
}

TEST(Forms, HidingAModalFormEndsItsLoop) {
  std::unique_ptr<TForm> Dlg(NewForm<TForm>(nullptr));
  bool Shown = false;
  Dlg->OnShow = [&](TObject*) { Shown = Dlg->Visible(); };
  Application->Post([&] { Dlg->Hide(); });
  EXPECT_EQ(Dlg->ShowModal(), mrCancel);
  EXPECT_TRUE(Shown);  // visible already while OnShow runs
  EXPECT_FALSE(Dlg->Visible());
}
