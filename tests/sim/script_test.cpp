// kelporan-sim's script: what it reads, and the lines it refuses with their line numbers.
#include "simtest.h"
#include "simscript.h"

namespace {

using namespace simtest;

// Events that share a frame keep the order of their lines: the two of frame 2 land at E[1] and
// E[2], the two answers of frame 6 at E[5] and E[6].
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
  // Twelve lines give ten events, as the comment line and the blank one add none. The assertion
  // ends the test on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(E.size(), 10u);
  EXPECT_EQ(E[0].Frame, 1);
  EXPECT_EQ(E[0].Key, SDLK_F4);
  // Equality holds for the left-hand bit alone; KMOD_ALT, which also has the right-hand bit, would
  // fail.
  EXPECT_EQ(E[0].Mod, KMOD_LALT);
  EXPECT_EQ(E[1].Kind, TSimEventKind::Down);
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
    // A fragment that the error message must contain, not its whole text.
    const char* Says;
  };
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
      // The bad line comes third, after a valid event and a blank line, so the number is right
      // only if blank lines are counted too.
      ParseScript(std::string("1 key f2\n\n") + C.Line + "\n");
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const TScriptError& E) {
      // With a start position of 0, rfind can match only at the very beginning, which makes this a
      // prefix test.
      EXPECT_EQ(std::string(E.what()).rfind("line 3: ", 0), 0u) << E.what();
      EXPECT_NE(std::string(E.what()).find(C.Says), std::string::npos) << E.what();
    }
  }
}

TEST(SimProgramTest, ABadScriptOrCommandLineEndsWithCodeTwo) {
  fs::path Dir = MakeGameFolder();
  TRun R = RunSimProgram(Dir, "1 key f2\n2 key nothing\n", 1, 10);
  EXPECT_EQ(R.ExitCode, 2);
  // Nothing reached standard output, so the script was refused before any state line was printed.
  EXPECT_TRUE(R.Lines.empty());
  EXPECT_NE(R.Errors.find("line 2"), std::string::npos) << R.Errors;

  // Run through the shell directly because RunSimProgram takes the seed as a number and cannot
  // pass "x".
  int Code = std::system((std::string(KELPORAN_SIM_EXE) + " --seed x --frames 1 --dir . s 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(Code), 2);
  fs::remove_all(Dir);
}

TEST(SimProgramTest, AMissingPackEndsThroughTheGeneralErrorHandler) {
  fs::path Dir = MakeGameFolder();
  // MakeGameFolder has just copied the pack in; with an empty script, its absence is what ends the
  // run, with code 1 instead of 2.
  fs::remove(Dir / "vodrelsh.gsl");
  TRun R = RunSimProgram(Dir, "", 1, 10);
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_TRUE(R.Lines.empty());
  EXPECT_NE(R.Errors.find(GeneralErrorMessage), std::string::npos) << R.Errors;
  fs::remove_all(Dir);
}

}  // namespace
