// hsetupsh for the Linux desktop.
#include <SDL.h>

#include <cstdio>
#include <exception>

#include "../hsetupmain.h"
#include "hsetuplinux.h"

int main(int argc, char** argv) {
  try {
    hsetup::xdg::TLinuxSystem System = hsetup::xdg::TLinuxSystem::FromProcess(argc, argv);
    hsetup::TSetup Setup(System);
    Setup.RunSetup();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "hsetupsh: %s\n", E.what());
  }
  SDL_Quit();
  // The message boxes tell success from failure; the exit code is always 0.
  return 0;
}
