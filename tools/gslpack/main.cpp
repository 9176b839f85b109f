// gslpack: writes, lists and unpacks the game's resource packs.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "packtool.h"

namespace {

const char* const Usage =
    "usage: gslpack build MANIFEST OUT.gsl\n"
    "       gslpack list [--skip-waves] PACK\n"
    "       gslpack extract PACK DIR\n"
    "\n"
    "A manifest lists the pack's entries in order, one a line ('#' starts a comment line):\n"
    "  picture NAME FILE [pattern=WxH] [skip=WxH] [transparent=0|1] [key=RRGGBB] [systemmemory=0|1]\n"
    "  wave NAME FILE [looped=0|1] [max=N]\n"
    "  item NAME FILE\n"
    "Pictures are PNG or BMP files (in a PNG with an alpha channel, pixels under half\n"
    "opacity take the key colour; a BMP is taken as the game reads it, without alpha),\n"
    "waves 8- or 16-bit PCM WAV files, items any file; item names are stored in capitals.\n"
    "Paths are relative to the manifest's folder.\n";

// Returns the process's exit status: 0 once a command has finished, 1 after printing the usage to
// stderr for arguments that match no form. A command that fails in its work throws instead, and
// main turns that into a message and status 1.
int Run(int Argc, char** Argv) {
  if (Argc == 4 && std::strcmp(Argv[1], "build") == 0) {
    BuildPack(Argv[2], Argv[3]);
    return 0;
  }
  if ((Argc == 3 || Argc == 4) && std::strcmp(Argv[1], "list") == 0) {
    // A fourth argument can only be the flag, which is checked before anything is opened. The pack
    // comes last in both forms, hence Argv[Argc - 1] below.
    bool SkipWaves = Argc == 4;
    if (SkipWaves && std::strcmp(Argv[2], "--skip-waves") != 0) {
      std::cerr << Usage;
      return 1;
    }
    ListPack(Argv[Argc - 1], SkipWaves, std::cout);
    return 0;
  }
  if (Argc == 4 && std::strcmp(Argv[1], "extract") == 0) {
    ExtractPack(Argv[2], Argv[3], std::cout);
    return 0;
  }
  if (Argc == 2 && (std::strcmp(Argv[1], "--help") == 0 || std::strcmp(Argv[1], "-h") == 0)) {
    std::cout << Usage;
    return 0;
  }
  std::cerr << Usage;
  return 1;
}

}  // namespace

int main(int Argc, char** Argv) {
  try {
    return Run(Argc, Argv);
  } catch (const std::exception& E) {
    // Lines already listed go out before the error, so the two keep their order when both streams
    // reach one terminal.
    std::cout.flush();
    // Messages may quote names and values from the pack.
    std::cerr << TerminalText(E.what(), true, 2000) << '\n';
    return 1;
  }
}
