// The main program of every test executable. Logic tests run headless: when KP_HEADLESS is
// set (the default for the project's tests), SDL's dummy video and audio drivers are used
// unless a test's environment names drivers of its own.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (std::getenv("KP_HEADLESS")) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
