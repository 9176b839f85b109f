// kelporan-sim: the game headless through the shared start-up and the game's door, events
// from a script delivered before their frame, one JSON line per frame, names served as the
// window would, screenshots through a main window made on first use, and replays played back
// against their recorded ending.
#include "simulator.h"

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include "binutil.h"
#include "config.h"
#include "dialogs.h"
#include "gamepad.h"
#include "gsl.h"
#include "highscores.h"
#include "main.h"
#include "playfield.h"
#include "replay.h"
#include "replayplayer.h"
#include "replaystore.h"
#include "startup.h"
#include "userfiles.h"
#include "vclapplication.h"
#include "vcldialogs.h"
#include "vclkeys.h"

namespace {

// Message boxes of a headless run go to stderr; each counts as answered with OK.
class TStderrBoxes : public IMessageBoxProvider {
 public:
  int ShowMessageBox(const TMessageBoxRequest& R) override {
    std::cerr << "message box: " << R.Caption << ": " << R.Text << "\n";
    return mrOk;
  }
};

// The dialogs of the main window a shot makes: nothing shows.
class TSilentDialogs : public IDialogAnswers {
 public:
  bool AnswerQuestion(const std::string&) override { return false; }
  void DialogShown(const char*) override {}
};

// A state line is put together in one string, numbers written with to_chars, and handed to
// the stream at once: a line every frame is most of what the simulator does.
class TLine {
 public:
  std::string Text;
  TLine& operator<<(const char* S) {
    Text += S;
    return *this;
  }
  TLine& operator<<(char C) {
    Text += C;
    return *this;
  }
  TLine& operator<<(long long N) {
    char Buf[24];
    auto [End, Ec] = std::to_chars(Buf, Buf + sizeof Buf, N);
    (void)Ec;
    Text.append(Buf, End);
    return *this;
  }
  TLine& operator<<(int N) { return *this << static_cast<long long>(N); }
  void String(const std::string& S) {
    Text += '"';
    for (unsigned char C : S) {
      if (C == '"' || C == '\\') {
        Text += '\\';
        Text += static_cast<char>(C);
      } else if (C < 0x20) {
        char Buf[8];
        std::snprintf(Buf, sizeof Buf, "\\u%04x", C);
        Text += Buf;
      } else {
        Text += static_cast<char>(C);
      }
    }
    Text += '"';
  }
  void Piece(const TBlock& P) {
    *this << "{\"w\":" << P.Width << ",\"h\":" << P.Height << ",\"cells\":";
    String(P.Cells);
    *this << ",\"offsets\":[";
    for (std::size_t I = 0; I < P.Offsets.size(); ++I)
      *this << (I ? "," : "") << '[' << P.Offsets[I].X << ',' << P.Offsets[I].Y << ']';
    *this << "]}";
  }
};

// Extra: more members for the line's end (each starting with a comma), or empty.
void WriteStateLine(std::ostream& Out, long long Frame, const TGame& G, std::vector<TSoundCall>& Sounds,
                    const std::string& Extra = std::string()) {
  static TLine L;
  L.Text.clear();
  char Board[BoardRows * BoardColumns], Marks[BoardRows * BoardColumns];
  for (int R = 0; R < BoardRows; ++R)
    for (int C = 0; C < BoardColumns; ++C) {
      Board[R * BoardColumns + C] = static_cast<char>('0' + G.Field().Board.At(C, R).Colour % 10);
      Marks[R * BoardColumns + C] = static_cast<char>('0' + G.Field().Board.At(C, R).Mark % 10);
    }
  L << "{\"frame\":" << Frame << ",\"mode\":" << int(G.GameMode()) << ",\"ps\":" << int(G.PlayState())
    << ",\"score\":" << G.Score() << ",\"level\":" << G.Level() << ",\"temp\":" << G.Temperature()
    << ",\"heat\":" << G.Heat() << ",\"limit\":" << G.HeatLimit() << ",\"delay\":" << G.FallDelay()
    << ",\"fall\":" << G.FallCounter() << ",\"landed\":" << G.LandedCounter()
    << ",\"flash\":" << G.FlashCounter() << ",\"x\":" << G.Field().PieceX << ",\"y\":" << G.Field().PieceY
    << ",\"piece\":";
  L.Piece(G.Field().CurrentPiece);
  L << ",\"next\":";
  L.Piece(G.NextPiece());
  L << ",\"board\":\"";
  L.Text.append(Board, sizeof Board);
  L << "\",\"marks\":\"";
  L.Text.append(Marks, sizeof Marks);
  L << "\",\"sprites\":" << G.Sprites().Count() << ",\"sounds\":[";
  for (std::size_t I = 0; I < Sounds.size(); ++I) {
    L << (I ? "," : "") << '[';
    L.String(Sounds[I].Name);
    L << ',' << (Sounds[I].Restart ? "true" : "false") << ']';
  }
  L << "],\"music\":";
  L.String(G.MusicName());
  const TGameConfig& Config = G.Config();
  L << ",\"gametype\":" << int(Config.GetGameType()) << ",\"sound\":" << int(Config.GetSound());
  // The current game type's high-score table as stored, names made printable.
  const TScoreTable Table = Config.GetScoreTable(Config.GetGameType());
  L << ",\"scores\":[";
  for (std::size_t I = 0; I < ScoreEntryCount; ++I) {
    const TScoreEntry E = ReadScoreEntry(Table, I);
    L << (I ? "," : "") << '[';
    L.String(PrintableName(E.Name));
    L << ',' << static_cast<long long>(E.Score) << ',' << int(E.Level) << ']';
  }
  L << "]";
  L.Text += Extra;
  L << "}\n";
  Out.write(L.Text.data(), static_cast<std::streamsize>(L.Text.size()));
  Sounds.clear();
}

void ReportError(const std::exception& E) {
  std::cerr << "vodrelsh: " << E.what() << "\n";
  std::cerr << "message box: Kelporan Shareware: " << GeneralErrorMessage << "\n";
}

}  // namespace

TSimulator::TSimulator() = default;

TSimulator::~TSimulator() {
  // The game and its sprites go before the window that may show it.
  if (FProgram && FProgram->MainWindow) FProgram->MainWindow->Game = nullptr;
  FGame.reset();
  // Then the window and the dialogs, and the program that owns them.
  FProgram.reset();
}

template <typename TRun>
void TSimulator::Guard(TRun Run) {
  if (Gone()) return;
  try {
    Run();
  } catch (const std::exception& E) {
    ReportError(E);
    FFailed = true;
  }
}

bool TSimulator::Start(const TSimOptions& Options) {
  std::string Dir = Options.Dir;
  if (Dir.empty() || Dir.back() != '/') Dir += '/';
  FDir = Dir;
  FRecordDir = Options.RecordDir;
  FShadow = Options.Shadow;
  FCalmFlashing = Options.CalmFlashing;
  try {
    // A headless run opens no sound device, plays nothing and has no window of its own.
    TStartUpSteps Steps;
    std::uint32_t Seed = 0;
    Steps.Generator = [&] { Seed = GameSeed(Options.Seed); };
    Steps.Settings = [&] { FConfig = OpenSettings(Dir); };
    Steps.Pack = [&] {
      TBinList Items;
      LoadResourcePack(Dir + "vodrelsh.gsl", &FPictures, nullptr, &Items);
      FLooks = LooksOf(FPictures.Items);
    };
    Steps.Game = [&] { FGame = StartGame(*FConfig, FLooks, *this, Seed, Options.ReplaysDir, FReplays); };
    RunStartUp(Steps);
  } catch (const std::exception& E) {
    ReportError(E);
    FFailed = true;
    return false;
  }
  // The effects of start-up (the sea as the title begins) belong to frame 0's line.
  return true;
}

bool TSimulator::AskQuestion(const std::string&) {
  // The next scripted answer; no when none is left.
  if (FAnswers.empty()) return false;
  const bool Yes = FAnswers.front();
  FAnswers.pop_front();
  return Yes;
}

void TSimulator::GameRecorded(const TReplay& Replay) {
  // A game that earns a place waits for its name (ServeNames writes it then); any other is
  // written now under its game type's name.
  TNameRequest Request{Replay.FinalScore, Replay.FinalLevel, Replay.GameType, {}};
  if (Replay.Ending == TReplayEnding::Reset || FGame->PlaceFor(Request) < 0)
    RecordReplay(Replay, DefaultScoreName(Replay.GameType));
}

void TSimulator::RecordReplay(const TReplay& Replay, const std::string& Name) {
  if (FRecordDir.empty() || Replay.FrameCount == 0) return;
  // Named as the game names its replays: type, score, name and the time.
  const std::string Path = FreeReplayPath(
      FRecordDir, ReplayFileName(Replay.GameType, Replay.FinalScore, Name, std::time(nullptr)));
  std::string Why;
  if (Path.empty() || !WriteReplayFile(Path, Replay, Why))
    std::cerr << "kelporan-sim: the replay cannot be written in '" << ShownText(FRecordDir, 200)
              << "': " << (Path.empty() ? "no free name" : Why) << "\n";
}

void TSimulator::ServeNames() {
  // The name box waits until the ending has been seen, as the game's window does.
  Guard([this] { ::ServeNames(*FGame, *this); });
}

bool TSimulator::AskName(const TNameRequest&, int, const std::string& Default, std::string& Typed) {
  // The next scripted name as typed; with none left, the box closes with the default.
  Typed = Default;
  if (!FNames.empty()) {
    Typed = FNames.front();
    FNames.pop_front();
  }
  return true;
}

void TSimulator::NameDone(const TNameRequest& Request, int At) {
  RecordReplay(Request.Replay,
               At >= 0 ? ReadScoreEntry(FGame->Config().GetScoreTable(Request.GameType), std::size_t(At)).Name
                       : DefaultScoreName(Request.GameType));
}

void TSimulator::Key(int SDLKey, std::uint16_t Mod, bool Down) {
  const Word VK = VirtualKeyFromSDL(SDLKey, SDL_GetScancodeFromKey(SDLKey));
  if (VK == 0) return;
  const TShiftState Shift = ShiftStateFromSDL(Mod);
  GameKey(GameKeyOf(VK), ModifiersOf(Shift), Down);
  // Alt+F4 is the window's close key.
  if (Down && IsCloseKey(VK, Shift)) FClosed = true;
}

void TSimulator::GameKey(TGameKey Key, TKeyModifiers Modifiers, bool Down) {
  Guard([&] {
    RunCommand(*FGame, Down ? TGameCommand::Down(Key, Modifiers) : TGameCommand::Up(Key, Modifiers), *this);
  });
}

void TSimulator::Deliver(const TSimEvent& E) {
  if (Gone()) return;
  // The message loop runs what waits in it (a name box) before the pushed key or click,
  // and after events that push nothing.
  switch (E.Kind) {
    case TSimEventKind::Key:
      ServeNames();
      Key(E.Key, E.Mod, true);
      Key(E.Key, E.Mod, false);
      return;
    case TSimEventKind::Down:
    case TSimEventKind::Up:
      ServeNames();
      Key(E.Key, E.Mod, E.Kind == TSimEventKind::Down);
      return;
    case TSimEventKind::Pad: {
      // A pad button goes straight to the window, without the queue.
      const TGameKey PadGameKey = PadKey(static_cast<TPadButton>(E.Key));
      if (PadGameKey == TGameKey::None) {
        ServeNames();
        return;
      }
      if (E.Press >= 0) GameKey(PadGameKey, {}, true);
      if (E.Press == 0) {
        ServeNames();
        GameKey(PadGameKey, {}, false);
      }
      if (E.Press < 0) GameKey(PadGameKey, {}, false);
      ServeNames();
      return;
    }
    case TSimEventKind::Click:
      ServeNames();
      Guard([&] { RunCommand(*FGame, TGameCommand::ShotAt(E.X, E.Y), *this); });
      return;
    case TSimEventKind::Answer:
      FAnswers.push_back(E.Yes);
      break;
    case TSimEventKind::Name:
      FNames.push_back(E.Text);
      break;
    case TSimEventKind::Deactivate:
      FActive = false;
      break;
    case TSimEventKind::Activate:
      FActive = true;
      break;
    case TSimEventKind::Shot:
      if (!SaveShot(E.Path)) {
        std::cerr << "kelporan-sim: cannot write the shot '" << E.Path << "': " << SDL_GetError() << "\n";
        FShotFailed = true;
      }
      break;
  }
  ServeNames();
}

void TSimulator::Tick() {
  ++FFrame;
  if (Gone()) return;
  // What the game queued for the message loop (a name box) runs now and then.
  if (FFrame % 32 == 0) ServeNames();
  Guard([this] {
    FGame->Input(TGameCommand::FocusIs(FActive));
    FGame->Tick();
  });
}

bool TSimulator::SaveShot(const std::string& Path) {
  // The main window, made on first use, shows the simulated game: its controls, panels and
  // playfield drawn by the window's own code.
  if (!FWindowMade) {
    FWindowMade = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static TStderrBoxes Boxes;
    static TSilentDialogs Dialogs;
    SetMessageBoxProvider(&Boxes);
    FProgram = std::make_unique<TProgram>();
    FProgram->Dialogs.SetAnswers(&Dialogs);
    TProgramStart Start;
    Start.Folder = FDir;
    Start.ShownGame = FGame.get();
    Start.UseGamepads = false;
    try {
      Application->Initialize();
      Application->CreateForm(FProgram->MainWindow, *FProgram, Start);
    } catch (const std::exception& E) {
      std::cerr << "kelporan-sim: the main window cannot be made: " << E.what() << "\n";
    }
    if (!FProgram->MainWindow) return false;
    if (FProgram->MainWindow->Painter) {
      FProgram->MainWindow->Painter->SetShadow(FShadow);
      FProgram->MainWindow->Painter->SetCalmFlashing(FCalmFlashing);
    }
    FProgram->MainWindow->Show();
    Application->ProcessMessages();
  }
  if (!FProgram->MainWindow) return false;
  FProgram->MainWindow->UpdateControls();
  FProgram->MainWindow->DrawFrame();
  FProgram->MainWindow->PlayfieldView->Present(FProgram->MainWindow->Playfield.Surface());
  FProgram->MainWindow->Update();
  SDL_Surface* S = FProgram->MainWindow->BackSurface();
  return S && IMG_SavePNG(S, Path.c_str()) == 0;
}

int RunSimulation(const TSimOptions& Options, const std::vector<TSimEvent>& Events, std::ostream& Out,
                  bool LastOnly) {
  TSimulator Sim;
  if (!Sim.Start(Options)) return 1;
  // Each frame's line, or only the last one: the others are made and dropped unwritten.
  auto State = [&](bool Last) {
    if (!LastOnly || Last)
      Sim.WriteState(Out);
    else
      Sim.DropState();
  };
  State(Options.Frames == 0);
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
    if (Sim.Gone()) {
      // The window closed or the game failed: no line for this frame. With only the last
      // line asked for, it is the state the run ended in.
      if (LastOnly) Sim.WriteState(Out);
      break;
    }
    for (const TSimEvent* S : Shots) Sim.Deliver(*S);
    Shots.clear();
    State(Frame == Options.Frames || Sim.ShotFailed());
    if (Sim.ShotFailed()) break;
  }
  Out.flush();
  return Sim.Failed() || Sim.ShotFailed() ? 1 : 0;
}

void TSimulator::WriteState(std::ostream& Out) { WriteStateLine(Out, FFrame, *FGame, FSounds); }

int RunReplay(const TSimOptions& Options, const std::string& ReplayPath, std::ostream& Out) {
  TReplay Replay;
  std::string Why;
  if (!ReadReplayFile(ReplayPath, Replay, Why)) {
    std::cerr << "kelporan-sim: '" << ShownText(ReplayPath, 200) << "': " << Why << "\n";
    return 2;
  }
  TSimulator Sim;
  if (!Sim.Start(Options)) return 1;
  // Only the replayed game's effects count.
  Sim.DropState();
  std::vector<TSoundCall> Sounds;
  try {
    // The replayed game sees the folder's high-score tables, as the game had them.
    TReplayPlayer Player(Replay, Sim.Looks(), Sim, Sim.Game().Config().GetSound(), &Sim.Game().Config());
    auto Line = [&](const std::string& Extra) {
      Sounds = Sim.Sounds();
      Sim.DropState();
      WriteStateLine(Out, Player.Frame(), Player.Game(), Sounds, Extra);
    };
    Line(std::string());
    while (!Player.Ended()) {
      Player.Step();
      if (!Player.Ended()) {
        Line(std::string());
        continue;
      }
      const char* Ending = Replay.Ending == TReplayEnding::GameOver ? "gameover"
                           : Replay.Ending == TReplayEnding::Win    ? "win"
                                                                    : "reset";
      std::string Extra = ",\"end\":{\"recorded\":{\"ending\":\"" + std::string(Ending) +
                          "\",\"score\":" + std::to_string(Replay.FinalScore) +
                          ",\"level\":" + std::to_string(Replay.FinalLevel) +
                          ",\"frames\":" + std::to_string(Replay.FrameCount) +
                          "},\"matches\":" + (Player.Matches() ? "true" : "false") + "}";
      Line(Extra);
    }
    Out.flush();
    if (!Player.Matches()) {
      std::cerr << "kelporan-sim: " << Player.Mismatch() << "\n";
      return 1;
    }
  } catch (const std::exception& E) {
    ReportError(E);
    return 1;
  }
  return 0;
}

namespace {

// Scripts are text of a few megabytes at most (a million frames of restless play); more is
// not a script.
constexpr std::uintmax_t MaxScriptBytes = 64u << 20;

// Reads the script file whole; false (with the reason on stderr) for a folder, a file that
// cannot be read or one larger than any script.
bool ReadScript(const std::string& Path, std::string& Text) {
  const std::string Shown = "'" + ShownText(Path, 200) + "'";
  std::error_code Error;
  if (std::filesystem::is_directory(Path, Error)) {
    std::cerr << "kelporan-sim: the script " << Shown << " is a folder\n";
    return false;
  }
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    std::cerr << "kelporan-sim: cannot read the script " << Shown << "\n";
    return false;
  }
  char Buffer[65536];
  while (In.read(Buffer, sizeof Buffer) || In.gcount() > 0) {
    Text.append(Buffer, static_cast<std::size_t>(In.gcount()));
    if (Text.size() > MaxScriptBytes) {
      std::cerr << "kelporan-sim: the script " << Shown << " is larger than " << (MaxScriptBytes >> 20)
                << " MB: no script is\n";
      return false;
    }
  }
  if (In.bad()) {
    std::cerr << "kelporan-sim: cannot read the script " << Shown << "\n";
    return false;
  }
  return true;
}

}  // namespace

int SimMain(int argc, char** argv) {
  const char* Usage =
      "usage: kelporan-sim [--last] [--record DIR] [--replays DIR] [--shadow] [--calm-flashing]\n"
      "                    --seed N --frames F --dir DIR SCRIPT\n"
      "       kelporan-sim --replay FILE --dir DIR\n";
  std::optional<std::string> ReplayPath;
  const std::vector<std::string> Args(argv, argv + argc);
  TSimOptions Options;
  std::string ScriptPath;
  bool HaveSeed = false, HaveFrames = false, HaveDir = false, LastOnly = false;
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
        if (!*V) {
          std::cerr << "kelporan-sim: --dir needs a folder\n";
          return 2;
        }
        Options.Dir = V;
        HaveDir = true;
      }
    } else if (A == "--replay" || A.rfind("--replay=", 0) == 0) {
      // Read as the game reads its own: one file, given once.
      std::size_t At = std::size_t(I);
      std::string Problem;
      TakeReplayOption(Args, At, ReplayPath, Problem);
      if (!Problem.empty()) {
        std::cerr << "kelporan-sim: " << Problem << "\n";
        return 2;
      }
      I = int(At);
    } else if ((A == "--record" || A == "--replays") && I + 1 < argc) {
      const char* V = argv[++I];
      if (!*V) {
        std::cerr << "kelporan-sim: " << A << " needs a folder\n";
        return 2;
      }
      (A == "--record" ? Options.RecordDir : Options.ReplaysDir) = V;
    } else if (A == "--last") {
      LastOnly = true;
    } else if (A == "--shadow") {
      Options.Shadow = true;
    } else if (A == "--calm-flashing") {
      Options.CalmFlashing = true;
    } else if (A.rfind("--", 0) != 0 && ScriptPath.empty()) {
      ScriptPath = A;
    } else {
      std::cerr << "kelporan-sim: unexpected argument '" << ShownText(A) << "'\n" << Usage;
      return 2;
    }
  }
  const bool Replaying = ReplayPath.has_value();
  if (Replaying ? (!HaveDir || HaveSeed || HaveFrames || !ScriptPath.empty() || LastOnly ||
                   !Options.RecordDir.empty() || !Options.ReplaysDir.empty())
                : (!HaveSeed || !HaveFrames || !HaveDir || ScriptPath.empty())) {
    std::cerr << Usage;
    return 2;
  }
  std::error_code Error;
  if (!std::filesystem::is_directory(Options.Dir, Error)) {
    std::cerr << "kelporan-sim: the game folder '" << ShownText(Options.Dir, 200) << "' is no folder\n";
    return 2;
  }
  if (!Options.RecordDir.empty() && !std::filesystem::is_directory(Options.RecordDir, Error)) {
    std::cerr << "kelporan-sim: the record folder '" << ShownText(Options.RecordDir, 200)
              << "' is no folder\n";
    return 2;
  }
  if (Replaying) {
    std::ios::sync_with_stdio(false);
    return RunReplay(Options, *ReplayPath, std::cout);
  }
  std::string Text;
  if (!ReadScript(ScriptPath, Text)) return 2;
  std::vector<TSimEvent> Events;
  try {
    Events = ParseScript(Text);
  } catch (const TScriptError& E) {
    std::cerr << "kelporan-sim: " << ShownText(ScriptPath, 200) << ": " << E.what() << "\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  return RunSimulation(Options, Events, std::cout, LastOnly);
}
