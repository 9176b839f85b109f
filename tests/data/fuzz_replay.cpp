// Fuzz target: any bytes as a replay file and as the replays folder's index, each also with
// its checksum made right, so that the readers' checks behind the checksum are reached.
// A replay that reads must write back to the same bytes and read again to the same game.
// As an index, the bytes must link only plain names inside the folder: for tables that hold
// exactly the entries the index names (and for empty tables), every place's file is either
// none or the one its row names, and reading it never crashes. Each input gets a folder of
// its own in the temporary folder, gone again when the input is done.
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "replay_fixtures.h"
#include "replaystore.h"

namespace {

void CheckReplay(const std::string& Bytes) {
  TReplay Replay;
  std::string Why;
  if (!DecodeReplay(Bytes, Replay, Why)) {
    if (Why.empty() || Why.find('\n') != std::string::npos) std::abort();
    return;
  }
  const std::string Again = EncodeReplay(Replay);
  if (Again != Bytes) std::abort();
  TReplay Back;
  if (!DecodeReplay(Again, Back, Why)) std::abort();
  if (Back.GameType != Replay.GameType || Back.Seed != Replay.Seed || Back.Ending != Replay.Ending ||
      Back.FinalScore != Replay.FinalScore || Back.FinalLevel != Replay.FinalLevel ||
      Back.FrameCount != Replay.FrameCount || !(Back.Events == Replay.Events))
    std::abort();
}

std::uint32_t Crc(const std::string& B, std::size_t N) {
  return std::uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(B.data()), uInt(N)));
}

// The index with its last line the checksum line of the lines before.
std::string ResealedIndex(const std::string& B) {
  const std::size_t Cut = B.empty() ? 0 : B.rfind('\n', B.size() - 2);
  const std::size_t Body = Cut == std::string::npos ? 0 : Cut + 1;
  char Line[32];
  std::snprintf(Line, sizeof Line, "crc32 %08x\n", unsigned(Crc(B, Body)));
  return B.substr(0, Body) + Line;
}

void CheckIndex(const std::string& Folder, const std::string& Bytes) {
  {
    std::ofstream F(Folder + "/" + ReplayIndexName, std::ios::binary);
    F << Bytes;
  }
  std::vector<TReplayIndexRow> Rows;
  const bool Parsed = ParseReplayIndex(Bytes, Rows);
  if (Parsed && FormatReplayIndex(Rows) != Bytes) std::abort();
  if (!Parsed && !Rows.empty()) std::abort();

  // Tables holding the rows' entries, and a file (not a replay) for each row.
  TScoreTable Tables[2];
  for (TGameType Type : {TGameType::GameA, TGameType::GameB})
    for (std::size_t P = 0; P < ScoreEntryCount; ++P)
      WriteScoreEntry(Tables[GameTypeIndex(Type)], P, {DefaultScoreName(Type), 0, 0});
  for (const TReplayIndexRow& R : Rows) {
    if (!IsReplayFileName(R.File)) std::abort();
    WriteScoreEntry(Tables[GameTypeIndex(R.Type)], std::size_t(R.Place), {R.Name, R.Score, 1});
    std::ofstream(Folder + "/" + R.File) << "x";
  }
  const TReplayStore Store(Folder);
  // The store reads the index through the same parser: an index it refuses needs only a
  // look at a few places to show that it links none.
  const std::vector<int> Places =
      Parsed ? std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} : std::vector<int>{0, 9};
  // The places said to have a replay are those whose file FileOf finds.
  for (TGameType Type : {TGameType::GameA, TGameType::GameB})
    for (const TScoreTable& Table : {Tables[GameTypeIndex(Type)], TScoreTable{}}) {
      const std::uint16_t Marked = Store.PlacesWithReplays(Type, Table);
      for (int Place = 0; Place < int(ScoreEntryCount); ++Place)
        if (((Marked >> Place) & 1) != !Store.FileOf(Type, Place, Table).empty()) std::abort();
    }
  for (TGameType Type : {TGameType::GameA, TGameType::GameB})
    for (int Place : Places)
      for (const TScoreTable& Table : {Tables[GameTypeIndex(Type)], TScoreTable{}}) {
        const std::string Path = Store.FileOf(Type, Place, Table);
        if (!Path.empty()) {
          const std::string Name = Path.substr(Folder.size() + 1);
          if (Path.compare(0, Folder.size() + 1, Folder + "/") != 0 || !IsReplayFileName(Name)) std::abort();
          bool Named = false;
          for (const TReplayIndexRow& R : Rows) Named |= R.Type == Type && R.Place == Place && R.File == Name;
          if (!Named) std::abort();
        }
        TReplay Out;
        if (Store.Find(Type, Place, Table, Out)) std::abort();  // no row's file is a replay here
      }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  CheckReplay(Bytes);
  CheckReplay(Resealed(Bytes));

  std::error_code Error;
  const std::string Template =
      (std::filesystem::temp_directory_path(Error) / "kp-fuzz-replay-XXXXXX").string();
  std::string Folder = Error ? "/tmp/kp-fuzz-replay-XXXXXX" : Template;
  if (!::mkdtemp(Folder.data())) std::abort();
  CheckIndex(Folder, Bytes);
  std::filesystem::remove_all(Folder, Error);
  if (!::mkdtemp(Folder.replace(Folder.size() - 6, 6, "XXXXXX").data())) std::abort();
  CheckIndex(Folder, ResealedIndex(Bytes));
  std::filesystem::remove_all(Folder, Error);
  return 0;
}
