// The planning run and the command line of kelporan-plan.
#include "planner.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game.h"
#include "simscript.h"
#include "simulator.h"

namespace {

namespace fs = std::filesystem;

// The keys a piece gets: its whole placement, or for a piece left in mid-water its
// transforms, its steps and half its drop.
std::vector<TPlanKey> KeysFor(const TPlacement& P, bool InFlight) {
  // A placement's Downs all come last, so collecting the other keys first keeps their order. The
  // division rounds down: Left and seven Downs become Left and three Downs, and a single Down
  // becomes none.
  if (!InFlight) return P.Keys;
  std::vector<TPlanKey> Keys;
  std::size_t Downs = 0;
  for (TPlanKey K : P.Keys)
    if (K == TPlanKey::Down)
      ++Downs;
    else
      Keys.push_back(K);
  Keys.insert(Keys.end(), Downs / 2, TPlanKey::Down);
  return Keys;
}

TPlanResult Failed(TPlanResult R, const std::string& Error) {
  R.Ok = false;
  R.Error = Error;
  return R;
}

}  // namespace

// Plays the game tick by tick and answers each new piece with keys, which are both delivered to
// the simulator and added to R.Script. Ok is set only where the goal or the asked stop is reached;
// the other ways out go through Failed, which keeps what R has gathered so far.
TPlanResult RunPlan(const TPlanOptions& O) {
  TPlanResult R;
  TSimulator Sim;
  TSimOptions SimOptions;
  SimOptions.Seed = O.Seed;
  SimOptions.Dir = O.Dir;
  if (!Sim.Start(SimOptions)) return Failed(R, "the game did not start");
  auto State = [&] {
    if (O.States)
      Sim.WriteState(*O.States);
    else
      Sim.DropState();
  };
  State();
  // Each event goes through the script reader, so that the replay reads exactly what was
  // delivered here, and is delivered before the tick of its frame, as kelporan-sim does.
  auto Send = [&](long long Frame, const std::string& Event) {
    const std::string Line = std::to_string(Frame) + " " + Event + "\n";
    for (const TSimEvent& E : ParseScript(Line)) Sim.Deliver(E);
    R.Script += Line;
  };
  if (O.Goal == TPlanGoal::GameB) Send(1, "key f4");
  Send(1, "key f2");

  const bool Stops = O.InFlight >= 0;
  bool WasFalling = false;
  bool InFlightGiven = false;
  for (long long Frame = 1; Frame <= O.FrameLimit; ++Frame) {
    Sim.Tick();
    if (Sim.Gone()) return Failed(R, "the game ended through an error at frame " + std::to_string(Frame));
    State();
    R.EndFrame = Frame;
    TGame& G = Sim.Game();
    // Set in the previous round of the loop, so the keys have had their tick by now: for a piece
    // that appeared at frame 50 they go in at 51 and the run ends with EndFrame 51. This stands
    // before the test for the game's end.
    if (InFlightGiven) {
      R.Ok = true;
      return R;
    }
    if (R.LevelUpFrame < 0 && G.GameMode() == gmPlay && G.PlayState() == psLevelUp) R.LevelUpFrame = Frame;
    // The game ends: as planned when the goal was this ending and no stop was asked for.
    const bool Won = G.GameMode() == gmWin;
    if (Won || G.GameMode() == gmGameOver) {
      (Won ? R.WinFrame : R.GameOverFrame) = Frame;
      // A Game B plan matches neither ending, so a game that ends during one is a failure, as is
      // any ending before an asked stop.
      if (O.Goal == (Won ? TPlanGoal::Win : TPlanGoal::LoseAfter) && !Stops) {
        R.Ok = true;
        return R;
      }
      return Failed(R, std::string("the game was ") + (Won ? "won" : "lost") + " at frame " +
                           std::to_string(Frame) + ", after " + std::to_string(R.Pieces) + " pieces");
    }
    const bool Falling = G.GameMode() == gmPlay && G.PlayState() == psFalling;
    // Only the change into falling counts, or a piece would be planned anew and counted at each
    // frame of its fall.
    const bool Appeared = Falling && !WasFalling;
    WasFalling = Falling;
    if (!Appeared) continue;
    // A new piece has appeared: its keys go in before the next tick.
    if (!Stops && O.Goal == TPlanGoal::GameB && R.Pieces >= O.Pieces) {
      // Pieces counts those already given keys, so game-b 20 ends when the 21st appears, before it
      // gets any.
      R.Ok = true;
      return R;
    }
    const TGameField& F = G.Field();
    // For lose-after N the first N pieces are placed by score; later ones go straight down from
    // where they appear until the game is lost.
    const bool Best = O.Goal != TPlanGoal::LoseAfter || R.Pieces < O.Pieces;
    const TPlacement P = Best ? BestPlacement(F.Board, F.CurrentPiece, F.PieceX, F.PieceY, F.GameType)
                              : StraightDown(F.Board, F.CurrentPiece, F.PieceX, F.PieceY);
    // Pieces is not yet raised for this one, so --in-flight counts from 0: 0 stops with the first
    // piece.
    InFlightGiven = Stops && R.Pieces == O.InFlight;
    // The next Tick is that of Frame + 1, so the script line bears the frame before whose tick the
    // keys are delivered.
    for (TPlanKey K : KeysFor(P, InFlightGiven)) Send(Frame + 1, std::string("key ") + PlanKeyName(K));
    ++R.Pieces;
  }
  return Failed(R, "the plan was not done in " + std::to_string(O.FrameLimit) + " frames");
}

namespace {

const char* Usage =
    "usage: kelporan-plan --plan win | lose-after N | game-b N --seed S --dir DIR\n"
    "                     [--frames LIMIT] [--in-flight K] [--states FILE]\n"
    "       kelporan-plan --advise   (state lines on stdin, keys for each on stdout)\n";

// errno is cleared first because strtoll sets it on overflow but never resets it. An empty text,
// trailing characters and negative numbers are refused; Value is written even then.
bool WholeNumber(const char* Text, long long Max, long long& Value) {
  char* End = nullptr;
  errno = 0;
  Value = std::strtoll(Text, &End, 10);
  return *Text && *End == 0 && errno == 0 && Value >= 0 && Value <= Max;
}

// A fresh game folder holding only a link to the pack: the plan starts from the default
// settings (game type, scores), as its replay on a fresh folder does, and never writes the
// settings of the folder it was given.
class TScratchFolder {
 public:
  bool Make(const fs::path& Pack) {
    std::string Template = (fs::temp_directory_path() / "kelporan-plan-XXXXXX").string();
    if (!::mkdtemp(Template.data())) return false;
    // Kept before the link is tried, so the destructor removes the folder even when the link
    // fails.
    FPath = Template;
    std::error_code Error;
    // A relative target would be looked up from the scratch folder, hence the absolute path.
    fs::create_symlink(fs::absolute(Pack), FPath / "vodrelsh.gsl", Error);
    return !Error;
  }
  ~TScratchFolder() {
    std::error_code Error;
    // remove_all deletes the link itself and does not follow it, so the pack stays.
    if (!FPath.empty()) fs::remove_all(FPath, Error);
  }
  const fs::path& Path() const { return FPath; }

 private:
  fs::path FPath;
};

}  // namespace

int PlanMain(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--advise") return AdviseLoop(std::cin, std::cout);
  TPlanOptions O;
  std::string Dir, StatesPath, PlanText;
  bool HavePlan = false, HaveSeed = false;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    long long N = 0;
    auto Value = [&](long long Max, const char* What) {
      if (I + 1 >= argc || !WholeNumber(argv[I + 1], Max, N)) {
        std::cerr << "kelporan-plan: " << A << " takes " << What << "\n";
        return false;
      }
      ++I;
      return true;
    };
    if (A == "--plan" && I + 1 < argc) {
      PlanText = argv[++I];
      if (PlanText == "win") {
        O.Goal = TPlanGoal::Win;
      } else if (PlanText == "lose-after" || PlanText == "game-b") {
        O.Goal = PlanText == "game-b" ? TPlanGoal::GameB : TPlanGoal::LoseAfter;
        if (!Value(100000, "a number of pieces from 0 to 100000")) return 2;
        O.Pieces = static_cast<int>(N);
        PlanText += " " + std::to_string(N);
      } else {
        std::cerr << "kelporan-plan: the plan is win, lose-after N or game-b N\n";
        return 2;
      }
      HavePlan = true;
    } else if (A == "--seed") {
      if (!Value(0xFFFFFFFFLL, "a whole number from 0 to 4294967295")) return 2;
      O.Seed = static_cast<std::uint32_t>(N);
      HaveSeed = true;
    } else if (A == "--frames") {
      if (!Value(1LL << 40, "a whole number of 1 or more")) return 2;
      if (N < 1) {
        std::cerr << "kelporan-plan: --frames takes a whole number of 1 or more\n";
        return 2;
      }
      O.FrameLimit = N;
    } else if (A == "--in-flight") {
      if (!Value(100000, "a piece number from 0 to 100000")) return 2;
      O.InFlight = static_cast<int>(N);
    } else if ((A == "--dir" || A == "--states") && I + 1 < argc && *argv[I + 1]) {
      (A == "--dir" ? Dir : StatesPath) = argv[++I];
    } else {
      std::cerr << "kelporan-plan: unexpected argument '" << ShownText(A) << "'\n" << Usage;
      return 2;
    }
  }
  if (!HavePlan || !HaveSeed || Dir.empty()) {
    std::cerr << Usage;
    return 2;
  }
  const fs::path Pack = fs::path(Dir) / "vodrelsh.gsl";
  std::error_code Error;
  if (!fs::is_regular_file(Pack, Error)) {
    std::cerr << "kelporan-plan: no game pack '" << ShownText(Pack.string(), 200) << "'\n";
    return 2;
  }
  TScratchFolder Scratch;
  if (!Scratch.Make(Pack)) {
    std::cerr << "kelporan-plan: cannot make a scratch game folder\n";
    return 1;
  }
  // The simulator gets the scratch folder, not the one named by --dir. Scratch must live until
  // RunPlan returns, since its destructor deletes the folder.
  O.Dir = Scratch.Path().string();
  std::ofstream States;
  if (!StatesPath.empty()) {
    States.open(StatesPath, std::ios::binary);
    if (!States) {
      std::cerr << "kelporan-plan: cannot write '" << ShownText(StatesPath, 200) << "'\n";
      return 2;
    }
    O.States = &States;
  }

  const TPlanResult R = RunPlan(O);
  if (!StatesPath.empty()) {
    // Written text may sit in the buffer until the flush, so a full disk may show only here. The
    // test comes before the script is printed, so stdout stays empty when the states could not be
    // written.
    States.flush();
    if (!States) {
      std::cerr << "kelporan-plan: cannot write '" << ShownText(StatesPath, 200) << "'\n";
      return 1;
    }
  }
  if (!R.Ok) {
    std::cerr << "kelporan-plan: seed " << O.Seed << ": " << R.Error << "\n";
    return 1;
  }
  // What the plan reached, for people and for scripts.
  std::ostringstream Summary;
  Summary << R.Pieces << " pieces";
  if (R.LevelUpFrame >= 0) Summary << ", first level-up at frame " << R.LevelUpFrame;
  if (R.WinFrame >= 0) Summary << ", won at frame " << R.WinFrame;
  if (R.GameOverFrame >= 0) Summary << ", lost at frame " << R.GameOverFrame;
  if (O.InFlight >= 0) Summary << ", piece " << O.InFlight << " in mid-water at frame " << R.EndFrame;
  std::cerr << "kelporan-plan: " << Summary.str() << "\n";
  std::cout << "# seed " << O.Seed << " frames " << R.EndFrame << "\n"
            << "# kelporan-plan --plan " << PlanText
            << (O.InFlight >= 0 ? " --in-flight " + std::to_string(O.InFlight) : "") << ": " << Summary.str()
            << "\n"
            << R.Script;
  // Flushed so that a failed write is seen in the exit status.
  std::cout.flush();
  return std::cout ? 0 : 1;
}
