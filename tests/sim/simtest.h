// Helpers for tests that play the game through the simulator: a scratch game folder with the
// real pack, reading fields of the simulator's JSON lines, and running kelporan-sim itself.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main.h"
#include "simulator.h"

namespace simtest {

namespace fs = std::filesystem;

// A game folder of the test's own: the built pack, and a settings file of its own.
inline fs::path MakeGameFolder() {
  const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path Dir = fs::temp_directory_path() / ("kelporan-sim-" + std::to_string(::getpid()) + "-" +
                                              Info->test_suite_name() + "-" + Info->name());
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  fs::copy_file(fs::path(KP_GAME_DIR) / "vodrelsh.gsl", Dir / "vodrelsh.gsl");
  return Dir;
}

// The raw JSON text of a top-level field of one state line.
inline std::string Field(const std::string& Line, const std::string& Name) {
  const std::string Key = "\"" + Name + "\":";
  std::size_t P = Line.find(Key);
  if (P == std::string::npos) return {};
  P += Key.size();
  int Depth = 0;
  bool InString = false;
  std::size_t I = P;
  for (; I < Line.size(); ++I) {
    char C = Line[I];
    if (InString) {
      if (C == '\\')
        ++I;
      else if (C == '"')
        InString = false;
      continue;
    }
    if (C == '"')
      InString = true;
    else if (C == '[' || C == '{')
      ++Depth;
    else if (C == ']' || C == '}') {
      if (Depth == 0) break;
      --Depth;
    } else if (C == ',' && Depth == 0)
      break;
  }
  return Line.substr(P, I - P);
}

inline long long Number(const std::string& Line, const std::string& Name) {
  return std::stoll(Field(Line, Name));
}

struct TRun {
  int ExitCode = -1;
  std::vector<std::string> Lines;
  std::string Errors;
};

// Runs kelporan-sim on Dir with Script (and the further Options), collecting its lines and its
// error output.
inline TRun RunSimProgram(const fs::path& Dir, const std::string& Script, unsigned Seed, long long Frames,
                          const std::string& Options = "") {
  fs::path ScriptFile = Dir / "script.txt";
  std::ofstream(ScriptFile) << Script;
  fs::path Err = Dir / "stderr.txt";
  std::string Command = std::string(KELPORAN_SIM_EXE) + " " + Options + " --seed " + std::to_string(Seed) +
                        " --frames " + std::to_string(Frames) + " --dir '" + Dir.string() + "' '" +
                        ScriptFile.string() + "' 2>'" + Err.string() + "'";
  TRun R;
  FILE* P = ::popen(Command.c_str(), "r");
  if (!P) return R;
  std::string Out;
  char Buf[65536];
  std::size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0) Out.append(Buf, N);
  int Status = ::pclose(P);
  R.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  std::istringstream In(Out);
  for (std::string L; std::getline(In, L);) R.Lines.push_back(L);
  std::ifstream E(Err);
  std::stringstream S;
  S << E.rdbuf();
  R.Errors = S.str();
  return R;
}

// A game started in this process on a scratch folder (seed 9), driven event by event and
// tick by tick through the simulator.
class TSimGame : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = MakeGameFolder();
    TSimOptions O;
    O.Seed = 9;
    O.Dir = Dir.string();
    ASSERT_TRUE(Sim.Start(O));
  }
  void TearDown() override { fs::remove_all(Dir); }
  void Send(TSimEventKind Kind, int SDLKey = 0, std::uint16_t Mod = 0) {
    TSimEvent E;
    E.Kind = Kind;
    E.Key = SDLKey;
    E.Mod = Mod;
    Sim.Deliver(E);
  }
  void Key(int SDLKey, std::uint16_t Mod = 0) { Send(TSimEventKind::Key, SDLKey, Mod); }
  void Tick(int N = 1) {
    for (int I = 0; I < N; ++I) Sim.Tick();
  }
  TGame& M() { return Sim.Game(); }
  fs::path Dir;
  TSimulator Sim;
};

}  // namespace simtest
