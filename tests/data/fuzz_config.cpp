// Fuzz target: any settings file. The store must come up with a game type and a sound
// switch of 0 or 1, clamped scores, and write back exactly one record. Each input gets a
// folder of its own in the temporary folder, gone again when the input is done.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "config.h"

namespace {

void RunOne(const std::string& Path, const std::uint8_t* Data, std::size_t Size) {
  if (std::FILE* F = std::fopen(Path.c_str(), "wb")) {
    std::fwrite(Data, 1, Size, F);
    std::fclose(F);
  }
  TGameConfig C(Path);
  auto Check = [&] {
    if (C.GetGameType() > 1 || C.GetSound() > 1) std::abort();
    const std::uint8_t* Table = C.Data().data() + ScoreTablesOffset + C.GetGameType() * ScoreTableSize;
    for (std::size_t E = 0; E < ScoreEntryCount; ++E) {
      const std::uint8_t* P = Table + E * ScoreEntrySize;
      std::int32_t Score = std::int32_t(std::uint32_t(P[13]) | (std::uint32_t(P[14]) << 8) |
                                        (std::uint32_t(P[15]) << 16) | (std::uint32_t(P[16]) << 24));
      if (Score > MaxScore || P[17] > MaxLevel) std::abort();
    }
  };
  Check();
  C.ToggleGameType();
  Check();
  C.ToggleSound();
  Check();
  struct stat St;
  if (::stat(Path.c_str(), &St) != 0 || St.st_size != std::int64_t(ConfigRecordSize)) std::abort();
  TGameConfig Again(Path);
  if (Again.Data() != C.Data()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::error_code Error;
  const std::string Template = (std::filesystem::temp_directory_path(Error) / "kp-fuzz-config-XXXXXX").string();
  std::string Folder = Error ? "/tmp/kp-fuzz-config-XXXXXX" : Template;
  if (!::mkdtemp(Folder.data())) std::abort();
  RunOne(Folder + "/vodrel.dat", Data, Size);
  std::filesystem::remove_all(Folder, Error);
  return 0;
}
