// kelporan-sim's script: what it reads, and the lines it refuses with their line numbers;
// the command lines it and the game refuse.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "simscript.h"
#include "simtest.h"

namespace {

using namespace simtest;

// The script has twelve lines, but the comment line and the blank one give no event, so ten
// remain. Events are sorted by frame, and those of one frame keep their script order: the Down of
// frame 2 stays before its Up, and "yes" before "no" in frame 6.
TEST(SimScriptTest, ReadsEveryEventInFrameOrder) {
  auto E = ParseScript(
      "# a comment line\n"
      "3 key left\n"
      "1 key f4 alt   # Alt+F4\n"
      "2 down space shift+ctrl\n"
      "2 up space\n"
      "5 click 10 355\n"
      "6 answer yes\n"
      "6 answer no\n"
      "7 deactivate\n"
      "8 activate\n"
      "9 shot out.png\n"
      "\n");
  // Fatal on purpose: the checks below index up to E[9].
  ASSERT_EQ(E.size(), 10u);
  EXPECT_EQ(E[0].Frame, 1);
  EXPECT_EQ(E[0].Key, SDLK_F4);
  EXPECT_EQ(E[0].Mod, KMOD_LALT);
  EXPECT_EQ(E[1].Kind, TSimEventKind::Down);
  // A plus sign joins modifiers, and the two bits are or-ed together.
  EXPECT_EQ(E[1].Mod, KMOD_LSHIFT | KMOD_LCTRL);
  EXPECT_EQ(E[2].Kind, TSimEventKind::Up);
  EXPECT_EQ(E[3].Key, SDLK_LEFT);  // frame 3 after frame 2, whatever the line order
  EXPECT_EQ(E[4].Kind, TSimEventKind::Click);
  EXPECT_EQ(E[4].Y, 355);
  EXPECT_TRUE(E[5].Yes);
  EXPECT_FALSE(E[6].Yes);
  EXPECT_EQ(E[7].Kind, TSimEventKind::Deactivate);
  EXPECT_EQ(E[8].Kind, TSimEventKind::Activate);
  EXPECT_EQ(E[9].Path, "out.png");
}

TEST(SimScriptTest, RefusesABadLineWithItsNumber) {
  struct Case {
    const char* Line;
    const char* Says;
  };
  // The second string is only a fragment of the expected message, enough to show that the line was
  // refused for the intended reason and not for another.
  for (const Case& C : std::vector<Case>{{"0 key left", "frame"},
                                         {"x key left", "frame"},
                                         {"-1 key left", "frame"},
                                         {"1", "event"},
                                         {"1 key", "arguments"},
                                         {"1 key tab", "unknown key"},
                                         {"1 key left meta", "unknown modifier"},
                                         {"1 key left alt+alt", "twice"},
                                         {"1 click 10", "arguments"},
                                         {"1 click 178 0", "playfield"},
                                         {"1 click 1 y", "playfield"},
                                         {"1 answer maybe", "yes or no"},
                                         {"1 activate now", "arguments"},
                                         {"1 pad", "arguments"},
                                         {"1 pad turbo", "unknown pad button"},
                                         {"1 pad a sideways", "'down'"},
                                         {"1 jump", "unknown event"}}) {
    SCOPED_TRACE(C.Line);
    try {
      // The bad line comes third, after a good line and an empty one, so the expected number 3
      // also proves that empty lines are counted.
      ParseScript(std::string("1 key f2\n\n") + C.Line + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const TScriptError& E) {
      // rfind with position 0 can match only at the very start, so the message has to begin with
      // the line number.
      EXPECT_EQ(std::string(E.what()).rfind("line 3: ", 0), 0u) << E.what();
      EXPECT_NE(std::string(E.what()).find(C.Says), std::string::npos) << E.what();
    }
  }
}

TEST(SimProgramTest, ABadScriptOrCommandLineEndsWithCodeTwo) {
  fs::path Dir = MakeGameFolder();
  TRun R = RunSimProgram(Dir, "1 key f2\n2 key nothing\n", 1, 10);
  EXPECT_EQ(R.ExitCode, 2);
  EXPECT_TRUE(R.Lines.empty());
  EXPECT_NE(R.Errors.find("line 2"), std::string::npos) << R.Errors;

  int Code =
      std::system((std::string(KELPORAN_SIM_EXE) + " --seed x --frames 1 --dir . s 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(Code), 2);
  fs::remove_all(Dir);
}

// The landing shadow and calmer flashing change the window's pictures and nothing else: a
// first piece sinking untouched, and two frames of the blink of the pinned game's first clear.
TEST(SimProgramTest, ShadowAndCalmFlashingChangeTheShotsButNotTheLines) {
  const fs::path Dir = MakeGameFolder();
  std::stringstream Pinned;
  Pinned << std::ifstream(fs::path(KP_SOURCE_DIR) / "tests/sim/pinned/win-a.script").rdbuf();
  // Runs Script with shots after the given frames, named Tag-Name.png; its lines.
  auto Run = [&](std::string Script, const std::vector<std::pair<int, std::string>>& Shots, long long Frames,
                 const std::string& Options, const std::string& Tag) {
    // Settings and scores saved by one run would carry over into the next and show in its state
    // lines, so each run starts without the file.
    fs::remove(Dir / "vodrel.dat");
    // The line break goes in front because a script such as "1 key f2" does not end with one.
    // Frame 80 with "sinking" and tag "plain" adds "80 shot", then the path of plain-sinking.png
    // in Dir.
    for (const auto& [Frame, Name] : Shots)
      Script += "\n" + std::to_string(Frame) + " shot " + (Dir / (Tag + "-" + Name + ".png")).string();
    // The seed is the same for every run, so only Options can make two runs of one script differ.
    TRun R = RunSimProgram(Dir, Script + "\n", 1, Frames, Options);
    EXPECT_EQ(R.ExitCode, 0) << R.Errors;
    return R.Lines;
  };
  // A file that cannot be opened reads as an empty string, so two missing pictures would compare
  // equal.
  auto Picture = [&](const std::string& Name) {
    std::stringstream S;
    S << std::ifstream(Dir / (Name + ".png"), std::ios::binary).rdbuf();
    return S.str();
  };
  const std::string Chosen = "--shadow --calm-flashing";
  const auto Sinking = Run("1 key f2", {{80, "sinking"}}, 80, "", "plain");
  EXPECT_EQ(Run("1 key f2", {{80, "sinking"}}, 80, Chosen, "chosen"), Sinking);
  // One line for start-up and one for each of the 80 frames, so a line's index is its frame
  // number.
  ASSERT_EQ(Sinking.size(), 81u);
  EXPECT_EQ(Number(Sinking[80], "ps"), 2) << "a piece falls";
  const auto Blink = Run(Pinned.str(), {{108, "blink1"}, {109, "blink2"}}, 120, "", "plain");
  EXPECT_EQ(Run(Pinned.str(), {{108, "blink1"}, {109, "blink2"}}, 120, Chosen, "chosen"), Blink);
  ASSERT_EQ(Blink.size(), 121u);
  // Without a running blink at this frame, two equal pictures under calm flashing would prove
  // nothing.
  EXPECT_NE(Number(Blink[109], "flash"), 0) << "the blink runs";
  // Compared as booleans: a picture's bytes are no message.
  EXPECT_FALSE(Picture("plain-sinking").empty());
  EXPECT_TRUE(Picture("chosen-sinking") != Picture("plain-sinking")) << "the shadow shows";
  EXPECT_TRUE(Picture("plain-blink1") != Picture("plain-blink2")) << "the row blinks";
  // Holds for the whole window, so nothing else in it may change between these two frames either.
  EXPECT_TRUE(Picture("chosen-blink1") == Picture("chosen-blink2")) << "the row holds still";
  fs::remove_all(Dir);
}

// The replay option of both programs: one file, given once; anything else is named in one
// line and ends the program with code 2 before it starts.
TEST(SimProgramTest, TheReplayOptionTakesOneFileOrEndsWithCodeTwo) {
  // Exactly one of File and Says is null in each case: either a file is taken or a problem is
  // named. A name starting with a dash is accepted after "=" or as "./-x", while a separate
  // "--scale" counts as the next option, not as the file.
  struct TCase {
    std::vector<std::string> Args;
    const char* File;  // what is played, or null
    const char* Says;  // the problem, or null
  } Cases[] = {
      {{"--replay", "a.kpreplay"}, "a.kpreplay", nullptr},
      {{"--replay=a.kpreplay"}, "a.kpreplay", nullptr},
      {{"--scale", "2", "--replay", "./-x"}, "./-x", nullptr},
      {{"--replay=-x"}, "-x", nullptr},
      {{"--replay"}, nullptr, "--replay needs a file"},
      {{"--replay", ""}, nullptr, "--replay needs a file"},
      {{"--replay", "--scale", "2"}, nullptr, "not the option '--scale'"},
      {{"--replay="}, nullptr, "--replay= needs a file"},
      {{"--replay", "a", "--replay=b"}, nullptr, "given twice ('a' and 'b')"},
  };
  for (const TCase& C : Cases) {
    std::string Line;
    // The quotes keep the empty argument of {"--replay", ""} alive through the shell; unquoted it
    // would vanish and repeat the case before it.
    for (const std::string& A : C.Args) Line += " '" + A + "'";
    SCOPED_TRACE(Line);
    std::optional<std::string> File;
    std::string Problem;
    for (std::size_t I = 0; I < C.Args.size() && Problem.empty(); ++I)
      TakeReplayOption(C.Args, I, File, Problem);
    // Accepted options end here, since the programs are started only for the refused ones.
    if (!C.Says) {
      EXPECT_EQ(Problem, "");
      // The fallback text makes a file that was never set fail the comparison instead of reading
      // an empty optional.
      EXPECT_EQ(File.value_or("(none)"), C.File);
      continue;
    }
    EXPECT_NE(Problem.find(C.Says), std::string::npos) << Problem;
    // Neither program starts: no window, no game, one line.
    for (const std::string& Program :
         {std::string(KELPORAN_SIM_EXE), std::string(KP_GAME_DIR) + "/vodrelsh"}) {
      // The process id keeps test processes running at the same time from writing to one another's
      // file.
      const fs::path Err = fs::temp_directory_path() / ("kp-replay-option-" + std::to_string(::getpid()));
      // If a program started after all, timeout would stop it after 20 seconds and return 124,
      // which fails the check for 2 instead of hanging the test.
      const int Status =
          std::system(("timeout 20 " + Program + Line + " >/dev/null 2>'" + Err.string() + "'").c_str());
      std::ifstream In(Err);
      const std::string Errors((std::istreambuf_iterator<char>(In)), {});
      fs::remove(Err);
      EXPECT_EQ(WEXITSTATUS(Status), 2) << Program;
      EXPECT_EQ(std::count(Errors.begin(), Errors.end(), '\n'), 1) << Errors;
      EXPECT_NE(Errors.find(C.Says), std::string::npos) << Errors;
    }
  }
}

TEST(SimProgramTest, AMissingPackEndsThroughTheGeneralErrorHandler) {
  fs::path Dir = MakeGameFolder();
  // Script and command line are fine here, so the failure comes from start-up itself: code 1
  // instead of the 2 for bad input, and not even the start-up state line.
  fs::remove(Dir / "vodrelsh.gsl");
  TRun R = RunSimProgram(Dir, "", 1, 10);
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_TRUE(R.Lines.empty());
  EXPECT_NE(R.Errors.find(GeneralErrorMessage), std::string::npos) << R.Errors;
  fs::remove_all(Dir);
}

}  // namespace
