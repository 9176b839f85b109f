#include "simulator.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <fstream>
#include <iostream>
#include <sstream>

#include "config.h"
#include "dialogs.h"
#include "gamepad.h"
#include "highscores.h"
#include "main.h"
#include "mmp.h"
#include "vcldialogs.h"

// Message boxes of a headless run go to stderr; each counts as answered with OK.
class TStderrBoxes : public IMessageBoxProvider {
 public:
  int ShowMessageBox(const TMessageBoxRequest& R) override {
    std::cerr << "message box: " << R.Caption << ": " << R.Text << "\n";
    return mrOk;
  }
};

// The dialogs of a headless run: a question takes the next scripted answer (no when none is
// left), the name box the next scripted name; help and about close at once.
class TScriptedAnswers : public IDialogAnswers {
 public:
  std::deque<bool> Answers;
  std::deque<std::string> Names;
  bool AnswerQuestion(const std::string&) override {
    if (Answers.empty()) return false;
    bool A = Answers.front();
    Answers.pop_front();
    return A;
  }
  // The next scripted name; with none left, the box closes with the default name.
  std::string AnswerName(const std::string& DefaultName) override {
    if (Names.empty()) return DefaultName;
    std::string N = Names.front();
    Names.pop_front();
    return N;
  }
  void DialogShown(const char*) override {}
};

namespace {

void JsonString(std::ostream& Out, const std::string& S) {
  Out << '"';
  for (unsigned char C : S) {
    if (C == '"' || C == '\\')
      Out << '\\' << C;
    else if (C < 0x20) {
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "\\u%04x", C);
      Out << Buf;
    } else
      Out << C;
  }
  Out << '"';
}

void JsonPiece(std::ostream& Out, const TBlock& P) {
  Out << "{\"w\":" << P.Width << ",\"h\":" << P.Height << ",\"cells\":";
  JsonString(Out, P.Cells);
  Out << ",\"offsets\":[";
  for (std::size_t I = 0; I < P.Offsets.size(); ++I)
    Out << (I ? "," : "") << '[' << P.Offsets[I].X << ',' << P.Offsets[I].Y << ']';
  Out << "]}";
}

void WriteStateLine(std::ostream& Out, long long Frame, std::vector<TSoundCall>& Sounds) {
  const Tfrmain& M = *frmain;
  std::string Board, Marks;
  for (int R = 0; R < BoardRows; ++R)
    for (int C = 0; C < BoardColumns; ++C) {
      Board += static_cast<char>('0' + M.Field.Board.At(C, R).Colour % 10);
      Marks += static_cast<char>('0' + M.Field.Board.At(C, R).Mark % 10);
    }
  Out << "{\"frame\":" << Frame << ",\"mode\":" << int(M.GameMode) << ",\"ps\":" << int(M.PlayState)
      << ",\"score\":" << M.Score() << ",\"level\":" << M.Level()
      << ",\"temp\":" << (M.Panels.TempBox ? M.Panels.TempBox->Temperature() : 0) << ",\"heat\":" << M.Heat
      << ",\"limit\":" << M.HeatLimit << ",\"delay\":" << M.FallDelay << ",\"fall\":" << M.FallCounter
      << ",\"landed\":" << M.LandedCounter << ",\"flash\":" << M.FlashCounter << ",\"x\":" << M.Field.PieceX
      << ",\"y\":" << M.Field.PieceY << ",\"piece\":";
  JsonPiece(Out, M.Field.CurrentPiece);
  Out << ",\"next\":";
  JsonPiece(Out, M.Panels.NextBox ? M.Panels.NextBox->Piece() : TBlock{});
  Out << ",\"board\":\"" << Board << "\",\"marks\":\"" << Marks << "\",\"sprites\":"
      << M.DXSpriteEngine1.Engine.Count() << ",\"sounds\":[";
  for (std::size_t I = 0; I < Sounds.size(); ++I) {
    Out << (I ? "," : "") << '[';
    JsonString(Out, Sounds[I].Name);
    Out << ',' << (Sounds[I].Restart ? "true" : "false") << ']';
  }
  Out << "],\"music\":";
  JsonString(Out, M.Player ? M.Player->MusicName() : std::string());
  Out << ",\"gametype\":" << int(M.Config->GetGameType()) << ",\"sound\":" << int(M.Config->GetSound());
  // The current game type's high-score table as stored, names made printable.
  const TScoreTable Table = M.Config->GetScoreTable(M.Config->GetGameType());
  Out << ",\"scores\":[";
  for (std::size_t I = 0; I < ScoreEntryCount; ++I) {
    const TScoreEntry E = ReadScoreEntry(Table, I);
    Out << (I ? "," : "") << '[';
    JsonString(Out, PrintableName(E.Name));
    Out << ',' << E.Score << ',' << int(E.Level) << ']';
  }
  Out << "]}\n";
  Sounds.clear();
}

void PushKey(Uint32 Type, int Key, std::uint16_t Mod) {
  SDL_Event E{};
  E.type = Type;
  E.key.windowID = SDL_GetWindowID(frmain->Window());
  E.key.state = Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  E.key.keysym.sym = Key;
  E.key.keysym.scancode = SDL_GetScancodeFromKey(Key);
  E.key.keysym.mod = Mod;
  SDL_PushEvent(&E);
}

void PushClick(int X, int Y) {
  const int WX = frmain->DXDraw1View->Left() + X;
  const int WY = frmain->DXDraw1View->Top() + Y;
  SDL_Event E{};
  E.type = SDL_MOUSEBUTTONDOWN;
  E.button.windowID = SDL_GetWindowID(frmain->Window());
  E.button.button = SDL_BUTTON_LEFT;
  E.button.state = SDL_PRESSED;
  E.button.clicks = 1;
  E.button.x = WX;
  E.button.y = WY;
  SDL_PushEvent(&E);
  E.type = SDL_MOUSEBUTTONUP;
  E.button.state = SDL_RELEASED;
  SDL_PushEvent(&E);
}

bool WindowGone() { return !frmain || Application->Terminated() || !frmain->Visible(); }

bool SaveShot(const std::string& Path, const std::function<void(SDL_Surface*)>& Present) {
  if (Present && frmain->DXDraw1.Surface()) Present(frmain->DXDraw1.Surface());
  frmain->Update();
  SDL_Surface* S = frmain->BackSurface();
  return S && IMG_SavePNG(S, Path.c_str()) == 0;
}

}  // namespace

TSimulator::TSimulator() : FBoxes(new TStderrBoxes), FAnswers(new TScriptedAnswers) {}

TSimulator::~TSimulator() {
  if (FStarted) {
    SetDialogAnswers(FPreviousAnswers);
    SetMessageBoxProvider(FPreviousBoxes);
  }
  delete FAnswers;
  delete FBoxes;
}

bool TSimulator::Start(const TSimOptions& Options) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  FPreviousBoxes = SetMessageBoxProvider(FBoxes);
  FPreviousAnswers = SetDialogAnswers(FAnswers);
  FStarted = true;
  ProgramFolderOverride = Options.Dir;
  if (ProgramFolderOverride.empty() || ProgramFolderOverride.back() != '/') ProgramFolderOverride += '/';
  StartSeed = Options.Seed;
  // Only the script plays: no gamepad plugged into the machine joins in.
  UseGamepadDevices = false;
  if (!StartProgram()) return false;
  // What the message loop does first: show the main window.
  frmain->Show();
  Application->ProcessMessages();
  // Nobody looks at a headless window: frames are shown in it only for a shot.
  FPresent = frmain->DXDraw1.OnPresent;
  frmain->DXDraw1.OnPresent = nullptr;
  frmain->ApplicationActive = [this] { return FActive; };
  frmain->OnSoundRequest = [this](const std::string& Name, bool Restart) { FSounds.push_back({Name, Restart}); };
  return true;
}

bool TSimulator::Gone() const { return WindowGone(); }

bool TSimulator::Failed() const { return ProgramFailed(); }

void TSimulator::Deliver(const TSimEvent& E) {
  if (WindowGone()) return;
  switch (E.Kind) {
    case TSimEventKind::Key:
      PushKey(SDL_KEYDOWN, E.Key, E.Mod);
      Application->ProcessMessages();
      if (!WindowGone()) PushKey(SDL_KEYUP, E.Key, E.Mod);
      break;
    case TSimEventKind::Down:
      PushKey(SDL_KEYDOWN, E.Key, E.Mod);
      break;
    case TSimEventKind::Up:
      PushKey(SDL_KEYUP, E.Key, E.Mod);
      break;
    case TSimEventKind::Pad: {
      const TPadButton Button = static_cast<TPadButton>(E.Key);
      if (E.Press >= 0) PadButton(*frmain, Button, true);
      if (E.Press == 0) {
        Application->ProcessMessages();
        if (!WindowGone()) PadButton(*frmain, Button, false);
      }
      if (E.Press < 0) PadButton(*frmain, Button, false);
      break;
    }
    case TSimEventKind::Click:
      PushClick(E.X, E.Y);
      break;
    case TSimEventKind::Answer:
      FAnswers->Answers.push_back(E.Yes);
      break;
    case TSimEventKind::Name:
      FAnswers->Names.push_back(E.Text);
      break;
    case TSimEventKind::Deactivate:
      FActive = false;
      break;
    case TSimEventKind::Activate:
      FActive = true;
      frmain->ApplicationEvents1Activate(nullptr);
      break;
    case TSimEventKind::Shot:
      if (!SaveShot(E.Path, FPresent)) {
        std::cerr << "kelporan-sim: cannot write the shot '" << E.Path << "': " << SDL_GetError() << "\n";
        FShotFailed = true;
      }
      break;
  }
  if (!WindowGone()) Application->ProcessMessages();
}

void TSimulator::Tick() {
  ++FFrame;
  if (WindowGone()) return;
  // Events the game itself queued (the music's end, posted calls) are handled now and then;
  // painting the window is left to the frames that show it.
  if (FFrame % 32 == 0) Application->ProcessMessages();
  if (WindowGone() || !frmain->DXTimer1.Enabled()) return;
  try {
    frmain->DXTimer1Timer(frmain);
  } catch (...) {
    Application->HandleException(frmain);
  }
}

void TSimulator::WriteState(std::ostream& Out) { WriteStateLine(Out, FFrame, FSounds); }

int RunSimulation(const TSimOptions& Options, const std::vector<TSimEvent>& Events, std::ostream& Out) {
  TSimulator Sim;
  if (!Sim.Start(Options)) return 1;
  // Sounds of start-up belong to frame 0's line.
  Sim.WriteState(Out);
  std::size_t Next = 0;
  std::vector<const TSimEvent*> Shots;
  for (long long Frame = 1; Frame <= Options.Frames && !Sim.Gone(); ++Frame) {
    for (; Next < Events.size() && Events[Next].Frame <= Frame && !Sim.Gone(); ++Next) {
      if (Events[Next].Kind == TSimEventKind::Shot)
        Shots.push_back(&Events[Next]);  // after the tick
      else
        Sim.Deliver(Events[Next]);
    }
    Sim.Tick();
    if (Sim.Gone()) break;
    for (const TSimEvent* S : Shots) Sim.Deliver(*S);
    Shots.clear();
    Sim.WriteState(Out);
    if (Sim.ShotFailed()) break;
  }
  Out.flush();
  return Sim.Failed() || Sim.ShotFailed() ? 1 : 0;
}

int SimMain(int argc, char** argv) {
  const char* Usage = "usage: kelporan-sim --seed N --frames F --dir DIR SCRIPT\n";
  TSimOptions Options;
  std::string ScriptPath;
  bool HaveSeed = false, HaveFrames = false, HaveDir = false;
  auto Number = [](const char* Text, long long Max, long long& Value) {
    char* End = nullptr;
    errno = 0;
    Value = std::strtoll(Text, &End, 10);
    return *Text && *End == 0 && errno == 0 && Value >= 0 && Value <= Max;
  };
  for (int I = 1; I < argc; ++I) {
    std::string A = argv[I];
    if ((A == "--seed" || A == "--frames" || A == "--dir") && I + 1 < argc) {
      const char* V = argv[++I];
      long long N = 0;
      if (A == "--seed") {
        if (!Number(V, 0xFFFFFFFFLL, N)) {
          std::cerr << "kelporan-sim: --seed takes a whole number from 0 to 4294967295\n";
          return 2;
        }
        Options.Seed = static_cast<std::uint32_t>(N);
        HaveSeed = true;
      } else if (A == "--frames") {
        if (!Number(V, 1LL << 40, N)) {
          std::cerr << "kelporan-sim: --frames takes a whole number of 0 or more\n";
          return 2;
        }
        Options.Frames = N;
        HaveFrames = true;
      } else {
        Options.Dir = V;
        HaveDir = true;
      }
    } else if (A.rfind("--", 0) != 0 && ScriptPath.empty()) {
      ScriptPath = A;
    } else {
      std::cerr << "kelporan-sim: unexpected argument '" << A << "'\n" << Usage;
      return 2;
    }
  }
  if (!HaveSeed || !HaveFrames || !HaveDir || ScriptPath.empty()) {
    std::cerr << Usage;
    return 2;
  }
  std::ifstream In(ScriptPath, std::ios::binary);
  if (!In) {
    std::cerr << "kelporan-sim: cannot read the script '" << ScriptPath << "'\n";
    return 2;
  }
  std::stringstream Text;
  Text << In.rdbuf();
  std::vector<TSimEvent> Events;
  try {
    Events = ParseScript(Text.str());
  } catch (const TScriptError& E) {
    std::cerr << "kelporan-sim: " << ScriptPath << ": " << E.what() << "\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  return RunSimulation(Options, Events, std::cout);
}
