// A page module cut short is refused before the loader maps it; whatever the length it was
// cut to, looking at it and then loading what was not refused never ends the program.
#include "modulecheck.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "htmlpageapi.h"

namespace {

std::vector<char> ReadAll(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

std::string WriteFile(const std::string& Name, const char* Data, std::size_t Size) {
  const std::string Path = testing::TempDir() + Name;
  std::ofstream(Path, std::ios::binary).write(Data, std::streamsize(Size));
  return Path;
}

const std::string Module = KP_GAME_DIR "/" KP_HTML_PAGE_MODULE;

}  // namespace

TEST(PageModuleFile, TheBuiltModulePassesAndOthersAreLeftToTheLoader) {
  EXPECT_EQ(ModuleFileDamage(Module), "");
  // Not an object of this machine at all: the loader says so itself, without harm.
  const std::string Text = WriteFile("kp-module-text.so", "just some text\n", 15);
  EXPECT_EQ(ModuleFileDamage(Text), "");
  EXPECT_EQ(ModuleFileDamage(testing::TempDir() + "kp-no-such-module.so"), "");
  EXPECT_EQ(ModuleFileDamage(testing::TempDir()), "");
  std::remove(Text.c_str());
}

TEST(PageModuleFile, AModuleCutShortIsRefusedOrLoadsWithoutHarm) {
  const std::vector<char> Whole = ReadAll(Module);
  ASSERT_GT(Whole.size(), 100000u);
  std::vector<std::size_t> Cuts = {64, 1000, 20000, 50000, 100000, 150000, 200000};
  for (int Eighth = 1; Eighth < 8; ++Eighth) Cuts.push_back(Whole.size() * std::size_t(Eighth) / 8);
  Cuts.push_back(Whole.size() - 1);
  for (std::size_t Cut : Cuts) {
    SCOPED_TRACE("cut to " + std::to_string(Cut) + " bytes");
    const std::string Path = WriteFile("kp-module-cut.so", Whole.data(), Cut);
    const std::string Damage = ModuleFileDamage(Path);
    // The header alone, and any cut inside the first segments, are plainly damage.
    if (Cut <= 20000) {
      EXPECT_NE(Damage, "");
    }
    // What is not refused is loaded in a child, which must end by itself.
    if (Damage.empty()) {
      const pid_t Pid = fork();
      ASSERT_GE(Pid, 0);
      if (Pid == 0) {
        void* Handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (Handle) dlclose(Handle);
        _exit(0);
      }
      int Status = 0;
      ASSERT_EQ(waitpid(Pid, &Status, 0), Pid);
      EXPECT_TRUE(WIFEXITED(Status)) << "the loader ended with signal " << WTERMSIG(Status);
    }
    std::remove(Path.c_str());
  }
}
